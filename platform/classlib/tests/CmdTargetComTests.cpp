// The COM side of command targets: the external reference count and final release, interface
// maps with nested parts and the hook before them, event-sink maps reading event arguments into
// handlers, dispatch maps answering names and calls, and the module-state scope.
#include "platform/classlib/CCmdTarget.h"
#include "platform/classlib/CException.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small command targets and drives them through their COM entry points. Interface parts
// forward their IUnknown calls to the owning object, so one count on the owner decides its life,
// and deletion counters owned by the tests show when it ends. Event sinks and dispatch maps are
// called with packed variants, and the tests check which handler ran, with which converted
// arguments and which status. Objects that are deleted by their last release are made with new and
// start with the creator's reference, which the test must give up or let a call drop. The last
// test nests module-state scopes and checks that each one restores what it found.
struct ICounter : IUnknown {
    KORVATH_DECLARE_IID(ICounter, IUnknown, "{5B1B2C60-8F7E-4C1F-9E59-2D0A8E7C1A11}");
    virtual int Next() = 0;
};

struct IGreeter : IUnknown {
    KORVATH_DECLARE_IID(IGreeter, IUnknown, "{5B1B2C60-8F7E-4C1F-9E59-2D0A8E7C1A12}");
    virtual int Greet() = 0;
};

// The same id as the Greeter part in Greeting's map. A query for it therefore shows whether the
// hook or the map answered.
const IID kHookedIid = korvath::com::uuidof<IGreeter>();

/// Counts its own deletions, so a test sees when the last reference took the object.
class Counted : public CCmdTarget {
public:
    // The counter belongs to the test and must outlive the object, because the destructor writes
    // through this pointer.
    explicit Counted(int* deletions) : m_pDeletions(deletions) {}
    ~Counted() override { ++*m_pDeletions; }

    // The part is a nested class, XCounter, embedded in the owner. Its three IUnknown methods are
    // defined below, outside the class.
    BEGIN_INTERFACE_PART(Counter, ICounter)
        int Next() override;
    END_INTERFACE_PART(Counter)

    int m_nValue = 0;

private:
    int* m_pDeletions;

    DECLARE_INTERFACE_MAP()
};

BEGIN_INTERFACE_MAP(Counted, CCmdTarget)
    INTERFACE_PART(Counted, korvath::com::uuidof<ICounter>(), Counter)
END_INTERFACE_MAP()

HRESULT Counted::XCounter::QueryInterface(REFIID iid, void** ppvObj) {
    // The prologue recovers pThis, the owner, from the address of the embedded part. Asking the
    // owner rather than the part lets any interface of the object be reached from here.
    METHOD_PROLOGUE(Counted, Counter)
    return pThis->ExternalQueryInterface(iid, ppvObj);
}
ULONG Counted::XCounter::AddRef() {
    // The part keeps no count of its own, so a client holding only this interface keeps the whole
    // object alive.
    METHOD_PROLOGUE(Counted, Counter)
    return pThis->ExternalAddRef();
}
ULONG Counted::XCounter::Release() {
    // This may delete the owner, and the part with it, so nothing may touch either after the call.
    METHOD_PROLOGUE(Counted, Counter)
    return pThis->ExternalRelease();
}
int Counted::XCounter::Next() {
    // The value lives in the owner and is incremented before it is returned, so the first call
    // gives 1.
    METHOD_PROLOGUE(Counted, Counter)
    return ++pThis->m_nValue;
}

/// A second part in a derived map, and a hook that answers one id before the maps.
class Greeting : public Counted {
public:
    using Counted::Counted;

    BEGIN_INTERFACE_PART(Greeter, IGreeter)
        int Greet() override { return 42; }
    END_INTERFACE_PART(Greeter)

    IUnknown* m_pHookAnswer = nullptr;

protected:
    // Null means "not answered here" and lets the maps be searched. The pointer is returned
    // without AddRef; the query that called the hook adds the caller's reference.
    IUnknown* GetInterfaceHook(REFIID iid) override { return iid == kHookedIid ? m_pHookAnswer : nullptr; }

    DECLARE_INTERFACE_MAP()
};

// Naming Counted as the base chains the maps, so a Greeting still answers for ICounter.
BEGIN_INTERFACE_MAP(Greeting, Counted)
    INTERFACE_PART(Greeting, korvath::com::uuidof<IGreeter>(), Greeter)
END_INTERFACE_MAP()

