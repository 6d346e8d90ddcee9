// The document and part event sinks of the copy add-in.
#include "copyaddin/frame/zqDocumentEvents.h"

#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc.h"

// Ties a sink to one document, so that the application sink can ask whether a document already has
// one. The part sink adds a single event to the empty base map and removes itself when its part is
// about to close.
IMPLEMENT_DYNCREATE(zqDocumentEvents, CControlItem)

BEGIN_EVENTSINK_MAP(zqDocumentEvents, CControlItem)
END_EVENTSINK_MAP()

zqDocumentEvents::zqDocumentEvents() = default;
zqDocumentEvents::~zqDocumentEvents() = default;

int zqDocumentEvents::IsConnectedTo(IDispatch* document) const {
    if (m_pSource == nullptr || document == nullptr) return 0;
    CComPtr<IModelDoc> mine;
    CComPtr<IModelDoc> theirs;
    m_pSource->QueryInterface(&mine);
    document->QueryInterface(&theirs);
    // Both sides were queried for the same interface, so the pointers can be compared. Testing
    // mine first keeps two failed queries, both null, from counting as equal.
    return mine && mine == theirs ? 1 : 0;
}

IMPLEMENT_DYNCREATE(zqPartEvents, zqDocumentEvents)

BEGIN_EVENTSINK_MAP(zqPartEvents, zqDocumentEvents)
    ON_EVENT(zqPartEvents, AFX_ANY_CONTROL_ID, hostapi::kPartEventAboutToClose, OnDetach)
END_EVENTSINK_MAP()

zqPartEvents::zqPartEvents() = default;
zqPartEvents::~zqPartEvents() = default;

BOOL zqPartEvents::OnDetach() {
    DeleteSink();
    return FALSE;
}
