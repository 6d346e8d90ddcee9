// The values block of a cosmetic thread: copies own their texts and variant, a text is copied up
// to its first null character, and a default block copies as zeros, null texts and an empty variant.
#include "copyaddin/records/SCThread.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A null text becomes "(null)", so a failed comparison can tell it from an empty one. The length
// comes from SysStringLen, so a null character inside a text would show up instead of ending it.
std::wstring TextOf(BSTR text) {
    if (text == nullptr) return L"(null)";
    std::wstring out;
    for (UINT i = 0; i < SysStringLen(text); ++i) out.push_back(static_cast<wchar_t>(text[i]));
    return out;
}

TEST(ThreadInfo, ADefaultBlockCopiesAsZerosNullTextsAndAnEmptyVariant) {
    const ThreadInfo source;
    ThreadInfo copy;
    // The target is filled with old values first, so the checks prove that assignment overwrites
    // them, even where the source has a null text.
    copy.intValue0 = 7;
    copy.textValue1 = SysAllocString(L"stale");
    copy = source;
    EXPECT_EQ(copy.intValue0, 0);
    EXPECT_EQ(copy.realValue1, 0.0);
    EXPECT_EQ(copy.textValue0, nullptr);
    EXPECT_EQ(copy.textValue1, nullptr);
    EXPECT_EQ(copy.featureName, nullptr);
    EXPECT_EQ(copy.variantValue.vt, VT_EMPTY);
}

TEST(ThreadInfo, TextsAreCopiedUpToTheirFirstNullAndAnEmptyTextStaysEmpty) {
    ThreadInfo source;
    source.intValue0 = 1;
    source.intValue1 = 2;
    source.intValue2 = 3;
    source.realValue0 = 0.006;
    source.realValue1 = 0.012;
    source.textValue0 = SysAllocString(L"");
    const OLECHAR embedded[] = {u'M', u'6', u'\0', u'x', u'1'};
    // SysAllocStringLen keeps all five characters, including the null at index 2. The copy stops
    // there and holds the two characters "M6".
    source.textValue2 = SysAllocStringLen(embedded, 5);
    source.featureName = SysAllocString(L"Cosmetic Thread1");
    const ThreadInfo copy(source);
    EXPECT_EQ(copy.intValue2, 3);
    EXPECT_EQ(copy.realValue1, 0.012);
    // An empty text must remain an allocated string of length 0 and not turn into null.
    ASSERT_NE(copy.textValue0, nullptr);
    EXPECT_EQ(TextOf(copy.textValue0), L"");
    EXPECT_EQ(copy.textValue1, nullptr);
    EXPECT_EQ(TextOf(copy.textValue2), L"M6");
    EXPECT_NE(copy.featureName, source.featureName);
    EXPECT_EQ(TextOf(copy.featureName), L"Cosmetic Thread1");
}

TEST(ThreadInfo, ACopyOwnsItsTextsAndItsStringArray) {
    auto source = std::make_unique<ThreadInfo>();
    source->textValue1 = SysAllocString(L"ANSI Metric");
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
        BSTR item = SysAllocString(i == 0 ? L"first" : L"second");
        SafeArrayPutElement(array, &i, item);
        // SafeArrayPutElement stores its own copy of the string, so the local one has to be freed
        // here.
        SysFreeString(item);
    }
    source->variantValue.vt = VT_ARRAY | VT_BSTR;
    source->variantValue.parray = array;
    const ThreadInfo copy(*source);
    ASSERT_EQ(copy.variantValue.vt, VT_ARRAY | VT_BSTR);
    EXPECT_NE(copy.variantValue.parray, array);
    // The source is destroyed before the copy is read, so any text or array still shared would
    // already be freed.
    source.reset();
    EXPECT_EQ(TextOf(copy.textValue1), L"ANSI Metric");
    LONG index = 1;
    BSTR item = nullptr;
    // The bounds start at 0, so index 1 is the second element. The caller owns the returned string
    // and frees it.
    ASSERT_EQ(SafeArrayGetElement(copy.variantValue.parray, &index, &item), S_OK);
    EXPECT_EQ(TextOf(item), L"second");
    SysFreeString(item);
}

}  // namespace
