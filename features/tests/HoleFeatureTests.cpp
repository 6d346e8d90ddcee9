// The ten hole classes: where each kind's values go in the host's hole call, clones that keep
// every value, each kind cut in the plate as the solid it describes, and the holes the host
// cannot make or place, which are reported and leave the part as it was.
#include "features/tests/FeatureTestSupport.h"

#include "features/CCBoredDrilledHole.h"
#include "features/CCSunkDrilledHole.h"
#include "features/CCounterBoredHole.h"
#include "features/CCounterDrilledHole.h"
#include "features/CCounterSunkHole.h"
#include "features/CCtrDrillDrilledHole.h"
#include "features/CSimpleDrilledHole.h"
#include "features/CSimpleHole.h"
#include "features/CTaperedDrillHole.h"
#include "features/CTaperedHole.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/ShapeAssertions.h"

#include <array>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using featuretest::PlateFixture;
using Parameters = std::array<double, CHoleFeature::kParameterCount>;

constexpr double kPi = std::numbers::pi;
// 118 degrees in radians, about 2.0595; the solid-cutting cases use it for drill tips and for
// counterdrill cones alike.
const double kDrill = 118.0 * kPi / 180.0;

// Copies the C array that GetHostParameters fills into a std::array, so that one EXPECT_EQ
// compares all slots by exact equality, the unused ones included.
Parameters HostParameters(const CHoleFeature& hole) {
    // The array starts uninitialised, so the comparison in the tests relies on GetHostParameters
    // writing each slot, also those its kind has no value for.
    double values[CHoleFeature::kParameterCount];
    hole.GetHostParameters(values);
    Parameters result;
    for (int i = 0; i < CHoleFeature::kParameterCount; ++i) result[static_cast<std::size_t>(i)] = values[i];
    return result;
}

/// The leading values, -1 after them.
Parameters Leading(std::initializer_list<double> values) {
    // Leading({0.01, 0.02}) gives 0.01, 0.02 and then -1 in each remaining slot. The index is not
    // checked against the size, so a list must not be longer than kParameterCount; the longest one
    // here has six values.
    Parameters result;
    result.fill(-1.0);
    std::size_t i = 0;
    for (double v : values) result[i++] = v;
    return result;
}

/// One hole of each kind with distinct values, and the array the host is to receive.
struct KindCase {
    const char* name;
    int kind;
    // Returns a new hole at each call and leaves its ownership to the caller. It takes the
    // document as an argument because the table is built apart from the fixture.
    std::function<CHoleFeature*(KVDocument*)> make;
    Parameters expected;
};

