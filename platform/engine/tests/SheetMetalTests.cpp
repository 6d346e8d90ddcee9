// Sheet-metal recognition on real sheet bodies opened in the host stand-in: the thickness
// from the fixed face, an edge flange and an open hem on a bent sheet, both flanges of a
// channel, the switches that choose which kinds are looked for, the cuts that take flanges off
// a working copy, and the requests the engine refuses; miter flanges along one edge and round a
// corner read from one of their faces, with their profile, and cut off.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
// In metres. The radius is that of the inside of the bend; the outside is 0.003 + 0.002 = 0.005.
constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003, kFlange = 0.03;

// The manager works on work from the face fixed, so both are set before it is made. Start prepares
// one search and Recognise runs it; the tests then read features and do not free them.
class SheetMetal : public modelertest::PartFixture {
protected:
    // The recogniser goes first because it was built on the working copy, then the copy, then the
    // part. Tests also call this between two sheets.
    void TearDown() override {
        manager.reset();
        work = MOD_BODY();
        PartFixture::TearDown();
    }
    /// Opens the sheet and starts a recogniser on a working copy from its base's top face,
    /// looking for the kinds asked for.
    void Start(const kernel::Shape& sheet, std::initializer_list<int> kinds) {
        Open(sheet);
        work = body.copy();
        // The underside of the base lies at z = 0, so its top is at the sheet's thickness.
        fixed = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, kThickness));
        ASSERT_TRUE(fixed.notNULL());
        manager = std::make_unique<SMFRRecogManager>(work.data(), static_cast<IFace*>(fixed.data()));
        manager->SetToleranceForHemFlange(2e-4);
        AFRList<IFace*> clue;
        clue.add(static_cast<IFace*>(fixed.data()));
        // The clue faces decide what is searched for. A kind that is given none is not reported,
        // even if the sheet has it: a hem is missed when edge flanges alone are asked for.
        for (int kind : kinds) manager->SetClueFaces(kind, 1, clue);
        manager->SetFullRecognitionFlag(1);
        manager->SetFlagToRejectFlangeHavingCutouts(1);
        // The tests read the flange length and the sketch from the recreation info, so it has to
        // be asked for before the search.
        manager->SetGenerateRecreationInfoFlag(1);
    }
    /// The thickness, then the features found.
    int Recognise() {
        AFRList<IFace*> behind;
        double thickness = 0.0;
        // The measured thickness is an input of the search below, hence the order. EXPECT is used
        // since ASSERT can't return from a function that gives back a value.
        EXPECT_TRUE(manager->ComputeThickness(static_cast<IFace*>(fixed.data()), behind, thickness).ok());
        EXPECT_NEAR(thickness, kThickness, 1e-12);
        EXPECT_EQ(behind.num_entry(), 1);
        EXPECT_TRUE(manager->RecognizeFeatures(thickness).ok());
        // Emptied first, so that features of an earlier sheet are not counted again.
        features.clear();
        return manager->GetRecognizedFeatures(features);
    }

    MOD_BODY work;
    MOD_FACE fixed;
    std::unique_ptr<SMFRRecogManager> manager;
    AFRList<SMFRFeature*> features;
};

// An initializer_list refers to an array it does not hold. At namespace scope that array lasts as
// long as the program, so the list can be passed to Start by value from any test.
const std::initializer_list<int> kAllKinds = {SMFR_CLUE_OPEN_HEM, SMFR_CLUE_CLOSED_HEM, SMFR_CLUE_ROLL_HEM,
                                              SMFR_CLUE_TEARDROP_HEM, SMFR_CLUE_EDGE_FLANGE, SMFR_CLUE_BASE};

