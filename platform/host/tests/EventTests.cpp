// Outgoing events of the application, documents, views and mice: connecting through class
// information and connection points, firing by dispatch id, and nothing after unadvise.
#include "platform/host/tests/HostTestSupport.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using hoststandin::HostController;
using hosttest::RecordingSink;
using korvath::com::MakeComObject;
using korvath::com::uuidof;

namespace {

// Each test gets a fresh HostController with one open part, attaches a RecordingSink to one of the
// host's objects and then makes the host raise an event by dispatch id. The sink stores what
// arrives, and the assertions read that store. A table pairs each event source with its interface
// id, a way to reach the object and a way to fire, so one test body serves the application,
// document, view and mouse alike. The remaining tests use the document or its view directly for
// array arguments, closing and refused connections.
struct Source {
    const char* name;
    GUID events;
    std::function<CComPtr<IUnknown>(HostController&)> object;
    std::function<HRESULT(HostController&, DISPID, const std::vector<CComVariant>&)> fire;
};

// Needs an open document, which SetUp provides.
CComPtr<IModelView> ViewOf(HostController& host) {
    CComPtr<IModelView> view;
    host.ActiveDocument()->GetActiveView(&view);
    return view;
}

std::vector<Source> Sources() {
    // The table holds functions rather than objects because it is made without a host; each object
    // is looked up at the moment the test asks for it.
    return {
        {"application", uuidof<DZanthecEvents>(),
         [](HostController& host) { return CComPtr<IUnknown>(host.Application()); },
         [](HostController& host, DISPID id, const std::vector<CComVariant>& args) {
             return host.FireApplicationEvent(id, args);
         }},
        {"document", uuidof<DPartDocEvents>(),
         [](HostController& host) { return CComPtr<IUnknown>(host.ActiveDocument().p); },
         [](HostController& host, DISPID id, const std::vector<CComVariant>& args) {
             return host.FireDocumentEvent(L"plate", id, args);
         }},
        {"view", uuidof<DModelViewEvents>(), [](HostController& host) { return CComPtr<IUnknown>(ViewOf(host).p); },
         [](HostController& host, DISPID id, const std::vector<CComVariant>& args) {
             return host.FireViewEvent(L"plate", id, args);
         }},
        {"mouse", uuidof<DMouseEvents>(),
         [](HostController& host) {
             CComPtr<IMouse> mouse;
             ViewOf(host)->GetMouse(&mouse);
             return CComPtr<IUnknown>(mouse.p);
         },
         [](HostController& host, DISPID id, const std::vector<CComVariant>& args) {
             return host.FireMouseEvent(L"plate", id, args);
         }},
    };
}

class EventTest : public testing::Test {
protected:
    void SetUp() override {
        // The title given here is the key that the later fire, count and close calls use. A fatal
        // failure in SetUp keeps the test body from running without a document.
        ASSERT_TRUE(host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"plate"));
    }
    HostController host;
};

TEST_F(EventTest, EachSourceOffersItsOwnEventInterfaceAndReachesAdvisedSinks) {
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        CComPtr<RecordingSink> sink = MakeComObject<RecordingSink>();
        // Connect receives only the object, so the interface id compared next must have come from
        // the object itself and not from the table.
        ASSERT_EQ(sink->Connect(source.object(host)), S_OK);
        EXPECT_EQ(sink->Source(), source.events);

        // Checking the first and last of three different values also checks their order: COM
        // passes arguments in reverse, and a sink that kept that order would record 1 first and 10
        // last.
        ASSERT_EQ(source.fire(host, 4, {CComVariant(10), CComVariant(20), CComVariant(1)}), S_OK);
        ASSERT_EQ(sink->events.size(), 1u);
        EXPECT_EQ(sink->events[0].id, 4);
        ASSERT_EQ(sink->events[0].arguments.size(), 3u);
        EXPECT_EQ(sink->events[0].arguments[0].lVal, 10);
        EXPECT_EQ(sink->events[0].arguments[2].lVal, 1);

        sink->Disconnect();
        // The sink object is still alive here, so an unchanged count shows that the connection is
        // gone, not the receiver.
        source.fire(host, 4, {});
        EXPECT_EQ(sink->events.size(), 1u);
    }
}

TEST_F(EventTest, ViewTransformEventCarriesThirteenDoubles) {
    CComPtr<RecordingSink> sink = MakeComObject<RecordingSink>();
    ASSERT_EQ(sink->Connect(ViewOf(host)), S_OK);
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 13);
    for (LONG i = 0; i < 13; ++i) {
        double value = i * 0.5;
        SafeArrayPutElement(array, &i, &value);
    }
    CComVariant transform(array);
    // The variant holds its own copy of the array, so the original has to be destroyed separately.
    SafeArrayDestroy(array);
    ASSERT_EQ(host.FireViewEvent(L"plate", hostapi::kViewEventTransformed, {transform}), S_OK);
    ASSERT_EQ(sink->events.size(), 1u);
    const CComVariant& received = sink->events[0].arguments.at(0);
    ASSERT_EQ(received.vt, VT_ARRAY | VT_R8);
    // The last index of thirteen elements shows that the whole array arrived: 12 * 0.5 = 6.0.
    LONG index = 12;
    double last = 0;
    SafeArrayGetElement(received.parray, &index, &last);
    EXPECT_DOUBLE_EQ(last, 6.0);
    sink->Disconnect();
}

TEST_F(EventTest, ClosingADocumentTellsItsSinksFirst) {
    CComPtr<RecordingSink> sink = MakeComObject<RecordingSink>();
    // This reference keeps the document object alive past its closing, so that it can still be
    // called below.
    CComPtr<IModelDoc> document = host.ActiveDocument();
    ASSERT_EQ(sink->Connect(document), S_OK);
    EXPECT_EQ(host.DocumentSinkCount(L"plate"), 1u);

    ASSERT_EQ(host.Application()->CloseDocument(CComBSTR(L"plate")), S_OK);
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].id, hostapi::kPartEventAboutToClose);
    EXPECT_EQ(host.DocumentCount(), 0u);

    // The closed document answers a clear failure; the sink can still let go of it.
    CComBSTR title;
    EXPECT_EQ(document->GetTitle(&title), E_FAIL);
    sink->Disconnect();
    // The title no longer names an open document, so a second close answers S_FALSE and not an
    // error.
    EXPECT_EQ(host.Application()->CloseDocument(CComBSTR(L"plate")), S_FALSE);
}

TEST_F(EventTest, ConnectionFailsWhenTheHostRefusesClassInformation) {
    // The failure is injected for one call only. Connect must hand that status back and leave no
    // sink registered on the document.
    host.FailCall("IProvideClassInfo2::GetGUID", E_FAIL, hoststandin::FailureMode::Once);
    CComPtr<RecordingSink> sink = MakeComObject<RecordingSink>();
    EXPECT_EQ(sink->Connect(host.ActiveDocument()), E_FAIL);
    EXPECT_EQ(host.DocumentSinkCount(L"plate"), 0u);
}

TEST_F(EventTest, FindingAnotherInterfacesConnectionPointFails) {
    CComQIPtr<IConnectionPointContainer> container(host.ActiveDocument().p);
    ASSERT_TRUE(container);
    CComPtr<IConnectionPoint> point;
    // A document offers its own event interface, not the view's, and the output pointer stays null
    // on this failure.
    EXPECT_EQ(container->FindConnectionPoint(uuidof<DModelViewEvents>(), &point), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point.p, nullptr);
}

}  // namespace
