// The sweep and loft managers on real solids: boss sweeps along a straight and an arc path and
// from the top of a bar standing on a plate, a cut sweep from a pocket's end walls and side walls,
// a ruled loft between two squares, each rebuilt in the host from its description and compared
// with the solid it came from; and the refusals before and after the engine, with the engine's
// records let go.
#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CIfrLoftFeat.h"
#include "features/CIfrSweepFeat.h"
#include "features/CSketch.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/QLMSweep.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Shape.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "recognition/families/CLoftManager.h"
#include "recognition/families/CSweepManager.h"
#include "tests/support/EngineFeatureSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"
#include "tests/support/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The tests drive a recognised feature through a full circle: Open imports a solid into the host
// part and makes it the document's working body, a manager turns picked faces into a feature, the
// imported body is swapped for what the part was without that feature, and CreateInModeller puts
// the feature back. The part's volume then has to match importedVolume, which Open measured before
// anything changed. The fixture carries host, model, document and body between these steps, so
// Open comes first, and a table test calls Reset before it opens the next solid. The refusal tests
// stop at the manager and check that nothing is returned or kept.
constexpr double kPi = 3.14159265358979323846;
const wchar_t* const kTitle = L"part";

class SweepLoftManagers : public ::testing::Test {
protected:
    // Leaves body and document->m_WorkingBody on the same host body, so faces that Planar finds on
    // body are faces of the solid the managers work on. The volume is taken here because
    // ReplaceImportedBody later removes or overwrites that solid.
    void Open(const kernel::Shape& solid) {
        auto opened = host.OpenPartFromShape(solid, kTitle);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        testsupport::StartApplicationOnHost(host);
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> hostBody;
        if (part) part->GetBody(&hostBody);
        body = MOD_BODY(hostBody.p);
        document->m_WorkingBody = body;
        importedVolume = body.volume();
    }
    // Body is let go before the application and the engine are reset. After a table test this runs
    // twice, once from the last Reset and once from the test framework, so each step has to bear
    // being repeated.
    void TearDown() override {
        body = MOD_BODY();
        testsupport::StopApplication();
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        CKVFeatureControls::DiscardInstance();
    }
    /// Ends one case of a table: the application stopped and the part closed.
    void Reset() {
        // The model pointer is released before its document is closed by title; the next Open uses
        // the same title again.
        TearDown();
        model.Release();
        host.CloseDocument(kTitle);
    }

    // The normal points out of the material and the point may be any point of the face's plane,
    // which is why the cases can give the origin for walls that do not touch it.
    MOD_FACE Planar(const FRUnitVector& normal, const FRPosition& point) const {
        return modelertest::PlanarFace(body, normal, point);
    }
    static MODENT_LIST ListOf(std::initializer_list<MOD_FACE> faces) {
        MODENT_LIST list;
        for (const MOD_FACE& face : faces) list.push(face);
        return list;
    }
    /// The imported feature's body replaced by replacement (the imported one goes when null).
    void ReplaceImportedBody(const MOD_BODY& replacement) {
        // The history gives only names and types, which is enough to delete a feature. Setting a
        // body needs the feature's interface, so that branch looks the feature up in the model by
        // its name. Only the first imported feature is handled, and a part without one fails the
        // test.
        for (const auto& feature : host.FeatureHistory(kTitle)) {
            if (feature.typeName != hostapi::kTypeImported) continue;
            if (replacement.isNULL()) {
                ASSERT_TRUE(host.DeleteFeature(kTitle, feature.name));
            } else {
                CComPtr<IFeature> imported;
                // The index counts back from the newest feature, and the loop runs over the whole
                // tree.
                for (LONG i = 0; i < testsupport::HostFeatureCount(model); ++i) {
                    CComPtr<IFeature> candidate;
                    model->GetFeatureFromEnd(i, &candidate);
                    CComBSTR name;
                    if (candidate && candidate->GetName(&name) == S_OK && name.ToWString() == feature.name)
                        imported = candidate;
                }
                ASSERT_TRUE(imported);
                SHORT result = 0;
                ASSERT_EQ(imported->SetBody(static_cast<IBody2*>(replacement.data()), &result), S_OK);
            }
            return;
        }
        FAIL() << "no imported feature";
    }
    double PartVolume() { return testsupport::HostPartVolume(model); }

    hoststandin::HostController host;
    CComPtr<IModelDoc> model;
    KVDocument* document = nullptr;
    MOD_BODY body;
    double importedVolume = 0.0;
};

