// The view mouse hook's model-view sink.
#include "core/zqxViewEvents.h"

#include "core/KVAPP.h"
#include "core/KVModelessDlg.h"
#include "document/KVDocument.h"
#include "modeler/ViewTransformArray.h"
#include "platform/classlib/CException.h"
#include "platform/classlib/WinUser.h"
#include "platform/host/HostConstants.h"
#include "ui/ui_GraphicsView.h"

#include <algorithm>
#include <array>
#include <cstdint>

// Forwards the host's view events to the graphics view, the active document and the modeless
// dialog. The handlers return FALSE, and those that do any work swallow a CException so that it
// does not travel into the host.
IMPLEMENT_DYNAMIC(zqxViewEvents, CControlItem)

BEGIN_EVENTSINK_MAP(zqxViewEvents, CControlItem)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventRepaint, OnRepaint)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventTransformed, OnTransformed)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventDestroyed, OnDestroyed)
    ON_EVENT(zqxViewEvents, AFX_ANY_CONTROL_ID, hostapi::kViewEventRepainted, OnRepainted)
END_EVENTSINK_MAP()

zqxViewEvents::zqxViewEvents(ui_GraphicsView* view) : m_pView(view) {}

zqxViewEvents::~zqxViewEvents() = default;

BOOL zqxViewEvents::OnRepaint(long) { return FALSE; }

BOOL zqxViewEvents::OnTransformed(const VARIANT* transform) {
    try {
        const double* values = transform != nullptr ? ReadViewTransformArray(*transform) : nullptr;
        if (m_pView != nullptr && values != nullptr) {
            // Thirteen values are copied without a length check here, so a non-null result of the
            // reader must hold at least that many.
            std::array<double, 13> state{};
            std::copy(values, values + state.size(), state.begin());
            m_pView->SetViewState(state);
        }
    } catch (CException&) {
    }
    return FALSE;
}

BOOL zqxViewEvents::OnDestroyed() {
    try {
        // Goes through the active document, not through m_pView, and does nothing when there is
        // none.
        if (KVDocument* document = GetActiveKVDocument()) document->DestroyGraphicsView();
    } catch (CException&) {
    }
    return FALSE;
}

BOOL zqxViewEvents::OnRepainted() {
    try {
        // The low 32 bits of the hook's address tell the dialog which view it was.
        const auto identity = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_pView));
        // Sent even without a view; the identity is then 0.
        SendActiveModelessDlgValue(static_cast<int>(identity));
        // PostMessage only queues the command, so the window handles it after this event has
        // returned.
        if (m_pView != nullptr && m_pView->GetNotifyWindow() != nullptr)
            PostMessage(m_pView->GetNotifyWindow(), WM_COMMAND, 2003, 0);
    } catch (CException&) {
    }
    return FALSE;
}
