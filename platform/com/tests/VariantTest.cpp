// VARIANT copy, clear and conversion, and the CComVariant wrapper. Leaks of strings, arrays and
// references show up under the leak checker and in the live-object counts.
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/tests/TestObjects.h"

#include <gtest/gtest.h>

#include <cmath>

using comtest::Cube;
using comtest::RefCountOf;
using korvath::com::BstrToWString;
using korvath::com::MakeComObject;

namespace {

TEST(VariantLifetime, CopyOfAStringIsIndependent) {
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(L"hole");
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(b.vt, VT_BSTR);
    // Two different pointers show that the copy allocated its own string. If b shared a's pointer,
    // clearing a on the next line would leave b reading freed memory.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    ASSERT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(BstrToWString(b.bstrVal), L"hole");
    // Copying over a value frees that value first.
    VARIANT c;
    VariantInit(&c);
    c.vt = VT_BSTR;
    c.bstrVal = SysAllocString(L"replaced");
    ASSERT_EQ(VariantCopy(&c, &b), S_OK);
    // Source and destination are the same variant here. Clearing the destination before reading
    // the source would free the very string to be copied, so the text is checked again afterwards.
    EXPECT_EQ(VariantCopy(&c, &c), S_OK);
    EXPECT_EQ(BstrToWString(c.bstrVal), L"hole");
    VariantClear(&b);
    VariantClear(&c);
}

TEST(VariantLifetime, InterfacesAreCountedByCopyAndClear) {
    {
        CComPtr<Cube> cube = MakeComObject<Cube>();
        ASSERT_EQ(RefCountOf(cube), 1u);
        // Cube reaches IUnknown through both ISolid and IColour, so a direct cast to IUnknown
        // would be ambiguous; going through IColour picks one of the two bases. The variant takes
        // its own reference, which raises the count from 1 to 2.
        CComVariant held(static_cast<IUnknown*>(static_cast<comtest::IColour*>(cube)));
        EXPECT_EQ(held.vt, VT_UNKNOWN);
        EXPECT_EQ(RefCountOf(cube), 2u);
        {
            CComVariant copy = held;
            EXPECT_EQ(RefCountOf(cube), 3u);
            // Changing to VT_EMPTY releases the copy's reference at once, from 3 to 2, so the
            // copy's destructor at the end of this block has nothing left to release.
            ASSERT_EQ(copy.ChangeType(VT_EMPTY), S_OK);
            EXPECT_EQ(RefCountOf(cube), 2u);
        }
        ASSERT_EQ(held.Clear(), S_OK);
        EXPECT_EQ(RefCountOf(cube), 1u);
    }
    // Checked outside the block, once the smart pointer and the variants are destroyed: a
    // reference that was never released would keep the cube alive and leave the count above 0.
    EXPECT_EQ(Cube::s_alive, 0);
}

TEST(VariantLifetime, ArraysAreCopiedDeeplyAndDestroyedByClear) {
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG index = 1;
    // The array stores its own copy of the string, so the temporary CComBSTR may free its text at
    // the end of the statement. Index 1 is the last of two elements, as the lower bound is 0.
    ASSERT_EQ(SafeArrayPutElement(names, &index, CComBSTR(L"x").m_str), S_OK);

    VARIANT a;
    VariantInit(&a);
    a.vt = VT_ARRAY | VT_BSTR;
    // From here the variant owns the array, so clearing a destroys it and names must not be used
    // after that. Reading the element through b afterwards proves that b has its own array and its
    // own strings.
    a.parray = names;
    CComVariant b(a);
    EXPECT_EQ(b.vt, VT_ARRAY | VT_BSTR);
    EXPECT_NE(b.parray, names);
    ASSERT_EQ(VariantClear(&a), S_OK);
    BSTR second = nullptr;
    // The element comes back as a fresh copy that belongs to the caller, hence the SysFreeString
    // below.
    ASSERT_EQ(SafeArrayGetElement(b.parray, &index, &second), S_OK);
    EXPECT_EQ(BstrToWString(second), L"x");
    SysFreeString(second);
}

TEST(VariantLifetime, ClearRefusesLockedArrayAndUnknownTypes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
    CComVariant owner;
    owner.vt = VT_ARRAY | VT_I4;
    owner.parray = array;
    ASSERT_EQ(SafeArrayLock(array), S_OK);
    // A refused clear has to leave type and pointer in place. If vt became VT_EMPTY here, the
    // array would have no owner and the second clear, after the unlock, could not free it.
    EXPECT_EQ(owner.Clear(), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(owner.vt, VT_ARRAY | VT_I4);
    ASSERT_EQ(SafeArrayUnlock(array), S_OK);
    EXPECT_EQ(owner.Clear(), S_OK);

    // A plain VARIANT has no destructor, so the invalid types put into it below are not cleared
    // again at the end of the test.
    VARIANT odd;
    VariantInit(&odd);
    for (VARTYPE bad : {VARTYPE(VT_VARIANT), VARTYPE(VT_ARRAY), VARTYPE(VT_BYREF | VT_NULL), VARTYPE(0x0FFF),
                        VARTYPE(VT_I4 | 0x1000)}) {
        odd.vt = bad;
        EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE) << bad;
        EXPECT_EQ(odd.vt, bad);
        VARIANT target;
        VariantInit(&target);
        EXPECT_EQ(VariantCopy(&target, &odd), DISP_E_BADVARTYPE) << bad;
    }
}

TEST(VariantLifetime, ByReferenceValuesAreNotOwned) {
    LONG count = 5;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &count;
    // A by-reference copy takes over the pointer and not the value. Destroying shallow must
    // therefore leave count alone, which is a local variable and not heap memory.
    CComVariant shallow(ref);
    EXPECT_EQ(shallow.vt, VT_BYREF | VT_I4);
    EXPECT_EQ(shallow.plVal, &count);

    CComVariant value;
    // VariantCopyInd follows the reference: VT_BYREF | VT_I4 pointing at 5 becomes a plain VT_I4
    // holding 5. For the string below, the same step has to duplicate the text, because deep will
    // free what it holds.
    ASSERT_EQ(VariantCopyInd(&value, &ref), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 5);

    CComBSTR name(L"by ref");
    VARIANT textRef;
    VariantInit(&textRef);
    textRef.vt = VT_BYREF | VT_BSTR;
    textRef.pbstrVal = &name.m_str;
    CComVariant deep;
    ASSERT_EQ(VariantCopyInd(&deep, &textRef), S_OK);
    EXPECT_NE(deep.bstrVal, name.m_str);
    EXPECT_EQ(BstrToWString(deep.bstrVal), L"by ref");
    ASSERT_EQ(VariantClear(&textRef), S_OK);  // frees nothing: the string is still name's
    EXPECT_TRUE(name == L"by ref");

    CComVariant inner(2.5);
    VARIANT variantRef;
    VariantInit(&variantRef);
    variantRef.vt = VT_BYREF | VT_VARIANT;
    variantRef.pvarVal = &inner;
    CComVariant converted;
    // The reference is resolved before converting: variantRef leads to inner, which holds the
    // double 2.5, and that becomes the text "2.5".
    ASSERT_EQ(VariantChangeType(&converted, &variantRef, 0, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToWString(converted.bstrVal), L"2.5");

    VARIANT dangling;
    VariantInit(&dangling);
    dangling.vt = VT_BYREF | VT_I4;
    dangling.plVal = nullptr;
    EXPECT_EQ(VariantCopyInd(&value, &dangling), E_INVALIDARG);
}

// One row of the conversion table. The expected value is compared only when status is a success
// code; failing rows leave it empty.
struct Conversion {
    CComVariant from;
    VARTYPE to;
    USHORT flags;
    HRESULT status;
    CComVariant expected;
};

TEST(VariantConversion, ObviousConversionsAndTheirLimits) {
    // Numbers outside the target's range overflow: 40000 is above the 32767 that VT_I2 can hold.
    // True is stored as -1, so it converts to -1 and "-1" unless VARIANT_ALPHABOOL asks for words.
    // Text is rounded like a double, so "1.5" gives 2, while text with trailing letters is a type
    // mismatch and not a partial read.
    const Conversion cases[] = {
        {CComVariant(7), VT_R8, 0, S_OK, CComVariant(7.0)},
        {CComVariant(2.5), VT_I4, 0, S_OK, CComVariant(2)},    // half to even
        {CComVariant(3.5), VT_I4, 0, S_OK, CComVariant(4)},
        {CComVariant(-2.5), VT_I2, 0, S_OK, CComVariant(SHORT(-2))},
        {CComVariant(40000), VT_I2, 0, DISP_E_OVERFLOW, CComVariant()},
        {CComVariant(1e12), VT_I4, 0, DISP_E_OVERFLOW, CComVariant()},
        {CComVariant(std::nan("")), VT_I4, 0, DISP_E_OVERFLOW, CComVariant()},
        {CComVariant(true), VT_I4, 0, S_OK, CComVariant(-1)},
        {CComVariant(0), VT_BOOL, 0, S_OK, CComVariant(false)},
        {CComVariant(SHORT(3)), VT_BOOL, 0, S_OK, CComVariant(true)},
        {CComVariant(true), VT_BSTR, 0, S_OK, CComVariant(L"-1")},
        {CComVariant(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, CComVariant(L"False")},
        {CComVariant(-42), VT_BSTR, 0, S_OK, CComVariant(L"-42")},
        {CComVariant(0.1), VT_BSTR, 0, S_OK, CComVariant(L"0.1")},
        {CComVariant(L" 12 "), VT_I4, 0, S_OK, CComVariant(12)},
        {CComVariant(L"+1.5e1"), VT_R8, 0, S_OK, CComVariant(15.0)},
        {CComVariant(L"1.5"), VT_I4, 0, S_OK, CComVariant(2)},
        {CComVariant(L"TRUE"), VT_BOOL, 0, S_OK, CComVariant(true)},
        {CComVariant(L"0"), VT_BOOL, 0, S_OK, CComVariant(false)},
        {CComVariant(L"12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, CComVariant()},
        {CComVariant(L""), VT_R8, 0, DISP_E_TYPEMISMATCH, CComVariant()},
        {CComVariant(L"nan"), VT_R8, 0, DISP_E_TYPEMISMATCH, CComVariant()},
        {CComVariant(L"\u00E9"), VT_I4, 0, DISP_E_TYPEMISMATCH, CComVariant()},
        {CComVariant(L"1e999"), VT_R8, 0, DISP_E_OVERFLOW, CComVariant()},
        {CComVariant(), VT_I4, 0, S_OK, CComVariant(0)},
        {CComVariant(), VT_BSTR, 0, S_OK, CComVariant(L"")},
        {CComVariant(5), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, CComVariant()},
        {CComVariant(5), VT_VARIANT, 0, DISP_E_BADVARTYPE, CComVariant()},
        {CComVariant(5), VT_BYREF | VT_I4, 0, DISP_E_BADVARTYPE, CComVariant()},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(testing::Message() << "from vt " << c.from.vt << " to " << c.to);
        // The destination starts with a known string, so a failing conversion that cleared or
        // overwrote it would be noticed.
        CComVariant result(L"untouched on failure");
        const HRESULT hr = VariantChangeType(&result, &c.from, c.flags, c.to);
        EXPECT_EQ(hr, c.status);
        if (SUCCEEDED(c.status))
            EXPECT_TRUE(result == c.expected) << "vt " << result.vt;
        else
            EXPECT_TRUE(result == CComVariant(L"untouched on failure"));
    }

    CComVariant nullValue;
    nullValue.vt = VT_NULL;
    CComVariant target;
    // Null is not treated like empty: the table turns an empty variant into 0, whereas null to
    // VT_I4 is a mismatch and null converts to VT_NULL.
    EXPECT_EQ(VariantChangeType(&target, &nullValue, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&target, &nullValue, 0, VT_NULL), S_OK);
    EXPECT_EQ(target.vt, VT_NULL);
}

TEST(VariantConversion, InPlaceConversionFreesTheOldValue) {
    CComVariant v(L"123");
    // Source and destination are one variant, so the text must be read before its string is freed,
    // and the number stored only after that.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 123);
    ASSERT_EQ(v.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(BstrToWString(v.bstrVal), L"123");
}

TEST(VariantConversion, InterfacesConvertByQuery) {
    CComPtr<Cube> cube = MakeComObject<Cube>();
    CComVariant unknown(static_cast<IUnknown*>(static_cast<comtest::ISolid*>(cube)));
    CComVariant asDispatch;
    // The cube offers no IDispatch.
    EXPECT_EQ(VariantChangeType(&asDispatch, &unknown, 0, VT_DISPATCH), E_NOINTERFACE);
    EXPECT_EQ(asDispatch.vt, VT_EMPTY);
    // One reference belongs to cube and one to unknown; the failed query must not leave a third
    // behind.
    EXPECT_EQ(RefCountOf(cube), 2u);
    CComVariant text;
    EXPECT_EQ(VariantChangeType(&text, &unknown, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST(CComVariantWrapper, AttachDetachMoveKeepOneOwner) {
    CComVariant a(L"only once");
    CComVariant b = std::move(a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(b.vt, VT_BSTR);

    VARIANT raw;
    VariantInit(&raw);
    // Ownership moves from b to raw and then, by Attach, from raw to c. Each step empties its
    // source, so the string is freed once.
    ASSERT_EQ(b.Detach(&raw), S_OK);
    EXPECT_EQ(b.vt, VT_EMPTY);
    EXPECT_EQ(raw.vt, VT_BSTR);
    CComVariant c;
    ASSERT_EQ(c.Attach(&raw), S_OK);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(BstrToWString(c.bstrVal), L"only once");

    c = CComVariant(3);
    EXPECT_EQ(c.vt, VT_I4);
    // Self-assignment must not clear the variant before copying from it.
    c = c;
    EXPECT_EQ(c.lVal, 3);
    EXPECT_TRUE(CComVariant(L"a\U0001F600") == CComVariant(std::wstring(L"a\U0001F600")));
    // Equality compares the type as well as the value, so VT_I4 1 differs from VT_R8 1.0. The
    // table test above relies on this to catch a result of the wrong type.
    EXPECT_FALSE(CComVariant(1) == CComVariant(1.0));
}

}  // namespace
