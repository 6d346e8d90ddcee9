// Connection points: connecting a sink the way the add-in's event sinks do, advise and
// unadvise by cookie, firing events, and sinks that change the connections while an event runs.
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using korvath::com::ConnectionPoint;
using korvath::com::DispatchArguments;
using korvath::com::MakeComObject;
using korvath::com::uuidof;

namespace {

// Exercises a connection point from both ends: Model owns one and hands it out through
// FindConnectionPoint, while Listener records what Fire delivers and may run an action in
// mid-event. ConnectionPointOf follows the discovery path from class information through the
// container to the point; most tests then use the events member directly. A sink is connected with
// Advise, which yields the cookie that Unadvise needs later. The later tests change connections,
// or drop the source, from inside a running event. After each test body the fixture releases its
// model and checks that no instance remains, so a reference leaked anywhere along these paths
// fails the test.
struct DModelEvents : IDispatch {
    KORVATH_DECLARE_IID(DModelEvents, IDispatch, "{7A7A0001-2B2B-4C3C-8D4D-5E5E6F6F7070}");
};

constexpr DISPID kRegenerated = 1;

/// A host object with one outgoing interface, offered through class information.
class Model : public korvath::com::ComObject<IProvideClassInfo2, IConnectionPointContainer> {
public:
    // The constructor and destructor keep a count of live models, which is how the tests notice
    // both a leaked reference and a destruction during an event.
    Model() { ++s_alive; }
    ~Model() override { --s_alive; }

    HRESULT GetClassInfo(ITypeInfo** info) override {
        // The out pointer is cleared even though the call fails, so a caller that ignores the
        // result does not read a leftover value.
        if (info != nullptr) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetGUID(DWORD kind, GUID* guid) override {
        if (guid == nullptr) return E_POINTER;
        // Only the default source kind is answered. Any other kind fails before *guid is written.
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
        *guid = uuidof<DModelEvents>();
        return S_OK;
    }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points != nullptr) *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        // The braces list the points this object offers. For an interface outside that list the
        // tests expect CONNECT_E_NOCONNECTION and a null pointer.
        return ConnectionPoint::Find({&events}, iid, point);
    }

    // The point is a member of the model and gets *this as its container, so it cannot outlive the
    // model. References taken on the point therefore have to keep the model alive, which
    // PointReferencesCountOnTheContainer checks.
    ConnectionPoint events{*this, uuidof<DModelEvents>()};
    static inline int s_alive = 0;
};

/// A sink that records the events it receives and can run an action inside one.
class Listener : public korvath::com::DispatchObject<DModelEvents> {
public:
    Listener() {
        // One VT_I4 argument is declared, so arguments.Long(0) reads a converted value. The
        // handler captures a plain this, which holds no reference; a counted one would keep the
        // listener alive through its own table.
        m_dispatch.Add(L"Regenerated", kRegenerated, {VT_I4}, VT_BOOL,
                       [this](const DispatchArguments& arguments, CComVariant& result) {
                           // Recorded before the action runs, so an event still shows up in
                           // received when its action disconnects sinks or releases the source.
                           received.push_back(arguments.Long(0));
                           // Calling an empty std::function throws std::bad_function_call, so a
                           // listener without an action must skip this.
                           if (during) during();
                           result = CComVariant(true);
                           return S_OK;
                       });
    }

    std::vector<LONG> received;
    std::function<void()> during;
};

/// A sink of another interface only.
class Stranger : public korvath::com::ComObject<IUnknown> {};

/// The add-in's way in: class information, then the container, then the point.
CComPtr<IConnectionPoint> ConnectionPointOf(IUnknown* source) {
    CComQIPtr<IProvideClassInfo2> info(source);
    GUID events{};
    // The null test has to come first, because the second operand calls through info. The
    // container check below relies on the same order.
    if (!info || FAILED(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events))) return nullptr;
    CComQIPtr<IConnectionPointContainer> container(source);
    CComPtr<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(events, &point))) return nullptr;
    return point;
}

class ConnectionPoints : public testing::Test {
protected:
    void TearDown() override {
        // The fixture's own reference must go before the count is read, or one model would always
        // be left. When a test has detached the model, this assignment has nothing to release.
        model = nullptr;
        EXPECT_EQ(Model::s_alive, 0) << "a reference to the model was lost";
    }

    CComPtr<Model> model = MakeComObject<Model>();
};