// Within a case no two values are equal, so two values that change places in the array make the
// exact comparison fail. The setters run in varying orders, which must not affect where a value
// ends up.
std::vector<KindCase> KindCases() {
    return {
        {"simple", HoleSimple,
         [](KVDocument* d) {
             auto* h = new CSimpleHole(nullptr, d);
             h->SetDiameter(0.01), h->SetDepth(0.02);
             return h;
         },
         Leading({0.01, 0.02})},
        {"tapered: far-end diameter first, entry third", HoleTapered,
         [](KVDocument* d) {
             // The setters name the entry SetDiameter and the far end SetSecondDiameter, but the
             // array turns them round: 0.008 goes to slot 0 and 0.012 to slot 2, with the depth
             // between them.
             auto* h = new CTaperedHole(nullptr, d);
             h->SetDepth(0.02), h->SetDiameter(0.012), h->SetSecondDiameter(0.008);
             return h;
         },
         Leading({0.008, 0.02, 0.012})},
        {"counterbored", HoleCounterBored,
         [](KVDocument* d) {
             auto* h = new CCounterBoredHole(nullptr, d);
             h->SetDiameter(0.010), h->SetDepth(0.020), h->SetCounterboreDiameter(0.016), h->SetCounterboreDepth(0.005);
             return h;
         },
         Leading({0.010, 0.020, 0.016, 0.005})},
        {"countersunk: angle before diameter", HoleCounterSunk,
         [](KVDocument* d) {
             // 1.5708 is 90 degrees in radians. It belongs in slot 2 and the countersink diameter
             // 0.010 in slot 3; the drilled variant further down has these two the other way
             // round.
             auto* h = new CCounterSunkHole(nullptr, d);
             h->SetDiameter(0.005), h->SetDepth(0.012), h->SetCountersinkDiameter(0.010), h->SetCountersinkAngle(1.5708);
             return h;
         },
         Leading({0.005, 0.012, 1.5708, 0.010})},
        {"counterdrilled", HoleCounterDrilled,
         [](KVDocument* d) {
             auto* h = new CCounterDrilledHole(nullptr, d);
             h->SetDiameter(0.005), h->SetDepth(0.012), h->SetCounterdrillDiameter(0.009);
             h->SetCounterdrillDepth(0.003), h->SetCounterdrillAngle(2.0);
             return h;
         },
         Leading({0.005, 0.012, 0.009, 0.003, 2.0})},
        {"simple drilled", HoleSimpleDrilled,
         [](KVDocument* d) {
             auto* h = new CSimpleDrilledHole(nullptr, d);
             h->SetDiameter(0.006), h->SetDepth(0.011), h->SetDrillAngle(2.0944);
             return h;
         },
         Leading({0.006, 0.011, 2.0944})},
        {"tapered drilled", HoleTaperedDrilled,
         [](KVDocument* d) {
             // As in the plain tapered hole, the far-end diameter 0.007 leads and the entry
             // diameter 0.009 comes third; the drill angle is added behind them.
             auto* h = new CTaperedDrillHole(nullptr, d);
             h->SetDepth(0.015), h->SetDiameter(0.009), h->SetSecondDiameter(0.007), h->SetDrillAngle(2.1);
             return h;
         },
         Leading({0.007, 0.015, 0.009, 2.1})},
        {"counterbored drilled", HoleCounterBoredDrilled,
         [](KVDocument* d) {
             auto* h = new CCBoredDrilledHole(nullptr, d);
             h->SetDepth(0.014), h->SetDiameter(0.004), h->SetCounterboreDepth(0.002);
             h->SetCounterboreDiameter(0.008), h->SetDrillAngle(2.05);
             return h;
         },
         Leading({0.004, 0.014, 0.008, 0.002, 2.05})},
        {"countersunk drilled: diameter before angle", HoleCounterSunkDrilled,
         [](KVDocument* d) {
             // Slot 2 holds the countersink diameter 0.010 and slot 3 its angle 1.5708, the
             // reverse of the kind without a drill tip, so the two cannot share one layout.
             auto* h = new CCSunkDrilledHole(nullptr, d);
             h->SetDiameter(0.005), h->SetDepth(0.012), h->SetCountersinkDiameter(0.010), h->SetCountersinkAngle(1.5708);
             h->SetDrillAngle(2.0944);
             return h;
         },
         Leading({0.005, 0.012, 0.010, 1.5708, 2.0944})},
        {"counterdrilled drilled: drill angle before counterdrill angle", HoleCounterDrillDrilled,
         [](KVDocument* d) {
             // This kind fills six slots. The two angles differ, 2.08 for the drill tip in slot 4
             // and 1.9 for the counterdrill in slot 5, so that an exchange of them shows.
             auto* h = new CCtrDrillDrilledHole(nullptr, d);
             h->SetDepth(0.013), h->SetDiameter(0.003), h->SetCounterdrillAngle(1.9), h->SetCounterdrillDepth(0.0025);
             h->SetCounterdrillDiameter(0.007), h->SetDrillAngle(2.08);
             return h;
         },
         Leading({0.003, 0.013, 0.007, 0.0025, 2.08, 1.9})},
    };
}

// Adds to the plate fixture the steps a hole needs before creation, a way to start again with an
// uncut plate inside one test, and a face count of the result.
class HoleFeature : public PlateFixture {
protected:
    /// The hole created as the map pass creates it: in the list and the current feature.
    int Create(CHoleFeature* hole) {
        // The tests do not delete a hole once it has gone through here, because the document's
        // list holds the pointer from now on. A hole on the stack or in a unique_ptr must
        // therefore not be passed in.
        document->GetFeatureList().AddTail(hole);
        document->SetCurrentFeature(hole);
        return hole->CreateInModeller();
    }
    /// A hole at the centre of the plate's top face, running down.
    static void PlaceAtTopCentre(CHoleFeature& hole) {
        hole.SetEntryPosition(FRPosition(kLength / 2, kWidth / 2, kThickness));
        hole.m_Direction = -FRZAxis;
    }
    /// The plain plate again, in a new session.
    void SetUpFresh() {
        // Teardown, release of the model pointer, closing and set-up run in this order: the old
        // session is gone before SetUp makes a document of the same name. Holes for the new
        // session have to be made after this call, with the document it leaves in the fixture.
        PlateFixture::TearDown();
        model.Release();
        // ASSERT_TRUE returns from the function it stands in, which is why this helper has to be
        // void and why SetUp is not reached when the close fails.
        ASSERT_TRUE(host.CloseDocument(L"plate"));
        PlateFixture::SetUp();
    }
    // Complements the volume: two different holes can remove equal volumes, but a missing cone or
    // floor also changes the number of faces.
    int BodyFaceCount() {
        MODENT_LIST faces;
        PartBody().all_faces(faces);
        return faces.num_ents();
    }
};

