// Face-set templates on real solids opened in the host stand-in: the faces of one of eight
// turned pockets found again at the others, and of one hole of a row at the others, with the
// keyed face and edge carried to each place; a part without the feature's like, and the calls
// the engine refuses.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/PatternFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Makes a template from chosen faces of one body, has the engine look for their like in a target
// body, and checks how many places are found and which entities the keys lead to there. Templates
// and matches gather in the fixture's lists: Template adds to the one, UdfRecognizeFeatures reads
// it and fills the other. All of this needs an open session, which the fixture opens before each
// test and ends after it. A target that is a copy of the whole part yields the template's own
// place as well.
constexpr double kPi = 3.14159265358979323846;

class FaceSets : public modelertest::PartFixture {
protected:
    void SetUp() override { ASSERT_TRUE(UdfInitializeSession().ok()); }
    void TearDown() override {
        // Matches, templates and the target are let go while the session is still open; the part
        // itself is closed last.
        UdfDeleteFeatures(matches);
        UdfDeleteTemplates(templates);
        target = MOD_BODY();
        UdfTerminateSession();
        PartFixture::TearDown();
    }
    /// A template of the faces with the keyed entities; true when the engine made it.
    bool Template(const std::vector<MOD_FACE>& faces, const std::vector<std::pair<long long, IEntity*>>& keyed) {
        AFRList<IFace*> list;
        for (const MOD_FACE& face : faces) list.add(static_cast<IFace*>(face.data()));
        UdfEntityMap map;
        for (const auto& [key, entity] : keyed) map.MakePair(key, entity);
        UdfFacesetTemplateOptions options;
        options.SetRelaxAngle(0);
        options.SetRelaxBase(1);
        UdfFacesetTemplate* made = nullptr;
        // A refused template never enters the list, so later recognition and the clean-up see only
        // those the engine made.
        if (!UdfCreateFeatureTemplate(UdfFacesetTemplateData(body.data(), list, "1", options, map), made).ok())
            return false;
        templates.push(made);
        return made != nullptr;
    }

    MOD_BODY target;
    AFRList<UdfFacesetTemplate*> templates;
    AFRList<UdfFacesetFeature*> matches;
};

// The smart pointer gives up its reference on return, so the result is borrowed: the face or edge
// it came from must outlive its use. An object without the interface gives null.
IEntity* EntityOf(IUnknown* object) {
    CComQIPtr<IEntity> entity(object);
    return entity.p;
}