TEST_F(SheetMetal, ABentSheetHasAnEdgeFlangeThatComesOffAtItsBend) {
    Start(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange), kAllKinds);
    ASSERT_EQ(Recognise(), 1);
    ASSERT_EQ(features[0]->GetFeatureType(), SMFR_FLANGE_FEATURE);
    auto* flange = dynamic_cast<SMFREdgeFlange*>(features[0]);
    ASSERT_NE(flange, nullptr);
    EXPECT_EQ(flange->GetFlangeType(), SMFR_EDGE_FLANGE);
    EXPECT_NEAR(flange->GetBendRadius(), kRadius, 1e-9);
    EXPECT_NEAR(flange->GetAngle(), kPi / 2, 1e-9);

    AFRList<ICoEdge*> base;
    ASSERT_EQ(flange->GetBaseCoedges(base), 1);
    EXPECT_NE(base[0], nullptr);
    double middle[3] = {};
    ASSERT_TRUE(flange->GetBaseCoedgeMidPos(middle));
    // The flange grows from the top edge at the far end of the base, halfway along its width:
    // (0.1, 0.02, 0.002).
    EXPECT_NEAR(middle[0], kLength, 1e-9);
    EXPECT_NEAR(middle[1], kWidth / 2, 1e-9);
    EXPECT_NEAR(middle[2], kThickness, 1e-9);

    SMFREdgeFlangeRecreationInfo* info = flange->GetRecreationInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_NEAR(info->GetFlangeLength(), kFlange, 1e-9);
    // Which of the values 0 to 3 comes back is left open; the range alone is checked.
    EXPECT_GE(info->GetMaterialType(), 0);
    EXPECT_LE(info->GetMaterialType(), 3);
    FRSketch* sketch = info->GetExtendedFlangeSketch();
    ASSERT_NE(sketch, nullptr);
    AFRList<FRSketchEntity*> lines;
    ASSERT_EQ(sketch->GetSketchEntityList(lines), 4);
    EXPECT_NEAR(sketch->GetNormal()[0], 1.0, 1e-9) << "the outside of an upward flange at the end of the base";
    for (int i = 0; i < lines.num_entry(); ++i) {
        ASSERT_EQ(lines[i]->GetType(), FR_SKETCH_LINE);
        double a[3], b[3];
        static_cast<FRSketchLine*>(lines[i])->GetData(a, b);
        // The outline lies in the plane through the base edge parallel to the flange, and
        // reaches down to the base's underside.
        EXPECT_NEAR(a[0], kLength, 1e-9);
        EXPECT_GE(a[2], -1e-9);
    }

    AFRList<SMFREntity*> top, bottom, other;
    // On either side of the sheet the flange has its bend and its flat wall, which makes 2 for the
    // top and 2 for the bottom.
    EXPECT_EQ(flange->GetTopEntities(top), 2);
    EXPECT_EQ(flange->GetBottomEntities(bottom), 2);
    EXPECT_EQ(flange->GetOtherEntities(other), 1) << "the flange's free end";
    for (int i = 0; i < top.num_entry(); ++i) EXPECT_EQ(MOD_FACE(static_cast<IFace*>(top[i]->GetFace())).body(), work);

    const double before = work.volume();
    ASSERT_TRUE(manager->SuppressFeatures(work.data(), features).ok());
    EXPECT_EQ(work.check(), 1);
    EXPECT_EQ(work.num_faces(), 6) << "a flat plate is left";
    // The bend goes together with the wall, so what is left is the base alone: 0.1 * 0.04 * 0.002
    // = 8e-6.
    EXPECT_NEAR(work.volume(), kLength * kWidth * kThickness, 1e-12);
    EXPECT_LT(work.volume(), before);
    EXPECT_TRUE(manager->Terminate(work.data()).ok());
}

TEST_F(SheetMetal, AFoldedBackFlangeIsAnOpenHemFoundOnlyWhenHemsAreLookedFor) {
    Start(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi, kFlange), kAllKinds);
    ASSERT_EQ(Recognise(), 1);
    auto* hem = dynamic_cast<SMFROpenHemFlange*>(features[0]);
    ASSERT_NE(hem, nullptr);
    EXPECT_EQ(hem->GetFlangeType(), SMFR_OPEN_HEM);
    EXPECT_NEAR(hem->GetAngle(), kPi, 1e-9);
    // A hem's length runs from the outside of its fold: the wall and the outer radius.
    EXPECT_NEAR(hem->GetRecreationInfo()->GetFlangeLength(), kFlange + kRadius + kThickness, 1e-9);
    ASSERT_TRUE(manager->SuppressFeatures(work.data(), features).ok());
    EXPECT_NEAR(work.volume(), kLength * kWidth * kThickness, 1e-12);

    // The features belong to the search just finished, so hem is not used past this point.
    TearDown();
    // The same folded sheet as above with one kind of clue: a fold of 180 degrees must not pass
    // for an edge flange. The next search turns this round, with a flange of 90 degrees and hems
    // alone.
    Start(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi, kFlange), {SMFR_CLUE_EDGE_FLANGE});
    EXPECT_EQ(Recognise(), 0) << "only edge flanges are looked for";
    TearDown();
    Start(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange), {SMFR_CLUE_OPEN_HEM});
    EXPECT_EQ(Recognise(), 0) << "only hems are looked for";
}

