// The copy add-in's event-sink base: the application's list of sinks; connection and dispatch
// come from the class library's source sink.
#include "copyaddin/frame/CControlItem.h"

#include "copyaddin/frame/TRXApp.h"

IMPLEMENT_DYNAMIC(CControlItem, CSourceEventSink)

BEGIN_INTERFACE_MAP(CControlItem, CSourceEventSink)
END_INTERFACE_MAP()

BEGIN_EVENTSINK_MAP(CControlItem, CSourceEventSink)
END_EVENTSINK_MAP()

CControlItem::CControlItem() {
    if (TRXApp* app = TRXApp::Instance()) app->AddSink(this);
}

CControlItem::~CControlItem() {
    if (TRXApp* app = TRXApp::Instance()) app->RemoveSink(this);
}

void CControlItem::DeleteSink() {
    if (TRXApp* app = TRXApp::Instance()) app->RemoveSink(this);
    Disconnect();
    ExternalRelease();
}
