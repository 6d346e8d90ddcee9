// The view mouse hook's model-view sink.
#include "core/zqxViewEvents.h"

#include "core/KVAPP.h"
#include "core/KVModelessDlg.h"
#include "document/KVDocument.h"
#include "platform/classlib/CException.h"
#include "platform/classlib/WinUser.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "ui/ui_GraphicsView.h"

#include <array>
#include <cstdint>

IMPLEMENT_DYNAMIC(zqxViewEvents, CControlItem)

BEGIN_EVENTSINK_MAP(zqxViewEvents, CControlItem)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventRepaint, OnRepaint)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventTransformed, OnTransformed)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventDestroyed, OnDestroyed)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventRepainted, OnRepainted)
END_EVENTSINK_MAP()

namespace {

/// The 13 reals of a VT_ARRAY | VT_R8 (a VT_BYREF one is followed); false when it holds fewer.
bool ReadThirteenReals(const VARIANT* value, std::array<double, 13>& out) {
    if (value == nullptr) return false;
    SAFEARRAY* array = nullptr;
    if (value->vt == (VT_ARRAY | VT_R8)) array = value->parray;
    else if (value->vt == (VT_BYREF | VT_ARRAY | VT_R8) && value->pparray != nullptr) array = *value->pparray;
    if (array == nullptr) return false;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return false;
    if (upper - lower + 1 < 13) return false;
    for (LONG i = 0; i < 13; ++i) {
        const LONG index = lower + i;
        if (FAILED(SafeArrayGetElement(array, &index, &out[static_cast<std::size_t>(i)]))) return false;
    }
    return true;
}

} // namespace

zqxViewEvents::zqxViewEvents(ui_GraphicsView* view) : m_pView(view) {}

zqxViewEvents::~zqxViewEvents() = default;

BOOL zqxViewEvents::OnRepaint(long) { return FALSE; }

BOOL zqxViewEvents::OnTransformed(const VARIANT* transform) {
    try {
        std::array<double, 13> state{};
        if (m_pView != nullptr && ReadThirteenReals(transform, state)) m_pView->SetViewState(state);
    } catch (CException&) {
    }
    return FALSE;
}

BOOL zqxViewEvents::OnDestroyed() {
    try {
        if (KVDocument* document = GetActiveKVDocument()) document->DestroyGraphicsView();
    } catch (CException&) {
    }
    return FALSE;
}

BOOL zqxViewEvents::OnRepainted() {
    try {
        // The low 32 bits of the hook's address tell the dialog which view it was.
        const auto identity = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_pView));
        SendActiveModelessDlgValue(static_cast<int>(identity));
        if (m_pView != nullptr && m_pView->GetNotifyWindow() != nullptr)
            PostMessage(m_pView->GetNotifyWindow(), WM_COMMAND, 2003, 0);
    } catch (CException&) {
    }
    return FALSE;
}
