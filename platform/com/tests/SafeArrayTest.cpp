// SAFEARRAY bounds, element copy rules, locking and destruction.
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/tests/TestObjects.h"

#include <gtest/gtest.h>

using comtest::Cube;
using comtest::RefCountOf;
using korvath::com::BstrToWString;
using korvath::com::MakeComObject;

namespace {

// Covers the life of one-dimensional SAFEARRAYs: creation and bounds, element access, and
// destruction under locks. Elements are copied in and out, so the array and its callers each own
// their strings, references and variants and release them separately. An array must be unlocked as
// often as it was locked before SafeArrayDestroy will free it.
TEST(SafeArrayShape, VectorBoundsAndType) {
    // The arguments are the lower bound and the element count, so five elements from -2 end at -2
    // + 5 - 1 = 2.
    SAFEARRAY* values = SafeArrayCreateVector(VT_R8, -2, 5);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(SafeArrayGetDim(values), 1u);
    LONG low = 0;
    LONG high = 0;
    ASSERT_EQ(SafeArrayGetLBound(values, 1, &low), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(values, 1, &high), S_OK);
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, 2);
    VARTYPE vt = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(values, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    // Dimensions are numbered from 1, so for a vector both 2 and 0 are out of range.
    EXPECT_EQ(SafeArrayGetLBound(values, 2, &low), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(values, 0, &high), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(values), S_OK);

    SAFEARRAY* none = SafeArrayCreateVector(VT_I4, 0, 0);
    ASSERT_NE(none, nullptr);
    ASSERT_EQ(SafeArrayGetUBound(none, 1, &high), S_OK);
    // With no elements the upper bound falls one below the lower, 0 + 0 - 1 = -1, and no index is
    // valid.
    EXPECT_EQ(high, -1);
    LONG index = 0;
    LONG value = 0;
    EXPECT_EQ(SafeArrayGetElement(none, &index, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(none), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArrayShape, RefusesWhatItCannotHold) {
    // Each bound is a count followed by a lower bound. Two dimensions are refused, while the same
    // table with a dimension count of 1 works, using only its first entry.
    const SAFEARRAYBOUND two[2] = {{2, 0}, {3, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 2, two), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    // The byte size for this many variants does not fit in 32 bits, so creation has to fail and
    // not wrap to a small block.
    EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0xFFFFFFFFu), nullptr);
    SAFEARRAY* one = SafeArrayCreate(VT_I4, 1, two);
    ASSERT_NE(one, nullptr);
    SafeArrayDestroy(one);
}

TEST(SafeArrayElements, IndicesOutsideTheBoundsAreRefused) {
    SAFEARRAY* values = SafeArrayCreateVector(VT_I4, 1, 3);
    LONG stored = 77;
    // Valid indices are 1 to 3. 0 and 4 lie just outside, and the extreme values would expose an
    // overflow when the lower bound is subtracted.
    for (LONG bad : {LONG(0), LONG(4), LONG(-1), LONG(0x7FFFFFFF), LONG(-0x7FFFFFFF - 1)}) {
        EXPECT_EQ(SafeArrayPutElement(values, &bad, &stored), DISP_E_BADINDEX) << bad;
        LONG read = 0;
        EXPECT_EQ(SafeArrayGetElement(values, &bad, &read), DISP_E_BADINDEX) << bad;
    }
    LONG last = 3;
    ASSERT_EQ(SafeArrayPutElement(values, &last, &stored), S_OK);
    LONG read = 0;
    ASSERT_EQ(SafeArrayGetElement(values, &last, &read), S_OK);
    EXPECT_EQ(read, 77);
    EXPECT_EQ(SafeArrayGetElement(nullptr, &last, &read), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetElement(values, nullptr, &read), E_INVALIDARG);
    EXPECT_EQ(SafeArrayPutElement(values, &last, nullptr), E_INVALIDARG);
    SafeArrayDestroy(values);
}

TEST(SafeArrayElements, StringsAreCopiedBothWays) {
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG index = 0;
    CComBSTR first(L"Cut-Extrude1");
    // For strings, Put takes the BSTR itself while Get takes the address of one. The array stores
    // a copy, so first keeps its own.
    ASSERT_EQ(SafeArrayPutElement(names, &index, first.m_str), S_OK);
    // Replacing an element frees the string it held.
    ASSERT_EQ(SafeArrayPutElement(names, &index, CComBSTR(L"Fillet2").m_str), S_OK);
    CComBSTR read;
    ASSERT_EQ(SafeArrayGetElement(names, &index, &read), S_OK);
    // The CComBSTR that supplied this text was a temporary and is already destroyed, so the array
    // must hold its own copy.
    EXPECT_TRUE(read == L"Fillet2");
    EXPECT_TRUE(first == L"Cut-Extrude1");

    LONG empty = 1;
    CComBSTR nothing;
    ASSERT_EQ(SafeArrayGetElement(names, &empty, &nothing), S_OK);
    // An element that was not written reads as a null string, and the call still succeeds.
    EXPECT_EQ(nothing.m_str, nullptr);
    SafeArrayDestroy(names);
}

TEST(SafeArrayElements, InterfacesGainAReferencePerHolder) {
    CComPtr<Cube> cube = MakeComObject<Cube>();
    IUnknown* object = static_cast<comtest::IColour*>(cube);
    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
    LONG i0 = 0;
    LONG i1 = 1;
    ASSERT_EQ(SafeArrayPutElement(objects, &i0, object), S_OK);
    ASSERT_EQ(SafeArrayPutElement(objects, &i1, object), S_OK);
    // One reference for cube and one for each of the two elements.
    EXPECT_EQ(RefCountOf(object), 3u);
    // Storing null releases the reference the element held, which brings the count from 3 to 2.
    ASSERT_EQ(SafeArrayPutElement(objects, &i1, nullptr), S_OK);
    EXPECT_EQ(RefCountOf(object), 2u);
    {
        CComPtr<IUnknown> read;
        // The caller receives a reference of its own, given up when read goes out of scope.
        ASSERT_EQ(SafeArrayGetElement(objects, &i0, &read), S_OK);
        EXPECT_EQ(read.p, object);
        EXPECT_EQ(RefCountOf(object), 3u);
    }
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(objects, &copy), S_OK);
    // cube, the first element and its copy make 3; the null second element adds none.
    EXPECT_EQ(RefCountOf(object), 3u);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(objects);
    EXPECT_EQ(RefCountOf(object), 1u);
}

TEST(SafeArrayElements, VariantElementsAreDeepCopies) {
    SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG index = 0;
    CComVariant text(L"depth");
    ASSERT_EQ(SafeArrayPutElement(values, &index, &text), S_OK);
    CComVariant read;
    ASSERT_EQ(SafeArrayGetElement(values, &index, &read), S_OK);
    EXPECT_EQ(read.vt, VT_BSTR);
    // Equal text at a different address: each variant frees its own string.
    EXPECT_NE(read.bstrVal, text.bstrVal);
    // A fresh element reads as empty.
    LONG other = 1;
    // Starts with a value, so VT_EMPTY below proves that the read replaced it.
    CComVariant blank(5);
    ASSERT_EQ(SafeArrayGetElement(values, &other, &blank), S_OK);
    EXPECT_EQ(blank.vt, VT_EMPTY);
    SafeArrayDestroy(values);
}

TEST(SafeArrayLocking, DestroyWaitsForEveryUnlock) {
    SAFEARRAY* values = SafeArrayCreateVector(VT_I4, 0, 4);
    void* data = nullptr;
    // Access to the data takes a lock too, so together with SafeArrayLock below there are two to
    // undo, and destruction is refused until both are gone.
    ASSERT_EQ(SafeArrayAccessData(values, &data), S_OK);
    // The raw pointer starts at the first element, and indexing through it has no bounds check.
    static_cast<LONG*>(data)[3] = 9;
    ASSERT_EQ(SafeArrayLock(values), S_OK);
    EXPECT_EQ(SafeArrayDestroy(values), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnlock(values), S_OK);
    EXPECT_EQ(SafeArrayDestroy(values), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(values), S_OK);
    // No lock remains, so a further unlock is reported and does not drive the count below zero.
    EXPECT_EQ(SafeArrayUnaccessData(values), E_UNEXPECTED);
    LONG index = 3;
    LONG read = 0;
    ASSERT_EQ(SafeArrayGetElement(values, &index, &read), S_OK);
    // The refused attempts to destroy the array left its contents in place.
    EXPECT_EQ(read, 9);
    EXPECT_EQ(SafeArrayDestroy(values), S_OK);
}

TEST(SafeArrayLocking, LockedArrayIsDestroyedAfterOneUnlock) {
    // The dispatch-array helpers destroy, unlock once on DISP_E_ARRAYISLOCKED, and destroy again.
    SAFEARRAY* faces = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    ASSERT_EQ(SafeArrayLock(faces), S_OK);
    // A refusal must leave the array intact, since the caller goes on to unlock it and destroy it
    // again.
    ASSERT_EQ(SafeArrayDestroy(faces), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnlock(faces), S_OK);
    EXPECT_EQ(SafeArrayDestroy(faces), S_OK);
}

}  // namespace