TEST_F(FaceSets, TheFacesOfATurnedPocketAreFoundAtTheOthersWithTheirKeyedEntities) {
    Open(testsupport::plateWithPocketCircle(0.12, 0.12, 0.02, 0.012, 0.006, 0.004, 8, 0.04));
    // The pocket on the +x side: its floor and its four walls.
    const MOD_FACE floor = modelertest::FaceWhere(body, [](const MOD_FACE& f) {
        const FRPosition p = f.getPointOnFace();
        // The floor lies at 0.02 - 0.004 = 0.016. This pocket's centre is at x = 0.06 + 0.04 = 0.1
        // and its nearest neighbours' at about 0.088, so the bound of 0.09 falls between them.
        return f.planar_normal() % FRZAxis > 1.0 - 1e-9 && std::fabs(p.z() - 0.016) < 1e-9 && p.x() > 0.09;
    });
    ASSERT_TRUE(floor.notNULL());
    std::vector<MOD_FACE> pocket{floor};
    MODENT_LIST around;
    floor.get_adjacent_faces(around, nullptr, nullptr);
    for (int i = 0; i < around.num_ents(); ++i) pocket.emplace_back(static_cast<IUnknown*>(around[i]));
    // The floor and the four walls next to it; another count would mean that the template is not
    // one whole pocket.
    ASSERT_EQ(pocket.size(), 5u);
    MODENT_LIST floorEdges;
    floor.all_edges(floorEdges);
    const MOD_EDGE rim(static_cast<IUnknown*>(floorEdges[0]));
    // The keys are the test's own numbers; each match is asked for its counterparts under the same
    // ones.
    ASSERT_TRUE(Template(pocket, {{1, EntityOf(floor.data())}, {2, EntityOf(rim.data())}}));
    EXPECT_TRUE(UdfSortTemplates(templates).ok());

    // The target: the part without that pocket.
    target = body.copy();
    IfrExtrusionFeature filled;
    const MOD_FACE targetFloor = modelertest::FaceWhere(target, [](const MOD_FACE& f) {
        const FRPosition p = f.getPointOnFace();
        return f.planar_normal() % FRZAxis > 1.0 - 1e-9 && std::fabs(p.z() - 0.016) < 1e-9 && p.x() > 0.09;
    });
    // The pocket is extruded from its floor as a depression and then suppressed in the target,
    // which leaves seven of the eight. The floor had to be looked up again because a copy has
    // faces of its own.
    ASSERT_TRUE(ExtrudeFromFace(static_cast<IFace*>(targetFloor.data()), VOLUME_DEPRESSION, &filled,
                                IfrExtrusionControls())
                    .ok());
    ASSERT_TRUE(SuppressIfrExtrusionFeature(target.data(), &filled, VOLUME_DEPRESSION).ok());

    ASSERT_TRUE(UdfRecognizeFeatures(target.data(), templates, matches).ok());
    ASSERT_EQ(matches.num_entry(), 7) << "the seven other pockets";
    std::vector<double> angles;
    for (int i = 0; i < matches.num_entry(); ++i) {
        UdfFacesetFeature* match = matches[i];
        ASSERT_NE(match->GetMap(), nullptr);
        EXPECT_EQ(match->GetFaces().num_entry(), 5);
        const MOD_FACE there(static_cast<IUnknown*>(match->GetMap()->GetEntity(1)));
        ASSERT_TRUE(there.notNULL());
        // The key must lead to a face of the target, not back to the body the template was made
        // from.
        EXPECT_EQ(there.body(), target);
        EXPECT_NEAR(there.getPointOnFace().z(), 0.016, 1e-9) << "a floor";
        // The middle of the box stands for the pocket's centre; a point on the face could lie
        // anywhere on it.
        const FRPosition c = there.get_box().mid();
        double angle = std::atan2(c.y() - 0.06, c.x() - 0.06);
        // atan2 answers from -pi to pi, so the lower half is lifted by a full turn: the pocket at
        // (0.06, 0.02) goes from -pi/2 to 3 pi/2. The small margin keeps an angle of nearly zero
        // from jumping to 2 pi.
        if (angle < -1e-9) angle += 2 * kPi;
        angles.push_back(angle);
        const MOD_EDGE edge(static_cast<IUnknown*>(match->GetMap()->GetEntity(2)));
        ASSERT_TRUE(edge.notNULL());
        EXPECT_NEAR(edge.length(), rim.length(), 1e-12);
        // A key that was never entered gives null.
        EXPECT_EQ(match->GetMap()->GetEntity(3), nullptr);
    }
    // Every place but the one the pocket was taken from.
    std::sort(angles.begin(), angles.end());
    // Sorted, because no order of the matches is assumed. The first must be pi/4, since the pocket
    // at angle 0 is the one filled in; the sixth is 6 pi/4, the one at 3 pi/2.
    for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], (i + 1) * kPi / 4, 1e-6);
}