// Nothing is created in the host here; the test reads back what the setters stored, first from the
// hole and then from its clone.
TEST_F(HoleFeature, EachKindPutsItsValuesInItsPlacesAndClonesKeepThem) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        // The hole never enters the document's feature list, so the unique_ptr can own it.
        std::unique_ptr<CHoleFeature> hole(c.make(document));
        // Three different coordinates, and a direction that is not the usual downward one, show a
        // clone that mixes up components or falls back to a default.
        hole->SetEntryPosition(FRPosition(0.01, 0.02, 0.03));
        hole->m_Direction = FRUnitVector(0, 1, 0);
        EXPECT_EQ(hole->GetKind(), c.kind);
        // Exact equality is right because the values are stored and handed on without arithmetic;
        // a tolerance would hide an unwanted conversion.
        EXPECT_EQ(HostParameters(*hole), c.expected);
        // Starts at 0 so that the expected 1 must have been written by GetSelfCreate.
        int self = 0;
        hole->GetSelfCreate(self);
        EXPECT_EQ(self, 1) << "a hole creates itself";

        CFeature* raw = nullptr;
        // Clone returns 1 on success and passes a new object out through the pointer, which the
        // caller then owns.
        ASSERT_EQ(hole->Clone(raw), 1);
        std::unique_ptr<CFeature> clone(raw);
        // The cast gives a second, non-owning view of the object; the unique_ptr above stays the
        // owner.
        auto* copy = dynamic_cast<CHoleFeature*>(clone.get());
        ASSERT_NE(copy, nullptr);
        // The cast above would also accept another hole class. Comparing the dynamic types
        // requires the clone to be of exactly the class it was made from.
        EXPECT_EQ(typeid(*copy), typeid(*hole));
        EXPECT_EQ(HostParameters(*copy), c.expected);
        EXPECT_EQ(copy->GetHoleDepth(), hole->GetHoleDepth());
        EXPECT_TRUE(copy->GetEntryPosition() == hole->GetEntryPosition());
        EXPECT_TRUE(copy->m_Direction == hole->m_Direction);
    }
}

