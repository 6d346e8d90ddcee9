// Hole objects from the faces of one hole on real plates: each shape gives an object of its own
// kind, placed at the opening along the opening face's normal, with its values counted from
// there; the entry found by face deletion; and the faces that give no hole.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "modeler/AttributeMarkers.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/CIfrCBoredDrilledHole.h"
#include "recognition/holes/CIfrCDrilledDrilledHole.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrCounterDrilledHole.h"
#include "recognition/holes/CIfrCounterSunkDrillHole.h"
#include "recognition/holes/CIfrCounterSunkHole.h"
#include "recognition/holes/CIfrSimpleDrilledHole.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrTaperDrilledHole.h"
#include "recognition/holes/CIfrTaperedHole.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/holes/HoleObjectsFromFaces.h"
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/HoleFixtures.h"

#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using automatictest::AutomaticFixture;
using testsupport::HoleProfilePoint;

constexpr double kPi = 3.1415926535898;
constexpr double kSide = 0.04;
constexpr double kThickness = 0.02;
constexpr double kCentre = kSide / 2;
constexpr double r3 = 0.003, r4 = 0.004, r5 = 0.005;

double ConeLength(double a, double b, double angle) { return std::fabs(a - b) / std::tan(angle / 2 * kPi / 180); }
const double apex3 = ConeLength(r3, 0, 118);
const double sink = ConeLength(r5, r3, 90);
const double drill = ConeLength(r5, r3, 118);
const double kAA = 118 * kPi / 180;

using Getter = int (CIfrWizardHole::*)(double&);

struct Value {
    const char* name;
    Getter get;
    double expected;
};

struct Shape {
    const char* name;
    std::vector<HoleProfilePoint> profile;
    const std::type_info& kind;
    /// The depth the object keeps; the hole diameter is 6 mm in every shape.
    double depth;
    std::vector<Value> values;
};

std::vector<Shape> Shapes() {
    const double T = kThickness;
    const Getter boreD = &CIfrWizardHole::GetCBoreDiameter, boreT = &CIfrWizardHole::GetCBoreDepth;
    const Getter sinkD = &CIfrWizardHole::GetCSinkDiameter, sinkA = &CIfrWizardHole::GetCSinkAngle;
    const Getter drillA = &CIfrWizardHole::GetDrillAngle;
    const Getter taperCD = &CIfrWizardHole::GetTaperEntryDiameter, taperHD = &CIfrWizardHole::GetTaperHoleDiameter;
    return {
        {"blind", {{0, r3}, {0.01, r3}, {0.01, 0}}, typeid(CIfrSimpleHole), 0.01, {}},
        {"through", {{0, r3}, {T, r3}}, typeid(CIfrSimpleHole), T, {}},
        // The taper is widest at the top, where the hole is entered.
        {"tapered", {{0, r4}, {T, r3}}, typeid(CIfrTaperedHole), T, {{"CD", taperCD, 0.008}, {"HD", taperHD, 0.006}}},
        {"counterbored", {{0, r5}, {0.004, r5}, {0.004, r3}, {0.012, r3}, {0.012, 0}}, typeid(CIfrCounterBoredHole),
         0.012, {{"BD", boreD, 0.01}, {"BT", boreT, 0.004}}},
        {"countersunk", {{0, r5}, {sink, r3}, {T, r3}}, typeid(CIfrCounterSunkHole), T,
         {{"SD", sinkD, 0.01}, {"SA", sinkA, kPi / 2}}},
        {"counterdrilled", {{0, r5}, {0.004, r5}, {0.004 + drill, r3}, {T, r3}}, typeid(CIfrCounterDrilledHole), T, {}},
        {"drilled", {{0, r3}, {0.01, r3}, {0.01 + apex3, 0}}, typeid(CIfrSimpleDrilledHole), 0.01,
         {{"AA", drillA, kAA}}},
        {"taper drilled", {{0, r4}, {0.01, r3}, {0.01 + apex3, 0}}, typeid(CIfrTaperDrilledHole), 0.01,
         {{"CD", taperCD, 0.008}, {"AA", drillA, kAA}}},
        {"counterbored drilled", {{0, r5}, {0.004, r5}, {0.004, r3}, {0.012, r3}, {0.012 + apex3, 0}},
         typeid(CIfrCBoredDrilledHole), 0.012, {{"BD", boreD, 0.01}, {"BT", boreT, 0.004}, {"AA", drillA, kAA}}},
        {"countersunk drilled", {{0, r5}, {sink, r3}, {0.01, r3}, {0.01 + apex3, 0}}, typeid(CIfrCounterSunkDrillHole),
         0.01, {{"AA", drillA, kAA}}},
        {"counterdrilled drilled", {{0, r5}, {0.004, r5}, {0.004 + drill, r3}, {0.014, r3}, {0.014 + apex3, 0}},
         typeid(CIfrCDrilledDrilledHole), 0.014, {{"AA", drillA, kAA}}},
    };
}

