// CSelectButton: the select-all (kind 1) and deselect-all (kind 0) icon buttons of the tree
// control, each with its own tooltip; a click fires the matching event of the control.
#pragma once

#include "platform/classlib/CButton.h"

#include <optional>

class CkvactvTreeCtrlCtrl;

/// The tooltip of one button: the text of the tool registered for the button's window, shown
/// while activated; the mouse messages relayed to it are counted.
class CSelectButtonTip {
public:
    void AddTool(HWND tool, const CString& text);
    void Activate(BOOL active) { m_bActive = active; }
    BOOL IsActive() const { return m_bActive; }
    /// The text of the tool, or nothing when the window is no tool of this tooltip.
    std::optional<CString> GetToolText(HWND tool) const;
    void RelayEvent(const MSG& message);
    int GetRelayedCount() const { return m_nRelayed; }
    const MSG& GetLastRelayed() const { return m_LastRelayed; }

private:
    HWND m_hTool = nullptr;
    CString m_strText;
    BOOL m_bActive = FALSE;
    int m_nRelayed = 0;
    MSG m_LastRelayed{};
};

class CSelectButton : public CButton {
    DECLARE_DYNAMIC(CSelectButton)
public:
    CSelectButton(CkvactvTreeCtrlCtrl* owner, int kind);
    ~CSelectButton() override;

    int GetKind() const { return m_nKind; }
    /// The icon resource shown on the button.
    UINT GetIconId() const { return m_nIconId; }
    void SetIconId(UINT id) { m_nIconId = id; }
    CSelectButtonTip& GetToolTip() { return m_ToolTip; }

    /// Hands the mouse message to the tooltip.
    virtual void RelayEvent(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void OnClicked();
    void OnMouseMove(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    CkvactvTreeCtrlCtrl* m_pOwner = nullptr;
    int m_nKind = 0;
    UINT m_nIconId = 0;
    CSelectButtonTip m_ToolTip;
};
