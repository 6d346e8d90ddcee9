// The recognition page's mouse-event sink.
#include "core/zqxMouseEvents.h"

#include "platform/host/HostConstants.h"
#include "ui/CKVNewPropertyPage.h"

// Passes the host's left-button presses and releases on to the recognition page, which is looked
// up anew at each event so that no pointer to a closed page is kept. Selection moves are accepted
// without any action, and the handlers return TRUE whether or not a page exists.
IMPLEMENT_DYNAMIC(zqxMouseEvents, CControlItem)

BEGIN_EVENTSINK_MAP(zqxMouseEvents, CControlItem)
    ON_EVENT(zqxMouseEvents, AFX_ANY_CONTROL_ID, hostapi::kMouseEventSelectionMoved, OnSelectionMoved)
    ON_EVENT(zqxMouseEvents, AFX_ANY_CONTROL_ID, hostapi::kMouseEventLeftButtonDown, OnLeftButtonDown)
    ON_EVENT(zqxMouseEvents, AFX_ANY_CONTROL_ID, hostapi::kMouseEventLeftButtonUp, OnLeftButtonUp)
END_EVENTSINK_MAP()

zqxMouseEvents::zqxMouseEvents() = default;

zqxMouseEvents::~zqxMouseEvents() = default;

BOOL zqxMouseEvents::OnSelectionMoved(long, long, double, double, double) { return TRUE; }

BOOL zqxMouseEvents::OnLeftButtonDown(long, long, long) {
    if (CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0)) page->OnViewMouseSelect(1);
    return TRUE;
}

BOOL zqxMouseEvents::OnLeftButtonUp(long, long, long) {
    if (CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0)) page->OnViewMouseRelease();
    return TRUE;
}