TEST_F(FaceSets, OneHoleOfARowIsFoundAtTheOthersAndNowhereInAPlainPlate) {
    Open(testsupport::plateWithHoleRow(0.12, 0.04, 0.01, 0.003, 5, 0.02));
    const MOD_FACE hole = modelertest::CylindricalFace(body);
    ASSERT_TRUE(hole.notNULL());
    ASSERT_TRUE(Template({hole}, {{7, EntityOf(hole.data())}}));
    target = body.copy();
    ASSERT_TRUE(UdfRecognizeFeatures(target.data(), templates, matches).ok());
    EXPECT_EQ(matches.num_entry(), 5) << "the hole itself and the four others";
    for (int i = 0; i < matches.num_entry(); ++i) EXPECT_NE(matches[i]->GetMap()->GetEntity(7), nullptr);
    // Emptied before the next run, so that its count is of that run alone.
    UdfDeleteFeatures(matches);

    // Only the base class's part is closed: the session and the template stay, and the template is
    // tried on the next part.
    PartFixture::TearDown();
    Open(testsupport::plateWithThroughHole(0.12, 0.04, 0.01, 0.004));
    target = body;
    ASSERT_TRUE(UdfRecognizeFeatures(target.data(), templates, matches).ok());
    EXPECT_EQ(matches.num_entry(), 0) << "a hole of another radius";
}

// A pin's cylinder and end face all point along the line between them: nothing but the
// other faces fixes the turn about it.
TEST_F(FaceSets, APinsCylinderAndEndAreFoundAtEveryLikePinAndNotAtATallerOne) {
    // The middle pin's place is turned by 60 degrees, so a match there cannot rely on the places
    // being mere shifts of one another.
    const std::vector<testsupport::BossedPocketPlace> places = {{0.025, 0.03, 0.0}, {0.06, 0.02, kPi / 3}, {0.095, 0.035, 0.0}};
    auto pins = [&](double tallest) {
        return testsupport::plateWithStandingForms(0.12, 0.06, 0.01, 0.0, 0.0, 0.004, tallest, places);
    };
    Open(pins(0.006));
    std::vector<MOD_FACE> pin;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        const double middle = (face.get_box().low().x() + face.get_box().high().x()) / 2;
        // Faces that rise above the plate's top at 0.01 and are centred near x = 0.025 belong to
        // the first pin; the next one stands 0.035 away.
        if (face.get_box().high().z() > 0.0101 && std::fabs(middle - 0.025) < 0.01) pin.push_back(face);
    }
    ASSERT_EQ(pin.size(), 2u);
    // No keyed entities: a template may be made from faces alone.
    ASSERT_TRUE(Template(pin, {}));
    target = body.copy();
    ASSERT_TRUE(UdfRecognizeFeatures(target.data(), templates, matches).ok());
    EXPECT_EQ(matches.num_entry(), 3) << "the pin itself and the two others";
    UdfDeleteFeatures(matches);

    PartFixture::TearDown();
    Open(pins(0.008));
    target = body;
    ASSERT_TRUE(UdfRecognizeFeatures(target.data(), templates, matches).ok());
    EXPECT_EQ(matches.num_entry(), 0) << "pins of another height";
}

TEST_F(FaceSets, CallsOutsideASessionOrWithEntitiesOfAnotherBodyAreRefused) {
    Open(testsupport::plateWithHoleRow(0.12, 0.04, 0.01, 0.003, 3, 0.02));
    const MOD_FACE hole = modelertest::CylindricalFace(body);
    // The copy has the same shape but entities of its own, so the refusals below turn on the body
    // a face belongs to, not on its geometry.
    MOD_BODY other = body.copy();
    const MOD_FACE foreign = modelertest::CylindricalFace(other);
    EXPECT_FALSE(Template({foreign}, {})) << "a face of another body";
    EXPECT_FALSE(Template({hole}, {{1, EntityOf(foreign.data())}})) << "a keyed entity of another body";
    EXPECT_FALSE(Template({}, {}));
    ASSERT_TRUE(UdfTerminateSession().ok());
    EXPECT_FALSE(Template({hole}, {}));
    EXPECT_FALSE(UdfRecognizeFeatures(body.data(), templates, matches).ok());
    // Opened again, so the null body is not refused merely for want of a session, and TearDown has
    // one to end.
    ASSERT_TRUE(UdfInitializeSession().ok());
    EXPECT_FALSE(UdfRecognizeFeatures(nullptr, templates, matches).ok());
    EXPECT_EQ(matches.num_entry(), 0);
}

}  // namespace