// The difference is measured against the imported volume, so one limit serves solids of different
// size: for an imported 1.2e-4 the rebuilt volume may be off by 1.2e-10. An imported volume of
// zero can't pass, since the quotient is then infinite or not a number.
testing::AssertionResult SameVolume(double rebuilt, double imported) {
    const double relative = std::fabs(rebuilt - imported) / imported;
    if (relative <= 1e-6) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rebuilt " << rebuilt << ", imported " << imported << ", relative "
                                       << relative;
}

TEST_F(SweepLoftManagers, BossSweepsAreRecognisedAndRebuildTheirSolid) {
    struct Case {
        const char* name;
        kernel::Shape solid;
        FRUnitVector startNormal;
        FRPosition startPoint;
        FRUnitVector endNormal;
        FRPosition endPoint;
        // Selects which of the two path sketches the test reads: the 3-D one when not 0, else the
        // planar one.
        unsigned char path3D;
        int pathEntities;
        int sweepType;
        /// The form stands on a plate of this length, width and thickness, which stays when the
        /// sweep is taken away; none when length is 0.
        double plate[3] = {0.0, 0.0, 0.0};
    };
    // The arc turns by a quarter, so its ends lie in the planes y = 0 and x = 0; both contain the
    // origin, and one point serves for both. In the standing case the plate's top is at 0.01 and
    // the bar rises 0.012 above it, which puts the bar's top at 0.022; both faces point up.
    const Case cases[] = {
        // One straight element needs a 3-D sketch; its end faces face away from each other.
        {"straight", testsupport::slantedBar(0.02, 0.01, 0.03, 0.01, 0.05), -FRZAxis, FRPosition(0, 0, 0), FRZAxis,
         FRPosition(0, 0, 0.05), 1, 1, 1},
        {"arc", testsupport::curvedBar(0.03, 0.01, 0.008, kPi / 2), -FRYAxis, FRPosition(0, 0, 0), -FRXAxis,
         FRPosition(0, 0, 0), 0, 1, SWEEP_FOLLOW_PATH},
        // A bar standing on a plate: its foot is no face of the part, the plate's top is the end.
        {"standing", testsupport::plateWithSlantedBars(0.12, 0.06, 0.01, 0.01, 0.008, 0.006, 0.002, 0.012, {{0.02, 0.02}}),
         FRZAxis, FRPosition(0, 0, 0.022), FRZAxis, FRPosition(0, 0, 0.01), 1, 1, 0, {0.12, 0.06, 0.01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.solid);
        const MODENT_LIST ends = ListOf({Planar(c.startNormal, c.startPoint), Planar(c.endNormal, c.endPoint)});
        ASSERT_EQ(ends.num_ents(), 2);
        CSweepManager& manager = *document->GetSweepManager();
        MODENT_LIST shells;
        // The caller owns the returned feature, so it is held by a smart pointer that also frees
        // it when a later assertion ends the test.
        std::unique_ptr<CIfrSweepFeat> sweep(manager.RecognizeSweepFromEndFaces(ends, shells));
        ASSERT_TRUE(sweep);
        // The shells are the bar's four side walls, without the two end faces.
        EXPECT_EQ(shells.num_ents(), 4);
        EXPECT_EQ(manager.GetKeptSweep(), nullptr) << "the released engine sweep is not kept";
        EXPECT_EQ(manager.GetSketchInfos().GetSize(), 0);
        EXPECT_EQ(sweep->m_iSweepKind, 1);
        EXPECT_EQ(sweep->m_b3DPath, c.path3D);
        const int entities = c.path3D != 0 ? static_cast<int>(sweep->Get3DPathSketch().GetEntities().GetCount())
                                           : static_cast<int>(sweep->GetPathSketch()->GetEntities().GetCount());
        EXPECT_EQ(entities, c.pathEntities);
        EXPECT_EQ(sweep->GetSweepType(), c.sweepType);
        ASSERT_NE(sweep->GetProfileSketch(), nullptr);

        // The original has to go first, or its volume would hide a sweep that adds nothing. The
        // standing bar gets its bare plate back, because importedVolume counts plate and bar
        // together.
        ReplaceImportedBody(c.plate[0] > 0.0 ? testsupport::HostBox(host, 0, 0, 0, c.plate[0], c.plate[1], c.plate[2])
                                             : MOD_BODY());
        ASSERT_EQ(sweep->CreateInModeller(), 1) << host.LastCreationFailure(kTitle);
        EXPECT_TRUE(SameVolume(PartVolume(), importedVolume));
        // The newest feature must be a sweep, so an equal volume reached by another kind of
        // feature would not pass.
        EXPECT_EQ(host.FeatureHistory(kTitle).back().typeName, hostapi::kTypeSweep);
        Reset();
    }
}

TEST_F(SweepLoftManagers, CutSweepFromEndWallsOrSideWallsRemovesThePocket) {
    for (const bool fromEnds : {true, false}) {
        SCOPED_TRACE(fromEnds ? "end walls" : "side walls");
        // The pocket sits in the middle of the block: x runs from 0.03 to 0.07, y from 0.02 to
        // 0.04, and the floor is at 0.02 - 0.008 = 0.012. Wall normals point into the pocket, away
        // from the material.
        Open(testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.02, 0.008));
        // The second selection leaves out both end walls and gives the floor and the two long
        // walls.
        const MODENT_LIST faces =
            fromEnds ? ListOf({Planar(FRXAxis, FRPosition(0.03, 0, 0)), Planar(-FRXAxis, FRPosition(0.07, 0, 0))})
                     : ListOf({Planar(FRZAxis, FRPosition(0, 0, 0.012)), Planar(FRYAxis, FRPosition(0, 0.02, 0)),
                               Planar(-FRYAxis, FRPosition(0, 0.04, 0))});
        CSweepManager& manager = *document->GetSweepManager();
        MODENT_LIST featureFaces;
        MOD_BODY solid;
        std::unique_ptr<CIfrSweepFeat> sweep(fromEnds ? manager.RecognizeCutSweepFromEndFaces(faces, featureFaces, solid)
                                                      : manager.RecognizeCutSweepFromShellFaces(faces, featureFaces, solid));
        ASSERT_TRUE(sweep);
        EXPECT_EQ(sweep->m_iSweepKind, 2);
        // Either selection must come back as the whole pocket, four walls and a floor.
        EXPECT_EQ(featureFaces.num_ents(), 5);
        EXPECT_NEAR(solid.volume(), 0.04 * 0.02 * 0.008, 1e-12);
        ASSERT_NE(sweep->GetPathSketch(), nullptr);
        EXPECT_EQ(sweep->GetPathSketch()->GetEntities().GetCount(), 1);

        // The cut needs material to remove, so the part becomes the full block of 1.2e-4. Taking
        // out the pocket's 6.4e-6 has to leave the imported 1.136e-4.
        ReplaceImportedBody(testsupport::HostBox(host, 0, 0, 0, 0.1, 0.06, 0.02));
        ASSERT_TRUE(SameVolume(PartVolume(), 0.1 * 0.06 * 0.02));
        ASSERT_EQ(sweep->CreateInModeller(), 1) << host.LastCreationFailure(kTitle);
        EXPECT_TRUE(SameVolume(PartVolume(), importedVolume));
        Reset();
    }
}

