// Whether picked fillets or chamfers may become one: equal sizes, one chain pick, and faces that
// re-chain into one chain where they touch, on a real body.
#include "core/tests/AppCoreTestSupport.h"

#include "features/ChamfilEdgePoint.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/combination/ChamfilCombination.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "tests/support/Fixtures.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/// An interactive feature that owns the given recognised objects.
std::unique_ptr<CInteractiveFeature> Holding(std::vector<CIfrFeature*> objects) {
    // The list stores bare pointers, so an object given to one holder must not be given to another
    // or deleted by the test. Each test therefore makes a new fillet or chamfer for each holder.
    auto feature = std::make_unique<CInteractiveFeature>(nullptr);
    for (CIfrFeature* object : objects) feature->GetFeatureList().AddTail(object);
    return feature;
}

/// A constant fillet on one edge point, with that point as its chain.
IfrCflFilletFeature* Fillet(double radius, unsigned char pick) {
    AFR_Lin_List points;
    points.push(new ChamfilEdgePoint{FRPosition(0.01, 0.0, 0.0), 0});
    return new IfrCflFilletFeature(points, radius, pick, nullptr);
}

// One edge point is made per radius, 0.01 apart along x, so the points and the radii have the same
// count. The pick is fixed at 1 to match the seed's, which leaves the radii alone to decide the
// result.
IfrCflFilletFeature* VariableFillet(std::vector<double> radii) {
    AFR_Lin_List points;
    for (std::size_t i = 0; i < radii.size(); ++i)
        points.push(new ChamfilEdgePoint{FRPosition(0.01 * static_cast<double>(i), 0.0, 0.0), 0});
    return new IfrCflFilletFeature(points, radii, 1);
}

// The chain point here is a plain FRPosition, where the fillets use a ChamfilEdgePoint. Distance,
// angle and type are the three values that the chamfer cases vary one at a time.
CIfrCflChamferFeature* Chamfer(double distance, double angle, int type) {
    AFR_Lin_List points;
    points.push(new FRPosition(0.01, 0.0, 0.0));
    return new CIfrCflChamferFeature(points, distance, angle, type, FRPosition(), nullptr, 0);
}

