// The two angles of a revolve whose profile lies inside its sweep, on a started add-in whose
// selection holds the tool body's faces: a ring sector swept 120 degrees one way and 40 the
// other splits into two angles about its profile that, revolved each way, give back the
// sector; a full ring is one full turn; without selected faces nothing is found; faces about
// two axes are refused with the coaxiality message.
#include "core/tests/AppCoreTestSupport.h"

#include "document/CInteractiveSelectionSet.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/families/RevolveGeometry.h"
#include "document/KVDocument.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/RevolveFixtures.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979;

class TwoSidedRevolve : public appcoretest::AppCoreEnvironment {
protected:
    void Open(const kernel::Shape& part) {
        ASSERT_EQ(Start(), 1);
        const auto opened = m_host.OpenPartFromShape(part, L"Sector");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        g_pKVApp->OneTimeInitOnPartPresent();
        ASSERT_NE(g_pKVApp->createDoc(), nullptr);
        CComQIPtr<IPartDoc> partDoc(opened->p);
        CComPtr<IBody2> hostBody;
        ASSERT_TRUE(partDoc && partDoc->GetBody(&hostBody) == S_OK && hostBody);
        tool = MOD_BODY(hostBody.p).copy();
        selection = g_pKVApp->GetSelectionSet();
        ASSERT_NE(selection, nullptr);
    }
    void SelectAllFaces() {
        MODENT_LIST faces;
        tool.all_faces(faces);
        selection->CopyFaces(faces);
    }
    /// The solid the profile's outer loop sweeps turning by angle about the axis.
    MOD_BODY Revolved(const MOD_FACE& profile, const FRPosition& point, const FRUnitVector& direction, double angle) {
        CComPtr<IModeler> modeler;
        m_host.Application()->GetModeler(&modeler);
        const double p[3] = {point.x(), point.y(), point.z()};
        const double d[3] = {direction.x(), direction.y(), direction.z()};
        VARIANT ends;
        VariantInit(&ends);
        CComPtr<IBody2> body;
        modeler->RevolveLoop(profile.external_loop().data(), p, d, angle, &ends, &body);
        VariantClear(&ends);
        return MOD_BODY(body.p);
    }

    MOD_BODY tool;
    CInteractiveSelectionSet* selection = nullptr;
};

TEST_F(TwoSidedRevolve, ASectorSweptBothWaysSplitsIntoTwoAnglesThatRebuildIt) {
    const double first = 120.0 * kPi / 180;
    const double second = 40.0 * kPi / 180;
    Open(testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, first, second));
    SelectAllFaces();
    MOD_FACE profile;
    MOD_BODY piece;
    double angle1 = -1.0;
    double angle2 = -1.0;
    FRPosition point;
    FRUnitVector axis;
    ASSERT_EQ(ComputeTwoSidedRevolveAngles(tool, profile, piece, angle1, angle2, point, axis, 0), 1);
    EXPECT_NEAR(angle1 + angle2, first + second, 1e-6);
    EXPECT_GE(angle1, 0.0);
    EXPECT_GE(angle2, 0.0);
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
    ASSERT_TRUE(profile.notNULL());
    EXPECT_NEAR(profile.planar_normal() % axis, 0.0, 1e-9) << "the profile plane holds the axis";

    // The first angle about the reversed axis and the second about the axis make the sector.
    // (A profile at an end of the sector leaves one of the two sweeps empty.)
    const double volume = tool.volume();
    double swept = 0.0;
    MOD_BODY united = tool.copy();
    for (const auto& [direction, angle] : {std::pair{-axis, angle1}, std::pair{axis, angle2}}) {
        if (angle < 1e-9) continue;
        const MOD_BODY sweep = Revolved(profile, point, direction, angle);
        ASSERT_TRUE(sweep.notNULL());
        swept += sweep.volume();
        ASSERT_EQ(united.unite(sweep), 1);
    }
    EXPECT_NEAR(swept, volume, 1e-9 * volume);
    EXPECT_NEAR(united.volume(), volume, 1e-9 * volume) << "both sweeps lie inside the sector";
}

TEST_F(TwoSidedRevolve, AFullRingIsOneFullTurn) {
    Open(testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, 2 * kPi, 0.0));
    SelectAllFaces();
    MOD_FACE profile;
    MOD_BODY piece;
    double angle1 = -1.0;
    double angle2 = -1.0;
    FRPosition point;
    FRUnitVector axis;
    ASSERT_EQ(ComputeTwoSidedRevolveAngles(tool, profile, piece, angle1, angle2, point, axis, 0), 1);
    EXPECT_EQ(angle1, 6.2831853071796);
    EXPECT_EQ(angle2, 0.0);
}

TEST_F(TwoSidedRevolve, UnselectedRevolvedFacesGiveNothing) {
    Open(testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, kPi / 2, 0.0));
    selection->Clear();
    MOD_FACE profile;
    MOD_BODY piece;
    double angle1 = -1.0;
    double angle2 = -1.0;
    FRPosition point(5, 5, 5);
    FRUnitVector axis;
    EXPECT_EQ(ComputeTwoSidedRevolveAngles(tool, profile, piece, angle1, angle2, point, axis, 0), 0);
    EXPECT_EQ(point, FRPosition(5, 5, 5));
}

TEST_F(TwoSidedRevolve, RevolvedFacesAboutTwoAxesAreRefusedWithTheCoaxialityMessage) {
    // A shaft with a radial hole: the shaft's wall and the hole's wall turn about crossing axes.
    Open(testsupport::shaftWithRadialHole(0.02, 0.05, 0.004, 0.012));
    SelectAllFaces();
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    document->m_nRecognitionMessageId = 0;
    MOD_FACE profile;
    MOD_BODY piece;
    double angle1 = 0.0;
    double angle2 = 0.0;
    FRPosition point(5, 5, 5);
    FRUnitVector axis;
    EXPECT_EQ(ComputeTwoSidedRevolveAngles(tool, profile, piece, angle1, angle2, point, axis, 0), 0);
    EXPECT_EQ(document->m_nRecognitionMessageId, 41104);
    EXPECT_FALSE(document->m_strRecognitionMessage.IsEmpty());
    EXPECT_EQ(point, FRPosition(5, 5, 5)) << "the axis is written only on success";

    document->m_nRecognitionMessageId = 0;
    double angle = 0.0;
    EXPECT_EQ(ComputeRevolveAxisAndAngle(tool, profile, piece, angle, point, axis), 0);
    EXPECT_EQ(document->m_nRecognitionMessageId, 41104) << "the one-sided revolve reports it alike";
}

}  // namespace
