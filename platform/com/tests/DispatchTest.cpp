// Late-bound calls through DispatchTable / DispatchObject: lookup by name, calls by id,
// argument counts, conversions and failures, and the CComPtr<IDispatch> call helpers.
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/DispatchObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

using korvath::com::BstrToWString;
using korvath::com::DispatchArguments;
using korvath::com::MakeComObject;

namespace {

// Calls a small late-bound object through raw IDispatch::Invoke, through the CComPtr<IDispatch>
// helpers, and by registering methods in its table directly. Calculator fills the table in its
// constructor, giving each method a name, an id, parameter types, a result type and a handler; by
// the time a handler runs, the arguments have been counted, put in call order and converted. The
// fixture holds the object twice, as Calculator to reach the table and as IDispatch to make calls.
// Its Call helper takes arguments last first, as DISPPARAMS stores them.
struct ICalculator : IDispatch {
    KORVATH_DECLARE_IID(ICalculator, IDispatch, "{2C1D0E0F-1111-4E22-9A33-445566778899}");
};

class Calculator : public korvath::com::DispatchObject<ICalculator> {
public:
    Calculator() {
        // Index 0 is the first argument as the caller wrote it, whatever its place in rgvarg. Both
        // have been converted to VT_I4 before the handler runs.
        m_dispatch.Add(L"Add", 1, {VT_I4, VT_I4}, VT_I4, [](const DispatchArguments& a, CComVariant& r) {
            r = CComVariant(a.Long(0) + a.Long(1));
            return S_OK;
        });
        m_dispatch.Add(L"Describe", 2, {VT_BSTR, VT_R8}, VT_BSTR, [](const DispatchArguments& a, CComVariant& r) {
            // The cast drops the fraction, so Describe("depth", 12.7) gives "depth=12".
            r = CComVariant(a.String(0) + L"=" + std::to_wstring(static_cast<int>(a.Double(1))));
            return S_OK;
        });
        // Fails by return value, whereas the next method fails by throwing; the two reach the
        // caller by different routes.
        m_dispatch.Add(L"Refuse", 3, {}, VT_BOOL, [](const DispatchArguments&, CComVariant&) { return E_NOINTERFACE; });
        // The body has no return statement, so without the explicit HRESULT the lambda's return
        // type would be deduced as void.
        m_dispatch.Add(L"Throw", 4, {}, VT_EMPTY, [](const DispatchArguments&, CComVariant&) -> HRESULT {
            throw std::runtime_error("no body");
        });
        // A by-reference parameter carries a pointer, and the handler writes through it into the
        // caller's variable.
        m_dispatch.Add(L"Fill", 5, {VT_BYREF | VT_I4}, VT_EMPTY, [](const DispatchArguments& a, CComVariant&) {
            *a[0].plVal = 42;
            return S_OK;
        });
        // An empty variant is accepted for this parameter and arrives as a null pointer, which the
        // handler reports as false.
        m_dispatch.Add(L"IsGiven", 6, {VT_DISPATCH}, VT_BOOL, [](const DispatchArguments& a, CComVariant& r) {
            r = CComVariant(a.Dispatch(0) != nullptr);
            return S_OK;
        });
        // VT_VARIANT asks for no conversion, so the argument keeps its own type, and the result
        // takes that type too.
        m_dispatch.Add(L"Echo", 7, {VT_VARIANT}, VT_VARIANT, [](const DispatchArguments& a, CComVariant& r) {
            r = CComVariant(a[0]);
            return S_OK;
        });
    }

    // Lets a test add entries after construction, when the built-in names and ids are already
    // taken.
    korvath::com::DispatchTable& Table() { return m_dispatch; }
};

class DispatchCalls : public testing::Test {
protected:
    CComPtr<Calculator> object = MakeComObject<Calculator>();
    // Initialised from object, so it has to be declared after it.
    CComPtr<IDispatch> dispatch{object};

