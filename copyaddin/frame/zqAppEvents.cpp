// The application event sink of the copy add-in.
#include "copyaddin/frame/zqAppEvents.h"

#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/frame/zqDocumentEvents.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"

// Follows the host's documents and keeps a part sink on the open parts. Connect walks the
// documents already open, and the sink map then brings in new and newly active ones; these paths
// all end in AttachPartSink, which filters by type. Sinks are found again through the
// application's sink list, and OnDetach ends this sink and clears the application's host pointer.
IMPLEMENT_DYNAMIC(zqAppEvents, CControlItem)

BEGIN_EVENTSINK_MAP(zqAppEvents, CControlItem)
    ON_EVENT(zqAppEvents, AFX_ANY_CONTROL_ID, hostapi::kApplicationEventRefreshMenus, OnRefreshMenus)
    ON_EVENT(zqAppEvents, AFX_ANY_CONTROL_ID, hostapi::kApplicationEventActiveDocumentAttached, OnAttachActiveDocument)
    ON_EVENT(zqAppEvents, AFX_ANY_CONTROL_ID, hostapi::kApplicationEventDocumentNew, AttachPartSink)
    ON_EVENT(zqAppEvents, AFX_ANY_CONTROL_ID, hostapi::kApplicationEventDetach, OnDetach)
END_EVENTSINK_MAP()

zqAppEvents::zqAppEvents() = default;
zqAppEvents::~zqAppEvents() = default;

int zqAppEvents::Connect(IUnknown* source) {
    int result = CControlItem::Connect(source);
    if (result != 1 || source == nullptr) return 0;
    CComPtr<IZanthec> host;
    CComPtr<IModelDoc> document;
    if (FAILED(source->QueryInterface(&host)) || !host) return 0;
    host->GetFirstDocument(&document);
    while (document) {
        // Preset to -1 so that a failed type query is not taken for a part.
        LONG type = -1;
        document->GetType(&type);
        AttachPartSink(document, type);
        // A fresh pointer for each pass: the current document must stay referenced while the host
        // is asked for the one after it.
        CComPtr<IModelDoc> next;
        host->GetNextDocument(document, &next);
        document = next;
    }
    return 1;
}

BOOL zqAppEvents::OnRefreshMenus() {
    // Passes the present hidden state back in, so a refresh repeats the user's choice instead of
    // changing it.
    if (TRXApp* app = TRXApp::Instance()) app->ShowUserInterface(app->IsUserInterfaceHidden(), 0);
    return FALSE;
}

BOOL zqAppEvents::OnAttachActiveDocument(BSTR) {
    OnRefreshMenus();
    TRXApp* app = TRXApp::Instance();
    CComQIPtr<IZanthec> host(m_pSource);
    CComPtr<IModelDoc> active;
    if (app == nullptr || !host || host->GetActiveDocument(&active) != S_OK || !active) return FALSE;
    POSITION position = app->GetSinkList().GetHeadPosition();
    while (position != nullptr) {
        // GetNext moves the position on before the sink is looked at.
        auto* sink = static_cast<CControlItem*>(app->GetSinkList().GetNext(position));
        // The list can hold sinks of other classes, so the kind is checked before the cast. Part
        // sinks pass too, since they derive from zqDocumentEvents.
        if (sink->IsKindOf(RUNTIME_CLASS(zqDocumentEvents)) &&
            static_cast<zqDocumentEvents*>(sink)->IsConnectedTo(active) == 1)
            return FALSE;
    }
    LONG type = -1;
    active->GetType(&type);
    AttachPartSink(active, type);
    return FALSE;
}

// Does not look for an existing sink; OnAttachActiveDocument does that before calling.
BOOL zqAppEvents::AttachPartSink(IDispatch* document, LONG type) {
    CComQIPtr<IModelDoc> model(document);
    if (!model || type != hostapi::kDocumentPart) return FALSE;
    auto* sink = new zqPartEvents;
    sink->Connect(model);
    return FALSE;
}

BOOL zqAppEvents::OnDetach() {
    // Fetched before DeleteSink, so that only a local is used once the sink is gone.
    TRXApp* app = TRXApp::Instance();
    DeleteSink();
    if (app != nullptr) app->SetZanthec(nullptr);
    return FALSE;
}