// Each case runs twice on a fresh plate, once with the hole itself and once with a clone, and both
// results are measured against a solid built directly with the kernel.
TEST_F(HoleFeature, EachKindCutsTheSolidItsValuesDescribe) {
    // A radius: the hole setters take diameters and the fixture functions take radii, so a
    // counterbore diameter of 0.012 appears in the expected solid as 0.006.
    const double r = 0.004;
    struct Case {
        const char* name;
        std::function<CHoleFeature*(KVDocument*)> make;
        kernel::Shape expected;
    };
    // The lambdas capture r by reference, which holds because the table and its use stay within
    // this function.
    const Case cases[] = {
        {"simple, blind",
         [&](KVDocument* d) {
             auto* h = new CSimpleHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(0.006);
             return h;
         },
         testsupport::plateWithBlindHole(kLength, kWidth, kThickness, r, 0.006)},
        {"simple, the plate's thickness deep",
         [&](KVDocument* d) {
             // With the depth equal to the thickness the hole must leave no floor, so the expected
             // solid is the one with a through hole.
             auto* h = new CSimpleHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(kThickness);
             return h;
         },
         testsupport::plateWithThroughHole(kLength, kWidth, kThickness, r)},
        {"counterbored",
         [&](KVDocument* d) {
             auto* h = new CCounterBoredHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(kThickness), h->SetCounterboreDiameter(0.012);
             h->SetCounterboreDepth(0.003);
             return h;
         },
         testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, r, 0.006, 0.003)},
        {"countersunk",
         [&](KVDocument* d) {
             // Taken as the full cone angle, 90 degrees means the radius shrinks as fast as the
             // depth grows: from 0.007 at the face to 0.004 the cone is 0.003 deep.
             auto* h = new CCounterSunkHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(kThickness), h->SetCountersinkDiameter(0.014);
             h->SetCountersinkAngle(kPi / 2);
             return h;
         },
         testsupport::plateWithCountersunkHole(kLength, kWidth, kThickness, r, 0.007, kPi / 2)},
        {"drilled",
         [&](KVDocument* d) {
             // The fixture call is given no drill angle, so the volumes agree only if the 118
             // degrees set here match the tip it builds.
             auto* h = new CSimpleDrilledHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(0.006), h->SetDrillAngle(kDrill);
             return h;
         },
         testsupport::plateWithDrilledHole(kLength, kWidth, kThickness, r, 0.006)},
        {"tapered",
         [&](KVDocument* d) {
             // Entry diameter 0.010 and far-end diameter 0.006 become the radii 0.005 and 0.003 in
             // the expected solid; exchanged, they would widen the hole downwards at an unchanged
             // volume.
             auto* h = new CTaperedHole(nullptr, d);
             h->SetDiameter(0.010), h->SetSecondDiameter(0.006), h->SetDepth(kThickness);
             return h;
         },
         testsupport::plateWithTaperedHole(kLength, kWidth, kThickness, 0.005, 0.003)},
        {"counterdrilled",
         [&](KVDocument* d) {
             auto* h = new CCounterDrilledHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(kThickness), h->SetCounterdrillDiameter(0.012);
             h->SetCounterdrillDepth(0.003), h->SetCounterdrillAngle(kDrill);
             return h;
         },
         testsupport::plateWithCounterdrilledHole(kLength, kWidth, kThickness, r, 0.006, 0.003)},
        {"counterbored drilled",
         [&](KVDocument* d) {
             auto* h = new CCBoredDrilledHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(0.007), h->SetCounterboreDiameter(0.012);
             h->SetCounterboreDepth(0.003), h->SetDrillAngle(kDrill);
             return h;
         },
         testsupport::plateWithDrilledCounterboredHole(kLength, kWidth, kThickness, r, 0.007, 0.006, 0.003)},
        {"countersunk drilled",
         [&](KVDocument* d) {
             // The two values 0.007 in the expected solid mean different things: the first is the
             // hole's depth, the second half of the countersink diameter 0.014.
             auto* h = new CCSunkDrilledHole(nullptr, d);
             h->SetDiameter(2 * r), h->SetDepth(0.007), h->SetCountersinkDiameter(0.014);
             h->SetCountersinkAngle(kPi / 2), h->SetDrillAngle(kDrill);
             return h;
         },
         testsupport::plateWithDrilledCountersunkHole(kLength, kWidth, kThickness, r, 0.007, 0.007, kPi / 2)},
        {"counterdrilled drilled",
         [&](KVDocument* d) {
             auto* h = new CCtrDrillDrilledHole(nullptr, d);
             // Both angles are the same here, so this case cannot tell them apart; their order in
             // the array is checked by the first test with 2.08 and 1.9.
             h->SetDiameter(2 * r), h->SetDepth(0.007), h->SetCounterdrillDiameter(0.012);
             h->SetCounterdrillDepth(0.002), h->SetCounterdrillAngle(kDrill), h->SetDrillAngle(kDrill);
             return h;
         },
         testsupport::plateWithDrilledCounterdrilledHole(kLength, kWidth, kThickness, r, 0.007, 0.006, 0.002)},
        {"tapered drilled",
         [&](KVDocument* d) {
             auto* h = new CTaperedDrillHole(nullptr, d);
             h->SetDiameter(0.010), h->SetSecondDiameter(0.006), h->SetDepth(0.007), h->SetDrillAngle(kDrill);
             return h;
         },
         testsupport::plateWithDrilledTaperedHole(kLength, kWidth, kThickness, 0.005, 0.003, 0.007)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an uncut plate, since the expected solids have one hole each and all
        // holes go to the same place.
        SetUpFresh();
        auto* hole = c.make(document);
        PlaceAtTopCentre(*hole);
        const LONG before = FeatureCount();
        ASSERT_EQ(Create(hole), 1);
        EXPECT_EQ(document->m_nErrorCode, 0);
        // One hole is one host feature: a helper sketch or plane left in the history would raise
        // the count further.
        EXPECT_EQ(FeatureCount(), before + 1);
        EXPECT_EQ(std::wstring(hole->GetName().GetString()), LastFeatureName());
        {
            IFeature* raw = nullptr;
            ASSERT_EQ(document->GetLastFeature(raw), 1);
            CComPtr<IFeature> last;
            // Attach takes over the reference that GetLastFeature handed out without adding
            // another, so the smart pointer releases it once at the end of the block.
            last.Attach(raw);
            CComBSTR type;
            last->GetTypeName(&type);
            EXPECT_EQ(type.ToWString(),
                      std::wstring(hole->GetKind() == HoleSimple ? hostapi::kTypeSimpleHole : hostapi::kTypeHoleWizard))
                << "a plain hole is the host's simple hole, the others its wizard hole";
        }
        // The kernel returns a result that may hold an error, so it is tested before the value is
        // read, here and again for the clone.
        auto expected = kernel::preciseVolume(c.expected);
        ASSERT_TRUE(expected.ok());
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), *expected, 1e-6));
        EXPECT_EQ(PartBody().check(), 1);
        // Checks the form besides the size: a blind hole, for instance, adds a wall and a floor to
        // the faces of the plate.
        EXPECT_EQ(BodyFaceCount(), static_cast<int>(kernel::facesOf(c.expected).size()));

        // A clone of the same hole, created in a fresh session, cuts the same solid.
        SetUpFresh();
        // The original stays out of the document and under the unique_ptr; the clone alone is
        // handed to Create.
        std::unique_ptr<CHoleFeature> original(c.make(document));
        PlaceAtTopCentre(*original);
        CFeature* raw = nullptr;
        ASSERT_EQ(original->Clone(raw), 1);
        // The original is destroyed before the clone is used, so the clone must hold its data
        // itself and not refer back to the source.
        original.reset();
        auto* clone = dynamic_cast<CHoleFeature*>(raw);
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(Create(clone), 1);
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), *expected, 1e-6)) << "the clone";
        EXPECT_EQ(PartBody().check(), 1);
    }
}