HRESULT Greeting::XGreeter::QueryInterface(REFIID iid, void** ppvObj) {
    METHOD_PROLOGUE(Greeting, Greeter)
    return pThis->ExternalQueryInterface(iid, ppvObj);
}
ULONG Greeting::XGreeter::AddRef() {
    METHOD_PROLOGUE(Greeting, Greeter)
    return pThis->ExternalAddRef();
}
ULONG Greeting::XGreeter::Release() {
    METHOD_PROLOGUE(Greeting, Greeter)
    return pThis->ExternalRelease();
}

TEST(CmdTargetReferences, TheLastExternalReleaseDeletesTheObject) {
    int deletions = 0;
    auto* object = new Counted(&deletions);
    // Construction already counts as one reference, the creator's, so the object needs no AddRef
    // before first use.
    EXPECT_EQ(object->m_dwRef, 1);
    EXPECT_EQ(object->ExternalAddRef(), 2u);
    EXPECT_EQ(object->ExternalRelease(), 1u);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(object->ExternalRelease(), 0u);
    EXPECT_EQ(deletions, 1);
}

TEST(CmdTargetInterfaces, PartsAreFoundByIdAndCountOnTheOwner) {
    int deletions = 0;
    auto* object = new Greeting(&deletions);
    ICounter* counter = nullptr;
    ASSERT_EQ(object->ExternalQueryInterface(korvath::com::uuidof<ICounter>(), reinterpret_cast<void**>(&counter)),
              S_OK);
    EXPECT_EQ(object->m_dwRef, 2);
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(object->m_nValue, 1);

    // The derived part, and IUnknown (the first part of the most derived map) through a part.
    IGreeter* greeter = nullptr;
    // The query starts at a part declared in the base class and still finds one from the derived
    // class, because it goes through the owner's virtual map.
    ASSERT_EQ(counter->QueryInterface(korvath::com::uuidof<IGreeter>(), reinterpret_cast<void**>(&greeter)), S_OK);
    EXPECT_EQ(greeter->Greet(), 42);
    IUnknown* identity = nullptr;
    ASSERT_EQ(greeter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // COM identity: every query for IUnknown on one object must give the same pointer, whichever
    // interface it starts from.
    EXPECT_EQ(identity, object->GetControllingUnknown());
    // One reference for the creator and one each for counter, greeter and identity.
    EXPECT_EQ(object->m_dwRef, 4);

    // Starts non-null so that the check below proves a failed query writes null to its output.
    void* missing = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->ExternalQueryInterface(IID_IDispatch, &missing), E_NOINTERFACE);
    EXPECT_EQ(missing, nullptr);

    identity->Release();
    greeter->Release();
    counter->Release();
    EXPECT_EQ(deletions, 0);
    object->ExternalRelease();
    EXPECT_EQ(deletions, 1);
}

TEST(CmdTargetInterfaces, TheHookAnswersBeforeTheMaps) {
    int deletions = 0;
    auto* object = new Greeting(&deletions);
    ICounter* stranger = nullptr;
    object->ExternalQueryInterface(korvath::com::uuidof<ICounter>(), reinterpret_cast<void**>(&stranger));
    // The counter part stands in as the answer for the greeter's id. It differs from the object's
    // own Greeter part, so the two sources can be told apart.
    object->m_pHookAnswer = stranger;
    IUnknown* hooked = nullptr;
    ASSERT_EQ(object->ExternalQueryInterface(kHookedIid, reinterpret_cast<void**>(&hooked)), S_OK);
    EXPECT_EQ(hooked, stranger);
    // The count went 1, 2, 3 through the creator and the two queries. These three releases bring
    // it back to 0, which balances only if the hooked answer was given a reference too.
    hooked->Release();
    stranger->Release();
    object->ExternalRelease();
    EXPECT_EQ(deletions, 1);
}

/// An event sink with handlers of several parameter types, one for a chosen control only.
class Listener : public CCmdTarget {
public:
    BOOL OnPlain() {
        calls.push_back(L"plain");
        return TRUE;
    }
    // Returns FALSE although it ran, so a test can tell the handler's own answer from the dispatch
    // status.
    BOOL OnValues(long count, double scale, BSTR name) {
        calls.push_back(std::to_wstring(count) + L"|" + std::to_wstring(scale) + L"|" +
                        korvath::com::BstrToWString(name));
        return FALSE;
    }
    // Takes the variant as it was passed, without conversion: a double arrives with vt 5, which is
    // VT_R8.
    BOOL OnVariant(const VARIANT* value) {
        calls.push_back(L"variant " + std::to_wstring(value->vt));
        return TRUE;
    }
    BOOL OnSeven() {
        calls.push_back(L"seven");
        return TRUE;
    }

    std::vector<std::wstring> calls;