    // The caller lists the arguments in rgvarg order, last one first. The vector is taken by
    // value, so the variants live until Invoke returns.
    HRESULT Call(DISPID id, std::vector<CComVariant> reversedArguments, VARIANT* result, UINT* argumentError = nullptr,
                 EXCEPINFO* exception = nullptr) {
        DISPPARAMS params{reversedArguments.empty() ? nullptr : reversedArguments.data(), nullptr,
                          static_cast<UINT>(reversedArguments.size()), 0};
        return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, exception,
                                argumentError);
    }
};

TEST_F(DispatchCalls, NamesResolveWithoutRegardToCase) {
    DISPID id = 0;
    ASSERT_EQ(dispatch.GetIDOfName(L"describe", &id), S_OK);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(dispatch.GetIDOfName(L"Subtract", &id), DISP_E_UNKNOWNNAME);
    // The failed lookup overwrites the 2 left from the call before, so a caller cannot go on with
    // a stale id.
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // LPOLESTR points to writable text, so the names are kept in strings instead of being passed
    // as literals.
    std::u16string member = u"ADD";
    std::u16string parameter = u"left";
    LPOLESTR names[] = {member.data(), parameter.data()};
    DISPID ids[2] = {0, 0};
    // The second name would be a parameter's, and the table resolves only member names. The call
    // fails as a whole, but each slot is still filled: 1 for the member and DISPID_UNKNOWN for the
    // parameter.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    // The interface argument is reserved and has to be IID_NULL.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_IUnknown, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchCalls, ArgumentsArriveInNaturalOrderAndConvert) {
    CComVariant result;
    // rgvarg holds the last argument first: Describe("depth", 12.7).
    ASSERT_EQ(Call(2, {CComVariant(12.7), CComVariant(L"depth")}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(BstrToWString(result.bstrVal), L"depth=12");

    // Strings and shorts convert to the declared long parameters.
    ASSERT_EQ(Call(1, {CComVariant(L"30"), CComVariant(SHORT(12))}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    // In call order this was Add(12, "30"), so 12 + 30.
    EXPECT_EQ(result.lVal, 42);

    CComVariant a(5);
    CComVariant b(6);
    ASSERT_EQ(dispatch.Invoke2(1, &a, &b, &result), S_OK);
    EXPECT_EQ(result.lVal, 11);
}

TEST_F(DispatchCalls, WrongCountsTypesIdsAndKindsAreRefused) {
    // The text marks the result, so the check further down can tell that none of the refused calls
    // wrote to it.
    CComVariant result(L"kept");
    EXPECT_EQ(Call(1, {CComVariant(1)}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(1, {CComVariant(1), CComVariant(2), CComVariant(3)}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(99, {}, &result), DISP_E_MEMBERNOTFOUND);

    // 77 is no valid position here, so the 0 expected below must have been written by the call.
    UINT argumentError = 77;
    // Add(1, "x"): the second argument, at rgvarg[0], does not convert.
    EXPECT_EQ(Call(1, {CComVariant(L"x"), CComVariant(1)}, &result, &argumentError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
    // This is Add("y", 2). The reported position counts within rgvarg, not in call order, so the
    // bad first argument is number 1.
    EXPECT_EQ(Call(1, {CComVariant(2), CComVariant(L"y")}, &result, &argumentError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 1u);
    // A by-reference parameter takes nothing else.
    EXPECT_EQ(Call(5, {CComVariant(3)}, &result, &argumentError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(BstrToWString(result.bstrVal), L"kept");

    CComVariant arguments[2] = {CComVariant(1), CComVariant(2)};
    // One of the two arguments is marked as named. Named arguments are refused even though the
    // count and types fit.
    DISPID named = 0;
    DISPPARAMS withNames{arguments, &named, 2, 1};
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &withNames, &result, nullptr, nullptr),
              DISP_E_NONAMEDARGS);
    DISPPARAMS plain{arguments, nullptr, 2, 0};
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &plain, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    // The same arguments that failed as a property put are accepted as a property get, so a method
    // may be called either way.
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &plain, &result, nullptr, nullptr), S_OK);
    // Claims two arguments but supplies no array, which must be caught before anything is read
    // from it.
    DISPPARAMS missing{nullptr, nullptr, 2, 0};
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &missing, &result, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(DispatchCalls, FailuresTravelAsExceptionInformation) {
    CComVariant result;
    // With nowhere to put exception details, the handler's own code comes straight back. Given an
    // EXCEPINFO, the call returns DISP_E_EXCEPTION and the code moves into scode.
    EXPECT_EQ(Call(3, {}, &result), E_NOINTERFACE);

    EXCEPINFO info{};
    EXPECT_EQ(Call(3, {}, &result, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_NOINTERFACE);

    EXCEPINFO thrown{};
    // The C++ exception does not leave Invoke. It is reported as E_FAIL, with its text as the
    // description.
    EXPECT_EQ(Call(4, {}, &result, nullptr, &thrown), DISP_E_EXCEPTION);
    EXPECT_EQ(thrown.scode, E_FAIL);
    EXPECT_EQ(BstrToWString(thrown.bstrDescription), L"no body");
    // The description belongs to the caller, who has to free it.
    SysFreeString(thrown.bstrDescription);
    EXPECT_EQ(Call(4, {}, nullptr), E_FAIL);
}

TEST_F(DispatchCalls, ReferenceParametersWriteToTheCallersStorage) {
    LONG target = 0;
    CComVariant reference;
    // The variant only borrows target: clearing a by-reference variant frees nothing.
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &target;
    ASSERT_EQ(dispatch.Invoke1(5, &reference), S_OK);
    EXPECT_EQ(target, 42);
}

TEST_F(DispatchCalls, InterfaceAndVariantParameters) {
    CComVariant result;
    CComVariant self(static_cast<IDispatch*>(dispatch));
    ASSERT_EQ(dispatch.Invoke1(6, &self, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    CComVariant empty;
    ASSERT_EQ(dispatch.Invoke1(6, &empty, &result), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);

    CComVariant text(L"as given");
    ASSERT_EQ(dispatch.Invoke1(7, &text, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(BstrToWString(result.bstrVal), L"as given");
    // No result asked for: nothing to free.
    EXPECT_EQ(dispatch.Invoke1(7, &text), S_OK);
}

TEST_F(DispatchCalls, CallHelpersRefuseMissingObjectsAndArguments) {
    CComPtr<IDispatch> none;
    DISPID id = 5;
    // The helper tests its own pointer first, so a null CComPtr yields an error and not a crash.
    EXPECT_EQ(none.GetIDOfName(L"Add", &id), E_POINTER);
    EXPECT_EQ(none.Invoke0(1), E_POINTER);
    // A count needs an array behind it, and a negative count is refused as well.
    EXPECT_EQ(dispatch.InvokeN(1, nullptr, 2), E_INVALIDARG);
    EXPECT_EQ(dispatch.InvokeN(1, nullptr, -1), E_INVALIDARG);
    CComVariant one(1);
    EXPECT_EQ(dispatch.Invoke2(1, &one, nullptr), E_INVALIDARG);
    // Passing no arguments is fine for the helper; here the table refuses, because Add takes two.
    EXPECT_EQ(dispatch.Invoke0(1), DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchCalls, RegistrationRefusesTakenNamesAndIds) {
    auto handler = [](const DispatchArguments&, CComVariant&) { return S_OK; };
    // Names are compared without case, so this collides with Add. The next attempt has a free name
    // but a taken id, and the third has no name.
    EXPECT_FALSE(object->Table().Add(L"ADD", 50, {}, VT_EMPTY, handler));
    EXPECT_FALSE(object->Table().Add(L"Other", 1, {}, VT_EMPTY, handler));
    EXPECT_FALSE(object->Table().Add(L"", 51, {}, VT_EMPTY, handler));
    // Reuses the name and the id of two refused attempts, which shows that a refusal leaves
    // nothing behind in the table.
    EXPECT_TRUE(object->Table().Add(L"Other", 51, {}, VT_EMPTY, handler));
}

TEST_F(DispatchCalls, NoTypeInformationIsOffered) {
    UINT count = 9;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // A non-null marker that is not dereferenced; it shows that the failing call clears the out
    // pointer.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x10);
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    CComQIPtr<ICalculator> calculator(dispatch);
    EXPECT_NE(calculator.p, nullptr);
}

}  // namespace
