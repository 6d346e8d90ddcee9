// The body-comparison options: a part compared with the part it was made from, the faces only
// the compared part has painted in one colour and those it changed in another, the colour
// given over the face's own material values or, without them, the part's; the holder's
// creation and end.
#include "platform/com/CComPtr.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/com/SafeArray.h"
#include "platform/kernel/Primitives.h"
#include "tests/support/Fixtures.h"
#include "verification/CBodyDiffOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Values = std::array<double, 9>;

// Each test starts with two open parts in one host: a plain 0.06 by 0.04 by 0.02 block and a block
// of the same size with a pocket. The comparison paints faces of the pocketed part, and the tests
// read the result back from the faces' own values and from the host's call counts.
class BodyDiffOptions : public ::testing::Test {
protected:
    void SetUp() override {
        const auto block = kernel::makeBox({0, 0, 0}, 0.06, 0.04, 0.02);
        ASSERT_TRUE(block.ok());
        auto original = m_host.OpenPartFromShape(*block, L"Block");
        ASSERT_TRUE(original.ok());
        m_original = *original;
        auto compared =
            m_host.OpenPartFromShape(testsupport::blockWithRectangularPocket(0.06, 0.04, 0.02, 0.02, 0.01, 0.008), L"Pocketed");
        ASSERT_TRUE(compared.ok());
        m_compared = *compared;
        m_part = CComQIPtr<IPartDoc>(m_compared.p);
        ASSERT_TRUE(m_part);
        // The first three values are the colour. The 0.5 at index 5 and the 0.3 at index 6 differ
        // from their neighbours, so the tests can tell that a painted face took over the part's
        // values.
        const double material[9] = {0.5, 0.5, 0.5, 1, 1, 0.5, 0.3, 0, 0};
        ASSERT_EQ(m_part->SetMaterialPropertyValues(material), S_OK);
    }

    /// The faces of the compared part's body.
    std::vector<CComPtr<IFace2>> Faces() {
        std::vector<CComPtr<IFace2>> faces;
        CComPtr<IBody2> body;
        if (m_part->GetBody(&body) != S_OK || !body) return faces;
        VARIANT array;
        VariantInit(&array);
        body->GetFaces(&array);
        // These starting bounds describe an empty range, so the loop runs zero times if the bounds
        // cannot be read.
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(array.parray, 1, &lower);
        SafeArrayGetUBound(array.parray, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            IDispatch* element = nullptr;
            SafeArrayGetElement(array.parray, &i, &element);
            CComPtr<IDispatch> held;
            // SafeArrayGetElement hands back a reference the caller owns. Attach takes it over
            // without adding another, so it is released once per pass.
            held.Attach(element);
            faces.push_back(CComQIPtr<IFace2>(held.p));
        }
        // Clearing the variant frees the array and its references; the faces returned stay alive
        // through the references the vector holds.
        VariantClear(&array);
        return faces;
    }

    /// How many faces carry their own values with these first three.
    int Painted(double red, double green, double blue) {
        int count = 0;
        for (const auto& face : Faces()) {
            Values own{};
            // A face that answers anything but S_OK has no values of its own to count. Exact
            // comparison works here because the tests ask only for 0 and 1, which doubles hold
            // exactly.
            if (face->GetMaterialPropertyValues(own.data()) == S_OK && own[0] == red && own[1] == green &&
                own[2] == blue)
                ++count;
        }
        return count;
    }

    // The original part goes before the compared one in the call; the faces painted are those of
    // the last argument.
    int Compare(CBodyDiffOptions& options) {
        CComQIPtr<IPartDoc> original(m_original.p);
        return options.CompareBodies(nullptr, m_compared, original, m_part);
    }

    // Declared before the pointers, the host is destroyed after them, so they release their
    // objects while it still exists.
    hoststandin::HostController m_host;
    CComPtr<IModelDoc> m_original;
    CComPtr<IModelDoc> m_compared;
    CComPtr<IPartDoc> m_part;
};

TEST_F(BodyDiffOptions, TheHolderIsGivenTheDefaultsAndEmptiedAgain) {
    CBodyDiffOptions* holder = nullptr;
    CBodyDiffOptions::Create(holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->m_dFirstTolerance, 0.0001);
    EXPECT_EQ(holder->m_dSecondTolerance, 1e-8);
    EXPECT_EQ(holder->m_bControl1, 1);
    // Components here run to 255 while a face takes 0 to 1: this 255 is the blue 1 that the
    // painting test counts.
    EXPECT_EQ(holder->m_ColourA[2], 255);
    EXPECT_EQ(holder->m_ColourB[0], 255);
    EXPECT_EQ(holder->m_bPaintA, 1);
    EXPECT_EQ(holder->m_bPaintB, 1);
    CBodyDiffOptions::Destroy(holder);
    EXPECT_EQ(holder, nullptr);
    CBodyDiffOptions::Destroy(holder);  // an empty holder is left alone
    EXPECT_EQ(holder, nullptr);
}