    DECLARE_EVENTSINK_MAP()
};

// An entry gives control, event id and handler but no list of argument types, so those come from
// the handler's signature. OnSeven is bound to control 7 alone.
BEGIN_EVENTSINK_MAP(Listener, CCmdTarget)
    ON_EVENT(Listener, AFX_ANY_CONTROL_ID, 1, OnPlain)
    ON_EVENT(Listener, AFX_ANY_CONTROL_ID, 2, OnValues)
    ON_EVENT(Listener, AFX_ANY_CONTROL_ID, 3, OnVariant)
    ON_EVENT(Listener, 7, 4, OnSeven)
END_EVENTSINK_MAP()

/// A derived sink that answers one more id and keeps its base's entries.
class LateListener : public Listener {
public:
    BOOL OnLate() {
        calls.push_back(L"late");
        return TRUE;
    }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(LateListener, Listener)
    ON_EVENT(LateListener, AFX_ANY_CONTROL_ID, 9, OnLate)
END_EVENTSINK_MAP()

/// Fires one event with the arguments in natural order; answer and status of the dispatch.
struct Fired {
    // FALSE with status S_OK can mean an unbound id or a handler that returned FALSE; only the
    // sink's call list tells them apart.
    BOOL answer;
    HRESULT status;
    // Index into the reversed argument array, not the position in the handler's parameter list.
    UINT argumentError;
};
Fired Fire(CCmdTarget& sink, UINT control, DISPID id, std::vector<CComVariant> arguments) {
    // DISPPARAMS holds the last argument first, so the natural order is turned round here.
    std::vector<CComVariant> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A value no argument index in these tests reaches, so an index written by the dispatch stands
    // out.
    UINT argumentError = 99;
    AFX_EVENT event(AFX_EVENT::event, id, &params, nullptr, &argumentError);
    // With a null handler info the event is carried out; passing one only looks the handler up.
    const BOOL answer = sink.OnEvent(control, &event, nullptr);
    return {answer, event.m_hResult, argumentError};
}

TEST(CmdTargetEventSinks, HandlersGetTheArgumentsInTheirOwnOrderAndTypes) {
    Listener sink;
    EXPECT_EQ(Fire(sink, 1, 1, {}).answer, TRUE);
    // The string "2.5" is converted to the double the handler asks for, and to_wstring prints that
    // with six decimals.
    const Fired values = Fire(sink, 1, 2, {CComVariant(3), CComVariant(L"2.5"), CComVariant(L"edge")});
    EXPECT_EQ(values.answer, FALSE);
    EXPECT_EQ(values.status, S_OK);
    Fire(sink, 1, 3, {CComVariant(1.5)});
    EXPECT_EQ(sink.calls, (std::vector<std::wstring>{L"plain", L"3|2.500000|edge", L"variant 5"}));
}

TEST(CmdTargetEventSinks, UnboundIdsWrongCountsAndBadTypesCallNothing) {
    Listener sink;
    const Fired unbound = Fire(sink, 1, 55, {});
    EXPECT_EQ(unbound.answer, FALSE);
    EXPECT_EQ(unbound.status, S_OK);

    const Fired tooFew = Fire(sink, 1, 2, {CComVariant(3)});
    EXPECT_EQ(tooFew.answer, FALSE);
    EXPECT_EQ(tooFew.status, DISP_E_BADPARAMCOUNT);

    // The second argument is rgvarg[1] of three.
    const Fired mismatch = Fire(sink, 1, 2, {CComVariant(3), CComVariant(L"not a number"), CComVariant(L"x")});
    EXPECT_EQ(mismatch.status, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(mismatch.argumentError, 1u);
    // Neither the wrong count nor the failed conversion reached the handler: all arguments are
    // converted before it is called.
    EXPECT_TRUE(sink.calls.empty());
}

TEST(CmdTargetEventSinks, EntriesMatchTheirControlAndTheBaseMapIsSearched) {
    LateListener sink;
    EXPECT_EQ(Fire(sink, 6, 4, {}).answer, FALSE);
    EXPECT_EQ(Fire(sink, 7, 4, {}).answer, TRUE);
    EXPECT_EQ(Fire(sink, 6, 9, {}).answer, TRUE);
    EXPECT_EQ(Fire(sink, 6, 1, {}).answer, TRUE);
    EXPECT_EQ(sink.calls, (std::vector<std::wstring>{L"seven", L"late", L"plain"}));

    AFX_EVENT lookOnly(AFX_EVENT::event, 9);
    AFX_CMDHANDLERINFO info;
    // The handler is found and its target reported, but the call list stays at three entries
    // because nothing was run.
    EXPECT_EQ(sink.OnEvent(3, &lookOnly, &info), TRUE);
    EXPECT_EQ(info.pTarget, &sink);
    EXPECT_EQ(sink.calls.size(), 3u);
}

/// An automation object whose member can drop the last outside reference while it runs.
class Automated : public CCmdTarget {
public:
    explicit Automated(int* deletions) : m_pDeletions(deletions) { EnableAutomation(); }
    ~Automated() override { ++*m_pDeletions; }

    long Add(long a, long b) { return a + b; }
    // The string is allocated for the caller; in the test below the result variant receives it.
    BSTR Name() { return SysAllocString(L"gear"); }
    // The C++ exception must not cross the COM boundary; the caller sees DISP_E_EXCEPTION instead.
    void Throw() { AfxThrowInvalidArgException(); }
    void DropOutsideReference() {
        // Both pointers are copied to locals first, because the release may end the object's life
        // and its members could then no longer be read. The integers they point to belong to the
        // test.
        int* seen = m_pSeenAfterRelease;
        int* deletions = m_pDeletions;
        ExternalRelease();
        if (seen != nullptr) *seen = *deletions;
    }

    /// Where DropOutsideReference notes the deletions it saw right after its release.
    int* m_pSeenAfterRelease = nullptr;

private:
    int* m_pDeletions;

    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(Automated, CCmdTarget)
    DISP_FUNCTION_ID(Automated, "Add", 1, Add)
    DISP_FUNCTION_ID(Automated, "Name", 2, Name)
    DISP_FUNCTION_ID(Automated, "Throw", 3, Throw)
    DISP_FUNCTION_ID(Automated, "DropOutsideReference", 4, DropOutsideReference)
END_DISPATCH_MAP()

TEST(CmdTargetAutomation, MembersAreFoundByNameAndCalledById) {
    int deletions = 0;
    auto* object = new Automated(&deletions);
    CComPtr<IDispatch> dispatch;
    // GetIDispatch(TRUE) adds a reference and Attach takes it over without adding another, so
    // releasing the smart pointer leaves only the creator's.
    dispatch.Attach(object->GetIDispatch(TRUE));
    DISPID id = 0;
    // Names are matched without regard to case: the map says "Add".
    ASSERT_EQ(dispatch.GetIDOfName(L"ADD", &id), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(dispatch.GetIDOfName(L"Subtract", &id), DISP_E_UNKNOWNNAME);

    CComVariant first(40), second(2), result;
    ASSERT_EQ(dispatch.Invoke2(1, &first, &second, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 42);
    ASSERT_EQ(dispatch.Invoke0(2, &result), S_OK);
    EXPECT_EQ(korvath::com::BstrToWString(result.bstrVal), L"gear");
    EXPECT_EQ(dispatch.Invoke0(77, &result), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(dispatch.Invoke0(3), DISP_E_EXCEPTION);
    EXPECT_EQ(dispatch.Invoke1(1, &first), DISP_E_BADPARAMCOUNT);

    dispatch.Release();
    EXPECT_EQ(deletions, 0);
    object->ExternalRelease();
    EXPECT_EQ(deletions, 1);
}

TEST(CmdTargetAutomation, AnObjectReleasedInsideItsOwnCallLivesUntilTheCallReturns) {
    int deletions = 0;
    // Starts at -1 so that the 0 expected later proves the member really ran and looked.
    int seenInside = -1;
    auto* object = new Automated(&deletions);
    object->m_pSeenAfterRelease = &seenInside;
    IDispatch* dispatch = object->GetIDispatch(FALSE);  // borrows the creator's reference
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The member drops the only outside reference. The dispatch must hold one of its own during
    // the call, so the count reaches zero only as Invoke returns. Neither pointer may be used
    // after this line.
    EXPECT_EQ(dispatch->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(seenInside, 0);
    EXPECT_EQ(deletions, 1);
}

TEST(CmdTargetModuleState, TheScopeRestoresTheStateBefore) {
    AFX_MODULE_STATE other;
    AFX_MODULE_STATE* before = AfxGetModuleState();
    {
        // The macro declares a local whose destructor puts the earlier state back, so the closing
        // brace is what ends the scope.
        AFX_MANAGE_STATE(&other)
        EXPECT_EQ(AfxGetModuleState(), &other);
        {
            AFX_MANAGE_STATE(AfxGetStaticModuleState())
            EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
        }
        EXPECT_EQ(AfxGetModuleState(), &other);
    }
    EXPECT_EQ(AfxGetModuleState(), before);
}

}  // namespace