TEST_F(SheetMetal, BothFlangesOfAChannelComeOffInOneCall) {
    Start(testsupport::channelSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange), kAllKinds);
    ASSERT_EQ(Recognise(), 2);
    ASSERT_TRUE(manager->SuppressFeatures(work.data(), features).ok());
    EXPECT_EQ(work.num_faces(), 6);
    EXPECT_NEAR(work.volume(), kLength * kWidth * kThickness, 1e-12);
    // Both flanges came off work, a copy, so body must still be the larger of the two.
    EXPECT_GT(body.volume(), work.volume()) << "the part keeps its flanges";
}

TEST_F(SheetMetal, SolidsThatAreNoBentSheetAndBodiesOfAPartAreRefused) {
    Start(testsupport::plateWithThroughHole(0.1, 0.06, kThickness, 0.005), kAllKinds);
    AFRList<IFace*> behind;
    double thickness = 0.0;
    // A flat plate has a thickness to measure. It is the search for bends that comes back empty,
    // and it does so with success and not as an error.
    ASSERT_TRUE(manager->ComputeThickness(static_cast<IFace*>(fixed.data()), behind, thickness).ok());
    EXPECT_TRUE(manager->RecognizeFeatures(thickness).ok());
    EXPECT_EQ(manager->GetRecognizedFeatures(features), 0) << "no bend";
    double none = 0.0;
    EXPECT_FALSE(manager->ComputeThickness(nullptr, behind, none).ok());
    TearDown();

    Start(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange), kAllKinds);
    ASSERT_EQ(Recognise(), 1);
    // Also the volume of work, which is an uncut copy of body; the check on work further down
    // relies on this.
    const double before = body.volume();
    EXPECT_FALSE(manager->SuppressFeatures(body.data(), features).ok()) << "a part's body is not cut in place";
    EXPECT_NEAR(body.volume(), before, 1e-15);

    // The interactive recogniser measures the sheet, tells no miter flange from no face, and
    // gives a copy without a flange it is handed.
    SMFRIFRRecogManager interactive(work.data(), static_cast<IFace*>(fixed.data()));
    interactive.AllowFeaturesWithInteraction(0);
    double measured = 0.0;
    ASSERT_TRUE(interactive.ComputeThickness(static_cast<IFace*>(fixed.data()), behind, measured).ok());
    EXPECT_NEAR(measured, kThickness, 1e-12);
    // Set before the miter request so that a missing thickness cannot be the cause of the refusal.
    // What is wrong with that request is the empty selection.
    EXPECT_TRUE(interactive.SetSheetMetalThickness(measured).ok());
    SMFRFeature* miter = nullptr;
    AFRList<IFace*> selected;
    EXPECT_FALSE(interactive.RecognizeMiterFlange(static_cast<IFace*>(fixed.data()), selected, miter, 0).ok());
    EXPECT_EQ(miter, nullptr);
    IBody* without = nullptr;
    // The feature was found by the other recogniser on the same body. Here the result is a new
    // body, where SuppressFeatures cuts the one it is given.
    ASSERT_TRUE(interactive.SuppressFeature(features[0], without).ok());
    ASSERT_NE(without, nullptr);
    MOD_BODY plate(without);
    // The call hands over a reference that the test has to give back. plate holds the body on its
    // own, so it can be used afterwards.
    without->Release();
    EXPECT_NEAR(plate.volume(), kLength * kWidth * kThickness, 1e-12);
    EXPECT_NEAR(work.volume(), before, 1e-12) << "the recogniser's own body is untouched";
    EXPECT_FALSE(interactive.SuppressFeature(nullptr, without).ok());
}