// Runs the same impossible hole under both settings of the document's switch. The switch decides
// what is reported, not what is built: the plate must be unchanged in both rounds.
TEST_F(HoleFeature, HoleTheHostRefusesIsReportedAndLeavesThePartAsItWas) {
    for (int allowFailed : {0, 1}) {
        SCOPED_TRACE(allowFailed);
        // The switch is a static of KVDocument, not a property of this plate's document, so each
        // round sets it explicitly.
        KVDocument::m_bAllowFailedFeatureCreation = allowFailed;
        auto* hole = new CSimpleHole(nullptr, document);
        hole->SetDepth(0.005);  // no diameter: no hole the host can cut
        PlaceAtTopCentre(*hole);
        const LONG before = FeatureCount();
        const double volume = Volume();
        // Cleared so that a code left by the previous round or by the set-up cannot be taken for
        // the result of this creation.
        document->m_nErrorCode = 0;
        // With the switch at 0 the call returns 0 and leaves error 1004; with 1 the same refusal
        // returns 1 and leaves the code at 0.
        EXPECT_EQ(Create(hole), allowFailed);
        EXPECT_EQ(document->m_nErrorCode, allowFailed == 1 ? 0 : 1004);
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_DOUBLE_EQ(Volume(), volume);
    }
}

TEST_F(HoleFeature, HoleWithNowhereToGoCreatesNothing) {
    // Outside the plate the ray meets no face; without a document there is no host to ask.
    auto* outside = new CCounterBoredHole(nullptr, document);
    // All four values describe a hole that could be cut, so the refusal comes from the position
    // alone.
    outside->SetDiameter(0.004), outside->SetDepth(0.005), outside->SetCounterboreDiameter(0.008);
    outside->SetCounterboreDepth(0.001);
    outside->SetEntryPosition(FRPosition(0.5, 0.5, kThickness));
    outside->m_Direction = -FRZAxis;
    const LONG before = FeatureCount();
    EXPECT_EQ(Create(outside), 0);
    EXPECT_EQ(FeatureCount(), before);

    // Lives on the stack and has no document, so it is created directly; Create would put its
    // address into the document's list.
    CSimpleHole orphan(nullptr, nullptr);
    orphan.SetDiameter(0.004), orphan.SetDepth(0.005);
    PlaceAtTopCentre(orphan);
    EXPECT_EQ(orphan.CreateInModeller(), 0);
    EXPECT_EQ(FeatureCount(), before);
}

}  // namespace