// Each case differs from the seed in one property, so a refusal can be traced to it. The seed
// stands in the selection as well as being the reference, and the cases expecting 1 show that it
// passes the comparison with itself.
TEST(ChamfilCombination, FilletsCombineOnlyWithTheFirstOnesRadiusAndPick) {
    struct Case {
        const char* name;
        std::vector<CIfrFeature*> member;
        int combinable;
    };
    std::vector<Case> cases;
    cases.push_back({"the same radius and pick", {Fillet(0.005, 1)}, 1});
    cases.push_back({"another radius", {Fillet(0.006, 1)}, 0});
    cases.push_back({"another chain pick", {Fillet(0.005, 0)}, 0});
    // The middle radius is 0.00005 away from the seed's 0.005 and is accepted, while the 0.0002 of
    // the next case is refused. The two cases bracket the tolerance, and they show that the inner
    // radii of the list are compared and not only its ends.
    cases.push_back({"a radius list within the tolerance", {VariableFillet({0.005, 0.00505, 0.005})}, 1});
    cases.push_back({"a radius list 2e-4 off", {VariableFillet({0.005, 0.0052, 0.005})}, 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto seed = Holding({Fillet(0.005, 1)});
        auto member = Holding(c.member);
        CObList selected;
        selected.AddTail(seed.get());
        selected.AddTail(member.get());
        EXPECT_EQ(ValidateFilletCombination(selected, seed.get()), c.combinable);
    }
}

// The same selection is used for each reference, and the last check accepts it. The three zeros
// before it therefore come from the reference alone: one without chains, one holding a chamfer and
// a null one.
TEST(ChamfilCombination, TheFilletReferenceMustCarryAFilletWithChains) {
    AFR_Lin_List none;
    // Radius and pick equal those of the good fillet, so the empty chain list is the only thing
    // that can cause the refusal.
    auto chainless = Holding({new IfrCflFilletFeature(none, 0.005, 1, nullptr)});
    auto chamfer = Holding({Chamfer(0.004, 0.7853981633, 0)});
    auto fillet = Holding({Fillet(0.005, 1)});
    CObList selected;
    selected.AddTail(fillet.get());
    EXPECT_EQ(ValidateFilletCombination(selected, chainless.get()), 0);
    EXPECT_EQ(ValidateFilletCombination(selected, chamfer.get()), 0);
    EXPECT_EQ(ValidateFilletCombination(selected, nullptr), 0);
    EXPECT_EQ(ValidateFilletCombination(selected, fillet.get()), 1);
}

// The reference is not put into the selection here; only the member is compared with it. A
// reference may hold several chamfers or none, hence the list in each case.
TEST(ChamfilCombination, ChamfersCombineWithTheReferencesLastChamferOrTheDefault) {
    const double quarter = 0.7853981633;
    struct Case {
        const char* name;
        std::vector<CIfrFeature*> reference;
        CIfrFeature* member;
        int combinable;
    };
    std::vector<Case> cases;
    cases.push_back({"equal sizes", {Chamfer(0.004, quarter, 0)}, Chamfer(0.004, quarter, 0), 1});
    // The two chamfers of the reference differ in distance, angle and type. The member equals the
    // second, so a comparison with the first would give 0 instead of 1.
    cases.push_back({"the last chamfer of the reference wins", {Chamfer(0.002, quarter, 0), Chamfer(0.004, 0.5, 1)},
                     Chamfer(0.004, 0.5, 1), 1});
    cases.push_back({"another type", {Chamfer(0.004, quarter, 0)}, Chamfer(0.004, quarter, 1), 0});
    cases.push_back({"a distance off by the tolerance", {Chamfer(0.004, quarter, 0)}, Chamfer(0.0041, quarter, 0), 0});
    cases.push_back({"another angle", {Chamfer(0.004, quarter, 0)}, Chamfer(0.004, 0.6, 0), 0});
    // With an empty reference the member is compared with distance 0, the quarter angle and type
    // 0. This member has just these values and passes; the next one, with distance 0.004, does
    // not.
    cases.push_back({"no chamfer in the reference: the default sizes", {}, Chamfer(0.0, quarter, 0), 1});
    cases.push_back({"no chamfer in the reference, a real one", {}, Chamfer(0.004, quarter, 0), 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reference = Holding(c.reference);
        auto member = Holding({c.member});
        CObList selected;
        selected.AddTail(member.get());
        EXPECT_EQ(ValidateChamferCombination(selected, reference.get()), c.combinable);
    }
    // A first entry that is no interactive feature stops the checks with a yes.
    auto reference = Holding({Chamfer(0.004, quarter, 0)});
    // Its distance and type both differ from the reference's, so it would be refused if the walk
    // reached it. The expected 1 shows that the walk ended at the loose chamfer in front of it.
    auto other = Holding({Chamfer(0.009, quarter, 1)});
    // This chamfer is handed to no holder, because the list must begin with the bare object. The
    // test deletes it itself at the end.
    CIfrCflChamferFeature* loose = Chamfer(0.009, quarter, 1);
    CObList selected;
    selected.AddTail(loose);
    selected.AddTail(other.get());
    EXPECT_EQ(ValidateChamferCombination(selected, reference.get()), 1);
    // The null reference is refused although the first entry would otherwise end the checks with a
    // yes, so the reference is tested before the entries.
    EXPECT_EQ(ValidateChamferCombination(selected, nullptr), 0);
    delete loose;
}

// Opens a block with rounded edges as a real part and keeps its body together with the round faces
// found on it, from which the test forms its groups.
class ChamfilFaceGroups : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::blockWithCornerRoundsAndOneApart(0.1, 0.06, 0.04, 0.005), L"Rounds")
                        .ok());
        CComPtr<IModelDoc> model = m_host.ActiveDocument();
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> body;
        ASSERT_TRUE(part && part->GetBody(&body) == S_OK && body);
        m_body = MOD_BODY(static_cast<IUnknown*>(body.p));
        MODENT_LIST faces;
        m_body.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            // The sides of the block are planes, so the surface type is enough to tell the rounds
            // from them.
            if (face.surf_type() != MIL_PLANE) m_rounds.push_back(face);
        }
    }

    AFRList<IFace*> Listed(std::vector<MOD_FACE> faces) {
        AFRList<IFace*> list;
        for (const MOD_FACE& face : faces) list.add(static_cast<IFace*>(face.data()));
        return list;
    }

    MOD_BODY m_body;
    std::vector<MOD_FACE> m_rounds;
};