// ---- miter flanges ----------------------------------------------------------------------------------

class MiterFlangeRecognition : public modelertest::PartFixture {
protected:
    // The wall rises 0.012 above the plate's top and the brim reaches 0.008 outwards from it; the
    // bend's inner radius is 0.001.
    static constexpr double kL = 0.06, kW = 0.04, kT = 0.002, kR = 0.001, kH = 0.012, kBrim = 0.008;

    void TearDown() override {
        work = MOD_BODY();
        PartFixture::TearDown();
    }
    /// Opens the solid, takes a working copy, and reads the miter flange of the faces through
    /// the points (their normals given) with the plate's top fixed; the outcome.
    bool Read(const kernel::Shape& solid, const std::vector<std::pair<FRPosition, FRUnitVector>>& picks,
              std::unique_ptr<SMFRFeature>& found, bool setThickness = true) {
        Open(solid);
        // The faces to read are looked up by point and normal after the copy is made, because they
        // must be faces of the body the recogniser works on.
        work = body.copy();
        fixed = modelertest::PlanarFace(work, FRZAxis, FRPosition(0.02, 0.02, kT));
        EXPECT_TRUE(fixed.notNULL());
        recogniser = std::make_unique<SMFRIFRRecogManager>(work.data(), static_cast<IFace*>(fixed.data()));
        recogniser->AllowFeaturesWithInteraction(0);
        AFRList<IFace*> behind;
        double thickness = 0.0;
        EXPECT_TRUE(recogniser->ComputeThickness(static_cast<IFace*>(fixed.data()), behind, thickness).ok());
        EXPECT_NEAR(thickness, kT, 1e-12);
        // Measuring the thickness does not set it. A caller can leave this step out to show that
        // the miter flange is then refused.
        if (setThickness) {
            EXPECT_TRUE(recogniser->SetSheetMetalThickness(thickness).ok());
        }
        AFRList<IFace*> faces;
        for (const auto& [point, normal] : picks) {
            MOD_FACE face = modelertest::PlanarFace(work, normal, point);
            EXPECT_TRUE(face.notNULL());
            faces.add(static_cast<IFace*>(face.data()));
        }
        SMFRFeature* feature = nullptr;
        const bool ok = recogniser->RecognizeMiterFlange(static_cast<IFace*>(fixed.data()), faces, feature,
                                                         faces.num_entry() > 1 ? 1 : 0)
                            .ok();
        // Takes ownership of the feature and frees one left from an earlier read. After a refusal
        // the pointer is null, so found ends up empty.
        found.reset(feature);
        return ok;
    }
    /// The wall's inner face (facing the plate, at y = -r) and the brim's top.
    static std::pair<FRPosition, FRUnitVector> Wall(double x) { return {FRPosition(x, -kR, kT + kH / 2), FRYAxis}; }
    // With the sizes above the point lies at y = -0.001 - 0.004 - 0.001 = -0.006 and z = 0.002 +
    // 0.012 = 0.014.
    static std::pair<FRPosition, FRUnitVector> Brim(double x) {
        return {FRPosition(x, -kR - kBrim / 2 - 0.001, kT + kH), FRZAxis};
    }

    MOD_BODY work;
    MOD_FACE fixed;
    std::unique_ptr<SMFRIFRRecogManager> recogniser;
};