TEST_F(BodyDiffOptions, TheFacesOnlyTheComparedPartHasArePaintedAndTheWindowRedrawn) {
    CBodyDiffOptions options;
    EXPECT_EQ(Compare(options), 1);
    // The pocket's floor and walls are the compared part's own.
    EXPECT_GE(Painted(0, 0, 1), 5);
    EXPECT_EQ(m_host.CallCount("IModelDoc::GraphicsRedraw"), 1u);
    // Painted from the part's values: the colour replaces the first three alone.
    for (const auto& face : Faces()) {
        Values own{};
        // Faces the comparison left unpainted have no values and are skipped; the count of at
        // least five above ensures that the loop still meets painted ones.
        if (face->GetMaterialPropertyValues(own.data()) != S_OK) continue;
        EXPECT_EQ(own[5], 0.5);
        EXPECT_EQ(own[6], 0.3);
    }
}

TEST_F(BodyDiffOptions, WithBothPaintFlagsOffOnlyTheRedrawFollows) {
    CBodyDiffOptions options;
    options.m_bPaintA = 0;
    options.m_bPaintB = 0;
    EXPECT_EQ(Compare(options), 1);
    // The material set on the part during SetUp goes through another interface and does not add to
    // this count.
    EXPECT_EQ(m_host.CallCount("IFace::SetMaterialPropertyValues"), 0u);
    EXPECT_EQ(m_host.CallCount("IModelDoc::GraphicsRedraw"), 1u);
}

TEST_F(BodyDiffOptions, AFaceThatRefusesItsColourEndsTheComparisonWithoutTheRedraw) {
    // Only the call on faces fails, so the comparison itself runs and the first attempt to paint
    // ends it with 0.
    m_host.FailCall("IFace::SetMaterialPropertyValues", E_FAIL);
    CBodyDiffOptions options;
    EXPECT_EQ(Compare(options), 0);
    EXPECT_EQ(m_host.CallCount("IModelDoc::GraphicsRedraw"), 0u);
}

TEST_F(BodyDiffOptions, AMissingPartStopsTheComparisonBeforeTheEngine) {
    CBodyDiffOptions options;
    EXPECT_EQ(options.CompareBodies(nullptr, m_compared, nullptr, m_part), 0);
    EXPECT_EQ(m_host.CallCount("IModelDoc::GraphicsRedraw"), 0u);
}

TEST_F(BodyDiffOptions, AFaceWithValuesOfItsOwnKeepsThemBesideTheColour) {
    std::vector<CComPtr<IFace2>> faces = Faces();
    ASSERT_GE(faces.size(), 2u);
    const double own[9] = {0.1, 0.2, 0.3, 0.9, 0.8, 0.7, 0.6, 0.4, 0.2};
    // All nine values differ from the part's, so the result shows which source was used; the
    // second face is left without any.
    ASSERT_EQ(faces[0]->SetMaterialPropertyValues(own), S_OK);
    EXPECT_EQ(CBodyDiffOptions::SetFaceColour(m_part, faces[0], 1, 0, 0), 1);
    EXPECT_EQ(CBodyDiffOptions::SetFaceColour(m_part, faces[1], 0, 1, 0), 1);
    Values first{};
    Values second{};
    ASSERT_EQ(faces[0]->GetMaterialPropertyValues(first.data()), S_OK);
    ASSERT_EQ(faces[1]->GetMaterialPropertyValues(second.data()), S_OK);
    // Red 1, 0, 0 replaces 0.1, 0.2, 0.3 and the face's other six values stay. The second face
    // gets 0, 1, 0 followed by the part's 1, 1, 0.5, 0.3, 0, 0.
    EXPECT_EQ(first, (Values{1, 0, 0, 0.9, 0.8, 0.7, 0.6, 0.4, 0.2}));
    EXPECT_EQ(second, (Values{0, 1, 0, 1, 1, 0.5, 0.3, 0, 0}));
    EXPECT_EQ(CBodyDiffOptions::SetFaceColour(m_part, nullptr, 0, 1, 0), 0);
}

}  // namespace
