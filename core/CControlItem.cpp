// The host event-sink base: connection and dispatch come from the class library's source sink.
#include "core/CControlItem.h"

IMPLEMENT_DYNAMIC(CControlItem, CSourceEventSink)

BEGIN_INTERFACE_MAP(CControlItem, CSourceEventSink)
END_INTERFACE_MAP()

BEGIN_EVENTSINK_MAP(CControlItem, CSourceEventSink)
END_EVENTSINK_MAP()

CControlItem::CControlItem() = default;

CControlItem::~CControlItem() = default;

void CControlItem::Destroy() {
    Disconnect();
    ExternalRelease();
}