class HoleObjectsFromFaces : public AutomaticFixture {
protected:
    void OpenHole(const std::vector<HoleProfilePoint>& profile) {
        Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, profile));
    }

    /// The faces of the hole: every face that keeps clear of the plate's sides.
    MODENT_LIST HoleFaces() const {
        MODENT_LIST all, faces;
        body.all_faces(all);
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_FACE face(all[i]);
            const FRBox box = face.get_box();
            const double margin = 1e-6;
            if (box.low().x() > margin && box.high().x() < kSide - margin && box.low().y() > margin &&
                box.high().y() < kSide - margin)
                faces.add(face);
        }
        return faces;
    }

    /// No face of the body carries the delete-faces marker.
    ::testing::AssertionResult Unmarked() const {
        MODENT_LIST all;
        body.all_faces(all);
        for (int i = 0; i < all.num_ents(); ++i)
            if (HasDelFacesMark(MOD_FACE(all[i]))) return ::testing::AssertionFailure() << "face " << i << " is marked";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(HoleObjectsFromFaces, EachShapeGivesItsKindPlacedAtTheOpeningWithItsValuesCountedFromThere) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        OpenHole(shape.profile);
        MODENT_LIST faces = HoleFaces();
        ASSERT_GT(faces.num_ents(), 0);
        const double volume = body.volume();
        // The requested kind does not matter: the profile decides.
        for (int requested : {0, 9}) {
            CIfrWizardHole* built = nullptr;
            ASSERT_EQ(BuildWizardHoleFromFaces(body, faces, built, requested), 1);
            const std::unique_ptr<CIfrWizardHole> hole(built);
            ASSERT_NE(hole, nullptr);
            EXPECT_EQ(typeid(*hole), shape.kind) << typeid(*hole).name();
            FRPosition placement;
            hole->GetPosition(placement);
            FRUnitVector direction;
            hole->GetDirection(direction);
            CHoleProfile* profile = nullptr;
            ASSERT_EQ(hole->GetHoleProfile(profile), 1);
            ASSERT_NE(profile, nullptr);
            EXPECT_TRUE(placement == profile->m_FirstAxisPoint || placement == profile->m_SecondAxisPoint)
                << "the placement is an axis point";
            // A blind hole opens at the top only; a through hole at both ends, and the first
            // axis point is tried first, except by a countersink, whose rim alone is looked at.
            const bool through = shape.profile.back().depth >= kThickness && shape.profile.back().radius > 0;
            if (!through || shape.kind == typeid(CIfrCounterSunkHole))
                EXPECT_NEAR(placement.z(), kThickness, 1e-9);
            else
                EXPECT_EQ(placement, profile->m_FirstAxisPoint);
            EXPECT_NEAR(placement.x(), kCentre, 1e-9);
            EXPECT_NEAR(placement.y(), kCentre, 1e-9);
            EXPECT_NEAR(direction.z(), placement.z() > kThickness / 2 ? 1.0 : -1.0, 1e-9) << "the opening's normal";
            MOD_BODY sheet;
            hole->GetHoleBody(sheet);
            EXPECT_TRUE(sheet.notNULL()) << "the profile's sheet";
            // The values are the top's only when the hole is entered there.
            if (placement.z() > kThickness / 2) {
                EXPECT_NEAR(hole->GetRadius(), r3, 1e-7);
                double depth = 0.0;
                hole->GetDepth(depth);
                EXPECT_NEAR(depth, shape.depth, 1e-7);
                for (const Value& v : shape.values) {
                    double value = -1.0;
                    ((*hole).*(v.get))(value);
                    EXPECT_NEAR(value, v.expected, 1e-7) << v.name;
                }
            }
        }
        EXPECT_TRUE(Unmarked());
        EXPECT_NEAR(body.volume(), volume, 1e-12) << "the body is left as it was";
    }
}

