// CSelectButton: the click of a select or deselect button and its tooltip.
#include "treecontrol/CSelectButton.h"

#include "treecontrol/CkvactvTreeCtrlCtrl.h"

// Turns a click on the button into one of two events on its owner and copies mouse moves into the
// tooltip's record. The message map routes both, the click as a notification reflected back to the
// button.
IMPLEMENT_DYNAMIC(CSelectButton, CButton)

BEGIN_MESSAGE_MAP(CSelectButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CSelectButton::OnClicked)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CSelectButtonTip::AddTool(HWND tool, const CString& text) {
    m_hTool = tool;
    m_strText = text;
}

std::optional<CString> CSelectButtonTip::GetToolText(HWND tool) const {
    // Before AddTool the stored handle is null too, so without the null test a null window would
    // match it.
    if (tool == nullptr || tool != m_hTool) return std::nullopt;
    return m_strText;
}

void CSelectButtonTip::RelayEvent(const MSG& message) {
    ++m_nRelayed;
    m_LastRelayed = message;
}

CSelectButton::CSelectButton(CkvactvTreeCtrlCtrl* owner, int kind) : m_pOwner(owner), m_nKind(kind) {}

CSelectButton::~CSelectButton() = default;

void CSelectButton::OnClicked() {
    if (m_pOwner != nullptr) {
        // Kind 1 selects; any other value deselects.
        if (m_nKind == 1)
            m_pOwner->FireSelectButtonPressed();
        else
            m_pOwner->FireDeSelectButtonPressed();
    }
    ::SetFocus(nullptr);
}

void CSelectButton::OnMouseMove(UINT nFlags, CPoint point) {
    RelayEvent(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
    Default();
}

void CSelectButton::RelayEvent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr) return;
    MSG record{};
    record.hwnd = m_hWnd;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.time = 0;
    // These are the client coordinates packed into lParam, not the screen position a queued
    // message carries.
    record.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    m_ToolTip.RelayEvent(record);
}