TEST_F(MiterFlangeRecognition, AFlangeAlongOneEdgeIsReadWithItsProfileAndComesOff) {
    // The flange stops 0.005 short of one end of the edge and 0.003 short of the other. It has no
    // gap, as it runs along a single edge.
    const testsupport::MiterFlangeShape shape{kR, kH, kBrim, 0.005, 0.003, 0.0};
    std::unique_ptr<SMFRFeature> feature;
    ASSERT_TRUE(Read(testsupport::plateWithMiterFlange(kL, kW, kT, shape, false), {Wall(kL / 2)}, feature));
    ASSERT_EQ(feature->GetFeatureType(), SMFR_FLANGE_FEATURE);
    auto* miter = dynamic_cast<SMFRMiterFlange*>(feature.get());
    ASSERT_NE(miter, nullptr);
    EXPECT_EQ(miter->GetFlangeType(), SMFR_MITER_FLANGE);
    EXPECT_NEAR(miter->GetBendRadius(), kR, 1e-9);
    EXPECT_NEAR(miter->GetAngle(), kPi / 2, 1e-9);
    EXPECT_EQ(miter->GetMiterFlangePosition(), 3) << "the bend outside the sheet";
    EXPECT_NEAR(miter->GetGapDistance(), 0.0, 1e-12);
    AFRList<ICoEdge*> base;
    ASSERT_EQ(miter->GetBaseCoedges(base), 1);
    double middle[3] = {};
    ASSERT_TRUE(miter->GetBaseCoedgeMidPos(middle));
    // The flange covers x from 0.005 to 0.057, so its middle is 0.031 and not the 0.03 of the
    // whole edge.
    EXPECT_NEAR(middle[0], (0.005 + kL - 0.003) / 2, 1e-9);
    EXPECT_NEAR(middle[1], 0.0, 1e-9);
    EXPECT_NEAR(middle[2], kT, 1e-9);

    // The profile from the chain's start (either end of the edge, the offsets counted from
    // there): up to the brim's top, then out; lines of host curves.
    FRPlanarProfile profile;
    ASSERT_EQ(miter->GetPlanarProfile(profile), 1);
    ASSERT_EQ(profile.GetNumOfProfileSegments(), 2);
    ASSERT_NE(profile.GetProfileSegment(0), nullptr);
    // The profile stands at an end of the plate's edge, x = 0 or 0.06, and not where the flange
    // begins; the offsets give the distance between the two. Which end it is decides the order in
    // which 0.005 and 0.003 are expected.
    const double x = profile.GetProfileSegment(0)->GetStartPos()[0];
    const bool fromOrigin = std::fabs(x) < 1e-9;
    EXPECT_TRUE(fromOrigin || std::fabs(x - kL) < 1e-9) << x;
    double start = 0.0, end = 0.0;
    miter->GetOffsetDistance(start, end);
    EXPECT_NEAR(start, fromOrigin ? 0.005 : 0.003, 1e-9);
    EXPECT_NEAR(end, fromOrigin ? 0.003 : 0.005, 1e-9);
    // Three corners for two segments: segment k runs from corner k to corner k + 1, so the end of
    // the first is also the start of the second. The corners are sharp, with no arc for the bends:
    // z goes from 0.002 to 0.014, then y from 0 to -0.008.
    const double expected[3][3] = {{x, 0, kT}, {x, 0, kT + kH}, {x, -kBrim, kT + kH}};
    for (int k = 0; k < 2; ++k) {
        FRProfileSegment* segment = profile.GetProfileSegment(k);
        ASSERT_NE(segment, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(segment->GetStartPos()[i], expected[k][i], 1e-9) << k << " " << i;
            EXPECT_NEAR(segment->GetEndPos()[i], expected[k + 1][i], 1e-9) << k << " " << i;
        }
        // Asks the host curve for its ICurve interface and releases it at the end of the pass.
        CComQIPtr<ICurve> curve(segment->GetCurve());
        ASSERT_TRUE(curve);
        SHORT line = 0;
        curve->IsLine(&line);
        EXPECT_EQ(line, 1);
    }
    // An index past the last segment gives null.
    EXPECT_EQ(profile.GetProfileSegment(2), nullptr);
    EXPECT_NEAR(std::fabs(profile.GetProfilePlaneNormal()[0]), 1.0, 1e-12);
    AFRList<SMFREntity*> top, bottom, other;
    EXPECT_EQ(miter->GetTopEntities(top), 4) << "two bends and two walls";
    EXPECT_EQ(miter->GetBottomEntities(bottom), 4);
    EXPECT_EQ(miter->GetOtherEntities(other), 3) << "the two ends and the brim's edge";

    IBody* without = nullptr;
    ASSERT_TRUE(recogniser->SuppressFeature(feature.get(), without).ok());
    ASSERT_NE(without, nullptr);
    MOD_BODY plate(without);
    without->Release();
    EXPECT_EQ(plate.check(), 1);
    EXPECT_EQ(plate.num_faces(), 6) << "the plate is left whole";
    // The tolerance is relative, a millionth of the plate's 4.8e-6.
    EXPECT_NEAR(plate.volume(), kL * kW * kT, 1e-6 * kL * kW * kT);
    EXPECT_GT(work.volume(), plate.volume()) << "the recogniser's own body keeps the flange";
}