TEST_F(HoleObjectsFromFaces, ACounterboreAtTheSecondAxisPointIsCountedFromItAsAtTheFirst) {
    OpenHole({{0, r5}, {0.004, r5}, {0.004, r3}, {kThickness, r3}});
    MODENT_LIST faces = HoleFaces();
    CHoleProfile* built = nullptr;
    MOD_BODY sheet;
    ASSERT_EQ(BuildHoleProfileFromFaces(faces, built, sheet), 1);
    const std::unique_ptr<CHoleProfile> profile(built);
    // Both directions of the axis: the counterbore at the first axis point, then at the second.
    const FRPosition top(kCentre, kCentre, kThickness), bottom(kCentre, kCentre, 0);
    for (const auto& [first, second] : {std::pair{top, bottom}, std::pair{bottom, top}}) {
        SCOPED_TRACE(first.z());
        ASSERT_EQ(SetHoleProfileAxis(profile.get(), first, second), 1);
        CIfrWizardHole* made = nullptr;
        ASSERT_EQ(BuildIfrCounterBoredHole(body, faces, profile.get(), made), 1);
        const std::unique_ptr<CIfrWizardHole> hole(made);
        FRPosition placement;
        hole->GetPosition(placement);
        EXPECT_EQ(placement, first) << "both ends are planar: the first is the entry";
        double HD = 0, BD = 0, BT = 0;
        auto* bored = dynamic_cast<CIfrCounterBoredHole*>(hole.get());
        ASSERT_NE(bored, nullptr);
        bored->GetHoleDiameter(HD);
        bored->GetBoreDiameter(BD);
        bored->GetBoreDepth(BT);
        if (first == top) {
            EXPECT_NEAR(HD, 2 * r3, 1e-7);
            EXPECT_NEAR(BD, 2 * r5, 1e-7);
            EXPECT_NEAR(BT, 0.004, 1e-7);
        } else {
            // Entered from the bottom the bore lies at the far end, kThickness - 0.004 away.
            EXPECT_NEAR(HD, 2 * r5, 1e-7);
            EXPECT_NEAR(BD, 2 * r3, 1e-7);
            EXPECT_NEAR(BT, kThickness - 0.004, 1e-7);
        }
    }
}

TEST_F(HoleObjectsFromFaces, TheEntryOfABlindHoleIsItsOpenEndWhicheverAxisPointThatIs) {
    OpenHole({{0, r3}, {0.01, r3}, {0.01, 0}});
    MODENT_LIST faces = HoleFaces();
    const FRPosition top(kCentre, kCentre, kThickness), floor(kCentre, kCentre, kThickness - 0.01);
    const int cylinder[] = {2};
    const int cone[] = {3};
    for (const auto& [p1, p2] : {std::pair{top, floor}, std::pair{floor, top}}) {
        FRPosition entry(-1, -1, -1);
        FRUnitVector direction(1, 0, 0);
        ASSERT_EQ(FindHoleEntryByFaceDeletion(p1, p2, faces, body, cylinder, 1, entry, direction), 1);
        EXPECT_EQ(entry, top);
        EXPECT_NEAR(direction.z(), 1.0, 1e-12);
        EXPECT_TRUE(Unmarked());
        // Only cones are looked at: a cylinder's circles name no opening, and nothing is written.
        FRPosition untouched(-1, -1, -1);
        EXPECT_EQ(FindHoleEntryByFaceDeletion(p1, p2, faces, body, cone, 1, untouched, direction), 0);
        EXPECT_EQ(untouched, FRPosition(-1, -1, -1));
    }
}

TEST_F(HoleObjectsFromFaces, FacesThatAreNoPlainHoleGiveNoObject) {
    struct Case {
        const char* name;
        kernel::Shape part;
    };
    const Case cases[] = {
        // A cone that narrows to a flat floor has the countersunk shape but is a chamfer.
        {"chamfered floor", testsupport::plateWithFlatDrilledHole(kSide, kSide, kThickness, r4, 0.008, 0.002)},
        // Seven segments in the half-section: no kind has them.
        {"grooved", testsupport::plateWithGroovedHole(kSide, kSide, kThickness, r3, r4, 0.004)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part);
        MODENT_LIST faces = HoleFaces();
        ASSERT_GT(faces.num_ents(), 0);
        CIfrSimpleHole earlier(nullptr);
        CIfrWizardHole* hole = &earlier;
        EXPECT_EQ(BuildWizardHoleFromFaces(body, faces, hole, 3), 0);
        EXPECT_EQ(hole, nullptr);
        EXPECT_TRUE(Unmarked());
    }
    MODENT_LIST none;
    CIfrWizardHole* hole = nullptr;
    EXPECT_EQ(BuildWizardHoleFromFaces(body, none, hole, 0), 0);
    EXPECT_EQ(hole, nullptr);
}

}  // namespace