TEST_F(SweepLoftManagers, SweepRequestsThatCannotBeASweepAreRefusedAndKeepNothing) {
    Open(testsupport::curvedBar(0.03, 0.01, 0.008, kPi / 2));
    CSweepManager& manager = *document->GetSweepManager();
    // Start and end are the pair that the arc case of the boss test sweeps between; bottom and
    // inner are walls along the path.
    const MOD_FACE start = Planar(-FRYAxis, FRPosition(0, 0, 0));
    const MOD_FACE end = Planar(-FRXAxis, FRPosition(0, 0, 0));
    const MOD_FACE bottom = Planar(-FRZAxis, FRPosition(0, 0, 0));
    const MOD_FACE inner = modelertest::CylindricalFace(body);
    ASSERT_TRUE(start.notNULL() && end.notNULL() && bottom.notNULL() && inner.notNULL());
    struct Case {
        const char* name;
        MODENT_LIST faces;
        std::size_t engineCalls;
    };
    const Case cases[] = {
        {"a cylindrical end face", ListOf({start, inner}), 0},
        {"faces nothing is swept between", ListOf({start, bottom}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODENT_LIST shells;
        // The same pair goes through the boss, the keeping and the cut entry points, and each has
        // to refuse it.
        EXPECT_EQ(manager.RecognizeSweepFromEndFaces(c.faces, shells), nullptr);
        EXPECT_EQ(manager.RecognizeFromEndFaces(c.faces), 0);
        EXPECT_EQ(manager.GetKeptSweep(), nullptr);
        MODENT_LIST featureFaces;
        MOD_BODY solid;
        EXPECT_EQ(manager.RecognizeCutSweepFromEndFaces(c.faces, featureFaces, solid), nullptr);
    }
    // A cut sweep from end faces takes exactly two.
    MODENT_LIST featureFaces;
    MOD_BODY solid;
    EXPECT_EQ(manager.RecognizeCutSweepFromEndFaces(ListOf({start, end, bottom}), featureFaces, solid), nullptr);
}

TEST_F(SweepLoftManagers, RuledLoftIsRecognisedAndRebuildsItsSolid) {
    // The twist of 0 gives planar side walls; the second turns one square against the other by
    // 22.5 degrees.
    for (const double twist : {0.0, kPi / 8}) {
        SCOPED_TRACE(twist);
        Open(testsupport::ruledSquareLoft(0.04, 0.02, 0.03, twist));
        const MODENT_LIST ends =
            ListOf({Planar(-FRZAxis, FRPosition(0, 0, 0)), Planar(FRZAxis, FRPosition(0, 0, 0.03))});
        CLoftManager& manager = *document->GetLoftManager();
        // Recognition keeps the engine's loft in the manager, and CreateLoftFeature then turns it
        // into a feature and empties the manager, so the two calls belong together in this order.
        ASSERT_EQ(manager.RecognizeFromEndFaces(ends), 1);
        ASSERT_NE(manager.GetKeptLoft(), nullptr);
        CObject* made = nullptr;
        ASSERT_EQ(manager.CreateLoftFeature(made, ends), 1);
        // The cast steps down through KVFeature to the loft class, and the pointer takes over the
        // feature made by the manager.
        std::unique_ptr<CIfrLoftFeat> loft(static_cast<CIfrLoftFeat*>(static_cast<KVFeature*>(made)));
        EXPECT_EQ(manager.GetKeptLoft(), nullptr) << "the deleted engine loft is not kept";
        EXPECT_EQ(manager.GetProfileList().num_entry(), 0) << "nor are its profiles";
        EXPECT_EQ(CKVFeatureControls::GetInstance()->GetOperationControls()->IsLoftProfileRunning(), 0);
        EXPECT_EQ(loft->GetProfileCount(), 2);
        ASSERT_EQ(loft->GetSketchCount(), 2);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(loft->GetProfileSketch(i)->GetEntities().GetCount(), 4);
        EXPECT_TRUE(loft->GetReferenceBody().notNULL());
        // The second profile lies on the second end face given, at height 0.03, so profiles follow
        // the order of the faces.
        EXPECT_NEAR(loft->GetProfilePoint(1)[2], 0.03, 1e-9);

        ReplaceImportedBody(MOD_BODY());
        ASSERT_EQ(loft->CreateInModeller(), 1) << host.LastCreationFailure(kTitle);
        EXPECT_TRUE(SameVolume(PartVolume(), importedVolume));
        EXPECT_EQ(host.FeatureHistory(kTitle).back().typeName, hostapi::kTypeLoft);
        Reset();
    }
}

TEST_F(SweepLoftManagers, LoftRequestsThatCannotBeALoftAreRefused) {
    // The block's bottom and top are parallel planes like the ends of a loft, but its upright
    // walls and the boss give no loft between them.
    Open(testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015));
    CLoftManager& manager = *document->GetLoftManager();
    const MOD_FACE bottom = Planar(-FRZAxis, FRPosition(0, 0, 0));
    const MOD_FACE top = Planar(FRZAxis, FRPosition(0, 0, 0.02));
    const MOD_FACE side = modelertest::CylindricalFace(body);
    EXPECT_EQ(manager.RecognizeFromEndFaces(ListOf({bottom, side})), 0) << "an end face that is no plane";
    EXPECT_EQ(manager.RecognizeFromEndFaces(ListOf({bottom, top})), 0) << "no ruled loft joins them";
    EXPECT_EQ(manager.GetKeptLoft(), nullptr);
    // With no loft kept, creation must return 0 and leave the pointer null.
    CObject* made = nullptr;
    EXPECT_EQ(manager.CreateLoftFeature(made, ListOf({bottom, top})), 0);
    EXPECT_EQ(made, nullptr);
}

}  // namespace