// The groups are found by adjacency and not by index, so the test does not depend on the order in
// which the body lists its faces.
TEST_F(ChamfilFaceGroups, TouchingRoundsReChainIntoOneAndApartTheyAreNeverTried) {
    // Two rounds meeting in a mitre, and one apart from them.
    ASSERT_GE(m_rounds.size(), 3u);
    // The face itself comes first in the result, followed by the other rounds adjacent to it. A
    // result of size 1 therefore means a round that touches no other.
    const auto touchingOf = [&](const MOD_FACE& face) {
        MODENT_LIST adjacent;
        face.get_adjacent_faces(adjacent, nullptr, nullptr);
        std::vector<MOD_FACE> touching{face};
        for (const MOD_FACE& other : m_rounds)
            for (int j = 0; j < adjacent.num_ents(); ++j)
                if (other != face && MOD_FACE(adjacent[j]) == other) touching.push_back(other);
        return touching;
    };
    // The front round is only a starting value and may be the one that stands apart. The loop
    // replaces it with a round that has a touching neighbour; either round of the mitre gives the
    // same group.
    MOD_FACE first = m_rounds.front();
    for (const MOD_FACE& face : m_rounds)
        if (touchingOf(face).size() > 1) first = face;
    const std::vector<MOD_FACE> touching = touchingOf(first);
    // This group has the chosen round and those that do not touch it. With three rounds of which
    // two meet, touching has two entries and apart has two: the chosen one and the lone one.
    std::vector<MOD_FACE> apart{first};
    for (const MOD_FACE& face : m_rounds)
        if (std::find(touching.begin(), touching.end(), face) == touching.end()) apart.push_back(face);
    ASSERT_GE(touching.size(), 2u);
    // The later use of apart[1] needs two entries, so the test has to stop here if there are
    // fewer.
    ASSERT_GE(apart.size(), 2u);
    EXPECT_EQ(CountChainsOfFaces(Listed(touching), m_body), 1);
    EXPECT_EQ(FindUnchainableFaceGroup(Listed(touching), m_body), 0);
    // The lone round in this list does not make the call report a group: the touching ones
    // re-chain, and the lone one is not tried.
    EXPECT_EQ(FindUnchainableFaceGroup(Listed(m_rounds), m_body), 0);
    // A round alone is never looked at, whatever the body.
    EXPECT_EQ(FindUnchainableFaceGroup(Listed({first}), MOD_BODY()), 0);
    EXPECT_EQ(CountChainsOfFaces(Listed(touching), MOD_BODY()), 0) << "no body, no chain";
    // Without a body even touching rounds give no chain, as the line above shows. A result of 0
    // here therefore means that rounds standing apart were not tried at all.
    EXPECT_EQ(FindUnchainableFaceGroup(Listed({apart[0], apart[1]}), MOD_BODY()), 0);
    EXPECT_EQ(m_body.check(), 1) << "the body itself is left as it was";
}

} // namespace