TEST_F(ConnectionPoints, SinkConnectsThroughClassInformationAndReceivesEvents) {
    // Both interfaces of the model derive from IUnknown, so the cast names the one to convert
    // through; a direct conversion would be ambiguous.
    CComPtr<IConnectionPoint> point = ConnectionPointOf(static_cast<IConnectionPointContainer*>(model));
    ASSERT_TRUE(point);
    IID iid{};
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, uuidof<DModelEvents>());
    CComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
    EXPECT_EQ(back.p, static_cast<IConnectionPointContainer*>(model));

    CComPtr<Listener> listener = MakeComObject<Listener>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(listener), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    std::vector<CComVariant> answers;
    // Fire gathers the sinks' results in answers. With one listener connected there is one entry,
    // of the VT_BOOL type that Listener declares.
    EXPECT_EQ(model->events.Fire(kRegenerated, {CComVariant(7)}, &answers), S_OK);
    EXPECT_EQ(listener->received, std::vector<LONG>{7});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].vt, VT_BOOL);

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    // A cookie is good for one Unadvise. Repeating it, or passing a number that Advise did not
    // return, gives CONNECT_E_NOCONNECTION.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);
    model->events.Fire(kRegenerated, {CComVariant(8)});
    // Event 8 was fired after the disconnection, so the list still holds only 7.
    EXPECT_EQ(listener->received, std::vector<LONG>{7});
}

TEST_F(ConnectionPoints, PointReferencesCountOnTheContainer) {
    auto* container = static_cast<IConnectionPointContainer*>(model);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(uuidof<DModelEvents>(), &point), S_OK);
    // Release returns the remaining count, so an AddRef and Release pair reads it without changing
    // it. It is 2 here, for model and point, and 3 once unknown also refers to the point.
    container->AddRef();
    EXPECT_EQ(container->Release(), 2u);
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(point->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    container->AddRef();
    EXPECT_EQ(container->Release(), 3u);
    CComPtr<IDispatch> none;
    // Sinks are dispatch objects, but the point itself is not.
    EXPECT_EQ(point->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&none)), E_NOINTERFACE);

    CComPtr<IConnectionPoint> missing;
    // DModelEvents derives from IDispatch, yet asking for the base interface does not find its
    // point.
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &missing), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(missing.p, nullptr);
}

TEST_F(ConnectionPoints, AdviseRefusesBadSinksAndKeepsTheLimit) {
    // Starts at a nonzero value so that the check below proves a refused Advise writes 0.
    DWORD cookie = 99;
    CComPtr<Stranger> stranger = MakeComObject<Stranger>();
    // Stranger offers nothing beyond IUnknown, so the point cannot get an event interface from it.
    EXPECT_EQ(model->events.Advise(stranger, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(model->events.Advise(nullptr, &cookie), E_POINTER);
    CComPtr<Listener> listener = MakeComObject<Listener>();
    // Without somewhere to put the cookie the caller could not disconnect again, so the sink must
    // not stay connected; the count of 0 confirms it.
    EXPECT_EQ(model->events.Advise(static_cast<IDispatch*>(listener), nullptr), E_POINTER);
    EXPECT_EQ(model->events.SinkCount(), 0u);

    // The last argument caps this point at one connection. The second Advise fails even though it
    // brings the same listener, and succeeds once the first cookie is given back.
    ConnectionPoint single(*static_cast<IConnectionPointContainer*>(model), uuidof<DModelEvents>(), 1);
    DWORD first = 0;
    DWORD second = 0;
    ASSERT_EQ(single.Advise(static_cast<IDispatch*>(listener), &first), S_OK);
    EXPECT_EQ(single.Advise(static_cast<IDispatch*>(listener), &second), CONNECT_E_ADVISELIMIT);
    ASSERT_EQ(single.Unadvise(first), S_OK);
    ASSERT_EQ(single.Advise(static_cast<IDispatch*>(listener), &second), S_OK);
    // The freed place gets a new cookie, so the old one cannot disconnect the newer connection by
    // mistake.
    EXPECT_NE(first, second);
    single.Unadvise(second);
}

TEST_F(ConnectionPoints, SinkUnadvisingItselfDuringAnEventIsSafe) {
    CComPtr<Listener> first = MakeComObject<Listener>();
    CComPtr<Listener> second = MakeComObject<Listener>();
    DWORD firstCookie = 0;
    DWORD secondCookie = 0;
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(first), &firstCookie), S_OK);
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(second), &secondCookie), S_OK);
    // Runs inside Fire, so the set of connections shrinks while the event is still being
    // delivered. The lambda refers to locals of this test, which outlive the calls to Fire.
    first->during = [&] { EXPECT_EQ(model->events.Unadvise(firstCookie), S_OK); };
    // Only the connection keeps the first sink alive: it must survive its own Unadvise.
    first = nullptr;

    EXPECT_EQ(model->events.Fire(kRegenerated, {CComVariant(1)}), S_OK);
    // Removing the first sink must not make the round skip the one after it.
    EXPECT_EQ(second->received, std::vector<LONG>{1});
    EXPECT_EQ(model->events.SinkCount(), 1u);
    model->events.Fire(kRegenerated, {CComVariant(2)});
    EXPECT_EQ(second->received, (std::vector<LONG>{1, 2}));
    model->events.Unadvise(secondCookie);
}