TEST_F(MiterFlangeRecognition, AFaceOfOnePieceTakesThePieceRoundTheCornerWithItsGap) {
    const testsupport::MiterFlangeShape shape{kR, kH, kBrim, 0.004, 0.002, 0.001};
    const kernel::Shape solid = testsupport::plateWithMiterFlange(kL, kW, kT, shape, true);
    // The wall of the first bend and the brim beyond the second are tried in turn, since any flat
    // face of the flange should lead to the whole. The trace prints x, 0.03 or 0.02, to tell which
    // pick failed.
    for (const auto& pick : {Wall(kL / 2), Brim(kL / 3)}) {
        SCOPED_TRACE(pick.first.x());
        std::unique_ptr<SMFRFeature> feature;
        ASSERT_TRUE(Read(solid, {pick}, feature));
        auto* miter = dynamic_cast<SMFRMiterFlange*>(feature.get());
        ASSERT_NE(miter, nullptr);
        AFRList<ICoEdge*> base;
        // One base edge for each side of the corner, although the picked face belongs to one
        // piece.
        EXPECT_EQ(miter->GetBaseCoedges(base), 2);
        EXPECT_NEAR(miter->GetGapDistance(), 0.001, 1e-9);
        // The chain starts at either free end, the offsets counted from there.
        FRPlanarProfile profile;
        ASSERT_EQ(miter->GetPlanarProfile(profile), 1);
        ASSERT_EQ(profile.GetNumOfProfileSegments(), 2);
        // One free end of the chain is at x = 0. A start anywhere else means the chain was
        // followed from its other free end, and the two offsets change places.
        const bool fromOrigin = std::fabs(profile.GetProfileSegment(0)->GetStartPos()[0]) < 1e-9;
        double start = 0.0, end = 0.0;
        miter->GetOffsetDistance(start, end);
        EXPECT_NEAR(start, fromOrigin ? 0.004 : 0.002, 1e-9);
        EXPECT_NEAR(end, fromOrigin ? 0.002 : 0.004, 1e-9);
        IBody* without = nullptr;
        ASSERT_TRUE(recogniser->SuppressFeature(feature.get(), without).ok());
        MOD_BODY plate(without);
        without->Release();
        EXPECT_EQ(plate.num_faces(), 6);
        EXPECT_NEAR(plate.volume(), kL * kW * kT, 1e-6 * kL * kW * kT);
        // Closes the part so that the next pass can open the same solid again.
        TearDown();
    }
}

TEST_F(MiterFlangeRecognition, FacesOfNoMiterFlangeAreRefused) {
    const testsupport::MiterFlangeShape shape{kR, kH, kBrim, 0.0, 0.0, 0.0};
    const kernel::Shape flanged = testsupport::plateWithMiterFlange(kL, kW, kT, shape, false);
    std::unique_ptr<SMFRFeature> feature;
    // The underside of the plate: a face of the right body, with the thickness set, that is simply
    // no part of the flange.
    EXPECT_FALSE(Read(flanged, {{FRPosition(0.02, 0.02, 0.0), FRUnitVector(0, 0, -1)}}, feature))
        << "a face of the plate";
    EXPECT_EQ(feature, nullptr);
    TearDown();
    // The wall is a valid pick here, so the thickness left unset is the one thing that can cause
    // the refusal.
    EXPECT_FALSE(Read(flanged, {Wall(kL / 2)}, feature, false)) << "no thickness set";
    TearDown();
    // A hem folds back: its bend does not start a flange that stands up from the edge.
    EXPECT_FALSE(Read(testsupport::bentSheet(kL, kW, kT, kR, kPi, 0.02),
                      {{FRPosition(kL - 0.01, 0.02, 2 * kT + 2 * kR), FRZAxis}}, feature));
    // The hem's face was picked on the outside of the wall folded over the base, at z = 0.002 + 2
    // * 0.001 + 0.002 = 0.006. Its refusal, too, must leave no feature behind.
    EXPECT_EQ(feature, nullptr);
}

}  // namespace
