// GUID text form, comparison, hashing and declared identifiers.
#include "platform/com/ComInterfaces.h"
#include "platform/com/tests/TestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

using korvath::com::GuidFromString;
using korvath::com::GuidToString;
using korvath::com::GuidToWString;
using korvath::com::uuidof;

namespace {

// Checks how GUIDs are read from text, printed, compared, ordered and hashed, and how a derived
// interface answers for the ids of its bases. Parsing reports failure through its return value and
// writes the target only on success, so the tests look at both.
TEST(GuidText, ParsesFieldsInWindowsOrder) {
    GUID g;
    ASSERT_TRUE(GuidFromString(std::string_view("{F3934BBB-9977-4283-B6C7-3D59C962B132}"), g));
    EXPECT_EQ(g.Data1, 0xF3934BBBu);
    EXPECT_EQ(g.Data2, 0x9977u);
    EXPECT_EQ(g.Data3, 0x4283u);
    // The first three groups are read as whole numbers, but the last two fill Data4 byte by byte
    // in the order written: B6C7 gives the first two bytes, the long group the other six.
    const BYTE tail[8] = {0xB6, 0xC7, 0x3D, 0x59, 0xC9, 0x62, 0xB1, 0x32};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g.Data4[i], tail[i]) << i;
}

TEST(GuidText, RoundTripsInUpperCaseWhateverTheInputCase) {
    GUID g;
    // Narrow, wide and 16-bit text are all accepted by the parser, and printing uses upper case
    // whatever came in.
    ASSERT_TRUE(GuidFromString(std::wstring_view(L"{0edda71f-a001-4a5e-a182-f53ce55f82ac}"), g));
    EXPECT_EQ(GuidToString(g), "{0EDDA71F-A001-4A5E-A182-F53CE55F82AC}");
    EXPECT_EQ(GuidToWString(g), L"{0EDDA71F-A001-4A5E-A182-F53CE55F82AC}");
    GUID again;
    ASSERT_TRUE(GuidFromString(std::u16string_view(u"{0EDDA71F-A001-4A5E-A182-F53CE55F82AC}"), again));
    EXPECT_EQ(g, again);
}

TEST(GuidText, RefusesMalformedTextAndKeepsTheTarget) {
    const char* cases[] = {
        "",
        "F3934BBB-9977-4283-B6C7-3D59C962B132",      // no braces
        "{F3934BBB-9977-4283-B6C7-3D59C962B132",     // one brace
        "{F3934BBB-9977-4283-B6C7-3D59C962B13}",     // a digit short
        "{F3934BBB-9977-4283-B6C7-3D59C962B1322}",   // a digit too many
        "{F3934BBB-9977-4283-B6C73D59C962B132-}",    // dash misplaced
        "{F3934BBG-9977-4283-B6C7-3D59C962B132}",    // not hex
        "{ F3934BB-9977-4283-B6C7-3D59C962B132}",    // space
    };
    const GUID marker = uuidof<IDispatch>();
    for (const char* text : cases) {
        // Each case starts from a known value, so even a partly written target would be noticed.
        GUID g = marker;
        EXPECT_FALSE(GuidFromString(std::string_view(text), g)) << text;
        EXPECT_EQ(g, marker) << text;
    }
}

TEST(GuidIdentity, OrdersAndHashesByValue) {
    const GUID a = uuidof<IUnknown>();
    const GUID b = uuidof<IDispatch>();
    EXPECT_NE(a, b);
    // Exactly one direction may hold for two different ids, as ordered containers require.
    EXPECT_TRUE((a < b) != (b < a));
    EXPECT_FALSE(a < a);
    // The third entry repeats the value of a, so equal ids must hash alike and leave two elements.
    std::unordered_set<GUID> set{a, b, uuidof<IUnknown>()};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(IsEqualIID(IID_IConnectionPointContainer, uuidof<IConnectionPointContainer>()));
    EXPECT_EQ(GuidToString(IID_IProvideClassInfo2), "{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}");
    EXPECT_EQ(GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidIdentity, DerivedInterfacesAnswerForTheirWholeChain) {
    using korvath::com::InterfaceChainContains;
    EXPECT_TRUE(InterfaceChainContains<comtest::ISolid>(uuidof<comtest::ISolid>()));
    // An object that offers ISolid must also answer to IShape, which is in its chain, but not to
    // the unrelated IColour.
    EXPECT_TRUE(InterfaceChainContains<comtest::ISolid>(uuidof<comtest::IShape>()));
    EXPECT_FALSE(InterfaceChainContains<comtest::ISolid>(uuidof<comtest::IColour>()));
    EXPECT_TRUE(InterfaceChainContains<IProvideClassInfo2>(IID_IProvideClassInfo));
    // Being in a static_assert, this also requires uuidof to work at compile time.
    static_assert(uuidof<comtest::ISolid>() != uuidof<comtest::IShape>());
}

}  // namespace