TEST_F(ConnectionPoints, SinkUnadvisedByAnEarlierSinkIsNotCalled) {
    CComPtr<Listener> first = MakeComObject<Listener>();
    CComPtr<Listener> second = MakeComObject<Listener>();
    CComPtr<Listener> late = MakeComObject<Listener>();
    DWORD firstCookie = 0;
    DWORD secondCookie = 0;
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(first), &firstCookie), S_OK);
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(second), &secondCookie), S_OK);
    DWORD lateCookie = 0;
    // The sinks are called in the order they were advised, so first can act before the turn of
    // second comes.
    first->during = [&] {
        model->events.Unadvise(secondCookie);
        // Advised during the event: first called by the next one.
        model->events.Advise(static_cast<IDispatch*>(late), &lateCookie);
    };
    // Event 3 reaches first alone: second is disconnected before its turn, and late joins a round
    // already under way. Event 4 then reaches first and late.
    model->events.Fire(kRegenerated, {CComVariant(3)});
    EXPECT_EQ(first->received, std::vector<LONG>{3});
    EXPECT_TRUE(second->received.empty());
    EXPECT_TRUE(late->received.empty());
    // Without this, event 4 would advise late a second time and overwrite lateCookie, leaving the
    // earlier connection with no cookie to end it.
    first->during = nullptr;
    model->events.Fire(kRegenerated, {CComVariant(4)});
    EXPECT_EQ(late->received, std::vector<LONG>{4});
    model->events.Unadvise(firstCookie);
    model->events.Unadvise(lateCookie);
}

TEST_F(ConnectionPoints, SinkReleasingTheSourceDuringAnEventStopsTheFiring) {
    CComPtr<Listener> first = MakeComObject<Listener>();
    CComPtr<Listener> second = MakeComObject<Listener>();
    DWORD cookie = 0;
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(first), &cookie), S_OK);
    // Overwrites the first cookie on purpose-free ground: neither sink is unadvised here, because
    // the model itself goes away.
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(second), &cookie), S_OK);
    // Detach passes the fixture's reference to the raw pointer without releasing it. The action
    // below gives that reference up, and TearDown finds model already null.
    Model* source = model.Detach();
    first->during = [source] { source->Release(); };
    source->events.Fire(kRegenerated, {CComVariant(5)});
    // The model is gone by the time Fire returns, so source must not be used from here on.
    EXPECT_EQ(Model::s_alive, 0);
    EXPECT_EQ(first->received, std::vector<LONG>{5});
    // The round ends once the source has been released by its holder, so the second sink gets
    // nothing.
    EXPECT_TRUE(second->received.empty());
}

TEST_F(ConnectionPoints, SinksReceiveTheirOwnCopiesOfTheArguments) {
    // A sink that converts its argument in place must not disturb the next sink.
    class Converter : public korvath::com::ComObject<DModelEvents> {
    public:
        // Converter implements the event interface by hand instead of through a dispatch table, so
        // its Invoke gets the argument array as Fire passes it. The event needs only Invoke, and
        // the other methods just decline.
        HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
            // Source and destination are the same variant, so the string "11" is replaced by the
            // number 11 inside the array that was passed in.
            return VariantChangeType(&params->rgvarg[0], &params->rgvarg[0], 0, VT_I4);
        }
    };
    CComPtr<Converter> converter = MakeComObject<Converter>();
    CComPtr<Listener> listener = MakeComObject<Listener>();
    DWORD c1 = 0;
    DWORD c2 = 0;
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(converter), &c1), S_OK);
    ASSERT_EQ(model->events.Advise(static_cast<IDispatch*>(listener), &c2), S_OK);
    const std::vector<CComVariant> arguments{CComVariant(L"11")};
    EXPECT_EQ(model->events.Fire(kRegenerated, arguments), S_OK);
    // The caller's variant is still a string, so the conversion happened on a copy.
    EXPECT_EQ(arguments[0].vt, VT_BSTR);
    // Listener declares VT_I4, so its own table turns the string into 11.
    EXPECT_EQ(listener->received, std::vector<LONG>{11});
    model->events.Unadvise(c1);
    model->events.Unadvise(c2);
}

}  // namespace
