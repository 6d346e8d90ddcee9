// The repetition of a recognised feature on matching face sets: a pocket notched by a boss
// against its wall, recognised once and found again at two more places turned differently, each copy made on the
// body the last one left and the part rebuilt from the copies; the kinds and the inputs that
// give no copy; the template options; and keys that stay apart for entities whose addresses
// share their low halves.
#include "recognition/families/tests/FamilyTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVCancelDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "modeler/PartLinks.h"
#include "features/CIfrExtrudeFeature.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/patterns/CGenFeatMgr.h"
#include "recognition/patterns/CUdfRecogMgr.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/PatternFixtures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using familytest::FamilyFixture;

constexpr double kThickness = 0.02;
constexpr double kDepth = 0.008;
constexpr double kFloor = kThickness - kDepth;
constexpr double kPocketLength = 0.03;
constexpr double kPocketWidth = 0.02;
constexpr double kBoss = 0.006;
constexpr double kBossOffset = 0.006;
constexpr double kPocketVolume = (kPocketLength * kPocketWidth - kBoss * kBoss) * kDepth;

/// A 0.16 x 0.1 x 0.02 plate with, at each place, a pocket notched by a boss against one of
/// its long walls and off its middle; the first place is the one recognised.
kernel::Shape NotchedPockets(const std::vector<testsupport::BossedPocketPlace>& places) {
    return testsupport::plateWithBossedPockets(0.16, 0.1, kThickness, kPocketLength, kPocketWidth, kDepth, kBoss,
                                               kBossOffset, (kPocketWidth - kBoss) / 2, kDepth, places);
}

const std::vector<testsupport::BossedPocketPlace> kThreePlaces = {
    {0.03, 0.03, 0.0}, {0.08, 0.05, std::numbers::pi / 2}, {0.13, 0.06, 2.5}};

class Repetition : public FamilyFixture {
protected:
    void TearDown() override {
        DeleteResults();
        templateBody = MOD_BODY();
        target = MOD_BODY();
        first.reset();
        interactive.reset();
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        FamilyFixture::TearDown();
        // The cases below run one part after another in one test: the next part's selection
        // set is the next application's.
        selection = nullptr;
    }

    /// Opens the part, lets the parallel tree keep its working body, and recognises the first
    /// place's cut from its floor, as the user's interactive request would:
    /// the template body is the part, the target the part without that cut.
    void RecogniseFirst(const kernel::Shape& part, const testsupport::BossedPocketPlace& place) {
        title = L"part" + std::to_wstring(++opened);
        Open(part, title);
        imported = PartBody().volume();
        CPFTreeMgr* tree = nullptr;
        ASSERT_EQ(document->GetParallelFeatureTreeMgr(tree), 1);
        ASSERT_EQ(tree->SetBody(document->m_WorkingBody), 1);
        tree->GetBody(treeBody);
        templateBody = document->m_WorkingBody.copy();
        target = templateBody.copy();
        // A point of the floor away from the boss along the pocket's length.
        const double a = place.angle;
        const FRPosition onFloor(place.x - 0.01 * std::cos(a), place.y - 0.01 * std::sin(a), kFloor);
        const MOD_FACE floor = Floor(templateBody, onFloor);
        ASSERT_TRUE(floor.notNULL());
        mappedFaces.add(floor);
        // What the user picked for the first cut stays in the shared selection set while the
        // repetition runs: the recognisers at the other places must not read it.
        CInteractiveSelectionSet* shared = g_pKVApp->GetSelectionSet();
        shared->SetFaces(mappedFaces);
        shared->SetFeatureType(1);

        AFRList<IFace*> faces;
        faces.add(static_cast<IFace*>(Floor(target, onFloor).data()));
        AFRList<IFace*> none;
        AFRList<IEdge*> edges;
        IBody* body = static_cast<IBody*>(target.data());
        int endFaceFlag = 0, edgeFlag = 0, keepFlag = 0, type = 1;
        MODENT_LIST featureFaces;
        MOD_BODY featureBody;
        first.reset(document->GetGenFeatMgr()->CreateExtrudeFeature(&body, &none, &faces, &edges, &endFaceFlag,
                                                                    &edgeFlag, &keepFlag, &type, &featureFaces,
                                                                    &featureBody));
        ASSERT_NE(first, nullptr);
        // The feature's faces on the template body, found through the part faces they stand for.
        for (int i = 0; i < featureFaces.num_ents(); ++i)
            templateFaces.add(FindBodyFaceLinkedTo(templateBody, GetPartLinkFace(MOD_FACE(featureFaces[i]))));
        ASSERT_EQ(templateFaces.num_ents(), 9) << "the floor and the eight walls of its notched outline";
        interactive = std::make_unique<CInteractiveFeatureManager>(document);
    }

    static MOD_FACE Floor(const MOD_BODY& body, const FRPosition& point) {
        return modelertest::FaceWhere(body, [&](const MOD_FACE& face) {
            return face.planar_normal().z() > 1.0 - 1e-9 && face.isOnFace(point, 0) == 1;
        });
    }

    int Replicate(int interactiveType) {
        // The kind the user chose on the recognition page is the repetition's kind.
        CKVPropertyPageControls* page = CKVFeatureControls::GetInstance()->GetPropertyPageControls();
        const int chosen = page->GetFeatureType();
        page->SetFeatureType(interactiveType);
        const int result = Udf()->ReplicateFeature(templateBody, templateFaces, mappedFaces, mappedEdges, target,
                                                   results, resultBody, interactive.get(), interactiveType);
        page->SetFeatureType(chosen);
        return result;
    }

    CUdfRecogMgr* Udf() { return document->GetUdfRecogMgr(); }

    std::vector<CInteractiveFeature*> Copies() {
        std::vector<CInteractiveFeature*> copies;
        for (POSITION at = results.GetHeadPosition(); at != nullptr;)
            copies.push_back(static_cast<CInteractiveFeature*>(results.GetNext(at)));
        return copies;
    }

    void DeleteResults() {
        while (!results.IsEmpty()) delete static_cast<CInteractiveFeature*>(results.RemoveHead());
    }

    std::wstring title;
    int opened = 0;
    double imported = 0.0;
    MOD_BODY treeBody;
    MOD_BODY templateBody;
    MOD_BODY target;
    MODENT_LIST templateFaces;
    MODENT_LIST mappedFaces;
    MODENT_LIST mappedEdges;
    std::unique_ptr<CIfrExtrudeFeature> first;
    std::unique_ptr<CInteractiveFeatureManager> interactive;
    CObList results;
    MOD_BODY resultBody;
};

TEST_F(Repetition, ANotchedPocketRecognisedOnceIsCutAgainWhereverItRepeats) {
    RecogniseFirst(NotchedPockets(kThreePlaces), kThreePlaces[0]);
    ASSERT_EQ(Replicate(1), 1);
    const std::vector<CInteractiveFeature*> copies = Copies();
    ASSERT_EQ(copies.size(), 2u) << "the two turned places";
    double left = target.volume();
    for (CInteractiveFeature* copy : copies) {
        SCOPED_TRACE(copy == copies.front() ? "first copy" : "second copy");
        EXPECT_NE(dynamic_cast<CIfrCutExtrudeFeature*>(copy->GetFirstFeature()), nullptr);
        EXPECT_EQ(copy->GetTypeCode(), KVFeatureCutExtrude);
        MOD_BODY solid;
        ASSERT_EQ(copy->GetFeatureSolid(solid), 1);
        EXPECT_TRUE(NearlyEqual(solid.volume(), kPocketVolume, 1e-9));
        // Each copy works on the body the one before it left.
        EXPECT_TRUE(NearlyEqual(copy->GetWorkingBody().volume(), left, 1e-12));
        left = copy->GetBodyWithoutFeature().volume();
        EXPECT_TRUE(NearlyEqual(left, copy->GetWorkingBody().volume() + kPocketVolume, 1e-9));
    }
    ASSERT_TRUE(resultBody.notNULL());
    EXPECT_TRUE(NearlyEqual(resultBody.volume(), 0.16 * 0.1 * kThickness, 1e-9)) << "the plain plate";
    EXPECT_EQ(Udf()->m_SelectionFaces.num_ents(), 0);
    EXPECT_EQ(Udf()->m_SelectionEdges.num_ents(), 0);

    // The plate without the pockets, then the recognised cut and its copies: the part again.
    CInteractiveFeature carrier(nullptr);
    ASSERT_NE(carrier.UpdateImportedBody(resultBody), 0);
    document->SetCurrentFeature(first.get());
    ASSERT_EQ(first->CreateInModeller(), 1) << m_host.LastCreationFailure(title);
    for (CInteractiveFeature* copy : copies) {
        document->SetCurrentFeature(copy);
        ASSERT_EQ(copy->CreateInModeller(), 1) << m_host.LastCreationFailure(title);
    }
    const MOD_BODY part = PartBody();
    ASSERT_EQ(part.check(), 1);
    EXPECT_TRUE(NearlyEqual(part.volume(), imported, 1e-6));
}

// ---- each kind through its own recogniser ----------------------------------------------------------

constexpr double kPlateLength = 0.12;
constexpr double kPlateWidth = 0.06;
constexpr double kPlate = 0.01;
constexpr double kPlateVolume = kPlateLength * kPlateWidth * kPlate;

/// One kind repeated: the part, how the user picks the first place's faces (and which of them
/// make the template), and what each copy takes away.
struct KindCase {
    const char* name;
    std::function<kernel::Shape()> part;
    int interactiveType;
    /// The kind the user chose on the page: 0 boss, 1 cut.
    int featureType;
    /// The user's pick on the body: the faces of the first place.
    std::function<bool(const MOD_FACE&)> picked;
    /// The template beyond the pick (the rest of the feature's faces); none when the pick is all.
    std::function<bool(const MOD_FACE&)> rest;
    int typeCode;
    int boss;
    double featureVolume;
    int places;
    /// A sweep's other end, marked by the user; none for the other kinds.
    std::function<bool(const MOD_FACE&)> marked = nullptr;
};

bool Above(const MOD_FACE& face, double z) { return face.get_box().low().z() > z - 1e-9; }
bool NearX(const MOD_FACE& face, double x) {
    const double middle = (face.get_box().low().x() + face.get_box().high().x()) / 2;
    return std::fabs(middle - x) < 0.012;
}

class RepetitionOfEachKind : public Repetition {
protected:
    void TearDown() override {
        firstFeature.reset();
        Repetition::TearDown();
    }

    /// Recognises the first place with the kind's own recogniser from the user's pick on the
    /// document's working body, as the interactive request does; the template is that body, the
    /// target the body the recogniser left without the feature.
    void RecogniseFirstOf(const KindCase& c) {
        title = L"part" + std::to_wstring(++opened);
        Open(c.part(), title);
        imported = PartBody().volume();
        CPFTreeMgr* tree = nullptr;
        ASSERT_EQ(document->GetParallelFeatureTreeMgr(tree), 1);
        ASSERT_EQ(tree->SetBody(document->m_WorkingBody), 1);
        templateBody = document->m_WorkingBody;
        MODENT_LIST all;
        templateBody.all_faces(all);
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_FACE face(all[i]);
            if (c.picked(face)) mappedFaces.add(face);
            if (c.picked(face) || (c.rest && c.rest(face))) templateFaces.add(face);
        }
        ASSERT_GT(mappedFaces.num_ents(), 0);
        selection->Clear();
        selection->SetFaces(mappedFaces);
        selection->SetFeatureType(c.featureType);
        if (c.marked) {
            MODENT_LIST marked;
            for (int i = 0; i < all.num_ents(); ++i)
                if (c.marked(MOD_FACE(all[i]))) marked.add(MOD_FACE(all[i]));
            ASSERT_EQ(marked.num_ents(), 1);
            selection->AddMarkedFaces(marked);
            // The picked end stands free; the marked one is the plate's top, which stays.
            document->m_bSweepFirstEndFaceAdjacency = 1;
            document->m_bSweepSecondEndFaceAdjacency = 0;
        }
        interactive = std::make_unique<CInteractiveFeatureManager>(document);
        firstFeature = std::make_unique<CInteractiveFeature>(interactive.get());
        MOD_BODY working = templateBody;
        firstFeature->SetWorkingBody(working);
        int recognised = 0;
        switch (c.interactiveType) {
            case 5: recognised = firstFeature->RecognizeBossRevolve(); break;
            case 6: recognised = firstFeature->RecognizeCutRevolve(); break;
            case 7: recognised = firstFeature->RecognizeHoleWizard(); break;
            case 17: recognised = firstFeature->RecognizeSweep(); break;
            case 9: recognised = firstFeature->RecognizeRib(); break;
            default: {
                int kinds[1] = {c.featureType == 0 ? 1 : 2};
                if (firstFeature->RecognizeExtrude(21) != 0)
                    recognised = firstFeature->RecognizeWithFeatureRecognizer(1, kinds);
            }
        }
        ASSERT_EQ(recognised, 1) << "the first place; message " << document->m_nRecognitionMessageId << " faces "
                                 << mappedFaces.num_ents();
        target = firstFeature->GetBodyWithoutFeature();
        ASSERT_TRUE(target.notNULL());
    }
    /// Recognises the first place, repeats the feature on the part and checks each copy: its
    /// kind, its volume, the body it was made on, and the part left without any place.
    void CheckRepetition(const KindCase& c) {
        RecogniseFirstOf(c);
        if (HasFatalFailure()) return;
        ASSERT_EQ(Replicate(c.interactiveType), 1);
        const std::vector<CInteractiveFeature*> copies = Copies();
        ASSERT_EQ(static_cast<int>(copies.size()), c.places - 1);
        double left = target.volume();
        for (CInteractiveFeature* copy : copies) {
            EXPECT_EQ(copy->GetTypeCode(), c.typeCode);
            EXPECT_NE(copy->GetFirstFeature(), nullptr);
            if (c.typeCode == KVFeatureHole) {
                EXPECT_NE(dynamic_cast<CIfrWizardHole*>(copy->GetFirstFeature()), nullptr) << "a hole-wizard hole";
            }
            MOD_BODY solid;
            ASSERT_EQ(copy->GetFeatureSolid(solid), 1);
            EXPECT_TRUE(NearlyEqual(solid.volume(), c.featureVolume, 1e-6));
            EXPECT_TRUE(NearlyEqual(copy->GetWorkingBody().volume(), left, 1e-12)) << "the body the last copy left";
            left = copy->GetBodyWithoutFeature().volume();
            const double expected = copy->GetWorkingBody().volume() + (c.boss == 1 ? -1 : 1) * c.featureVolume;
            EXPECT_TRUE(NearlyEqual(left, expected, 1e-6));
        }
        // Every place taken away: the plain plate, and the part is the plate with the features.
        ASSERT_TRUE(resultBody.notNULL());
        EXPECT_TRUE(NearlyEqual(resultBody.volume(), kPlateVolume, 1e-6));
        EXPECT_TRUE(NearlyEqual(imported, kPlateVolume + (c.boss == 1 ? 1 : -1) * c.places * c.featureVolume, 1e-6));
        EXPECT_EQ(Udf()->m_SelectionFaces.num_ents(), 0);
    }

    /// Each case on a part of its own.
    void CheckEach(const std::vector<KindCase>& cases) {
        for (const KindCase& c : cases) {
            SCOPED_TRACE(c.name);
            CheckRepetition(c);
            TearDown();
            SetUp();
            templateFaces.clear();
            mappedFaces.clear();
        }
    }

    std::unique_ptr<CInteractiveFeature> firstFeature;
};

TEST_F(RepetitionOfEachKind, EveryKindIsRecognisedAgainByItsOwnRecogniserAtEachMatch) {
    const std::vector<testsupport::BossedPocketPlace> three = {
        {0.025, 0.03, 0.0}, {0.06, 0.02, std::numbers::pi / 2}, {0.095, 0.035, 0.0}};
    const double height = 0.006;
    const double hole = 0.004;
    const double pin = 0.004;
    const std::vector<KindCase> cases = {
        {"boss extrudes: blocks standing on the plate, one turned",
         [&] {
             return testsupport::plateWithStandingForms(kPlateLength, kPlateWidth, kPlate, 0.012, 0.008, 0.0, height,
                                                        three);
         },
         0, 0,
         [](const MOD_FACE& f) {
             return f.planar_normal().z() > 1.0 - 1e-9 && Above(f, kPlate + 1e-4) && NearX(f, 0.025);
         },
         [](const MOD_FACE& f) { return Above(f, kPlate) && NearX(f, 0.025); }, KVFeatureBossExtrude, 1,
         0.012 * 0.008 * height, 3},
        {"cut revolves: a row of through holes",
         [&] { return testsupport::plateWithHoleRow(kPlateLength, kPlateWidth, kPlate, hole, 3, 0.035); },
         6, 1, [](const MOD_FACE& f) { return f.surf_type() == MIL_CONE_FAMILY && NearX(f, 0.025); }, nullptr,
         KVFeatureCutRevolve, 0, std::numbers::pi * hole * hole * kPlate, 3},
        {"hole-wizard holes: one of a row of through holes picked by its wall",
         [&] { return testsupport::plateWithHoleRow(kPlateLength, kPlateWidth, kPlate, hole, 3, 0.035); },
         7, 1, [](const MOD_FACE& f) { return f.surf_type() == MIL_CONE_FAMILY && NearX(f, 0.025); }, nullptr,
         KVFeatureHole, 0, std::numbers::pi * hole * hole * kPlate, 3},
        {"boss revolves: round pins standing on the plate",
         [&] {
             return testsupport::plateWithStandingForms(kPlateLength, kPlateWidth, kPlate, 0.0, 0.0, pin, height,
                                                        three);
         },
         5, 0, [](const MOD_FACE& f) { return f.get_box().high().z() > kPlate + 1e-4 && NearX(f, 0.025); }, nullptr,
         KVFeatureBossRevolve, 1, std::numbers::pi * pin * pin * height, 3},
        {"ribs: two like ribs",
         [&] { return testsupport::plateWithTwoRibs(kPlateLength, kPlateWidth, kPlate, 0.08, 0.004, 0.02, 0.03); },
         9, 0, [](const MOD_FACE& f) { return Above(f, kPlate) && f.get_box().high().y() < kPlateWidth / 2; }, nullptr,
         KVFeatureRib, 1, 0.08 * 0.004 * 0.02, 2},
    };
    CheckEach(cases);
}

// A bar standing on the plate is a boss sweep from its top down to the plate's top, its foot no
// face of its own: the plate's top stays when the bar is taken away.
TEST_F(RepetitionOfEachKind, SweepsOfStandingBarsAreRecognisedAgainAtEachBar) {
    CheckEach({
        {"sweeps: two like slanted bars, the top of one picked",
         [&] {
             return testsupport::plateWithSlantedBars(kPlateLength, kPlateWidth, kPlate, 0.01, 0.008, 0.006, 0.002,
                                                      0.012, {{0.02, 0.02}, {0.07, 0.03}});
         },
         17, 0,
         [](const MOD_FACE& f) { return f.planar_normal().z() > 1.0 - 1e-9 && Above(f, kPlate + 1e-4) && NearX(f, 0.03); },
         // The template is the sweep's faces: the bar's top and its four sides.
         [](const MOD_FACE& f) { return Above(f, kPlate) && NearX(f, 0.03); }, KVFeatureSweep, 1, 0.01 * 0.008 * 0.012, 2,
         [](const MOD_FACE& f) { return f.planar_normal().z() > 1.0 - 1e-9 && !Above(f, kPlate + 1e-4) && Above(f, kPlate); }},
    });
}

TEST_F(Repetition, ARequestReadsTheCarriedSelectionOnlyWhileARepetitionDrivesIt) {
    RecogniseFirst(NotchedPockets(kThreePlaces), kThreePlaces[0]);
    CInteractiveFeature request(interactive.get());
    MODENT_LIST faces;
    MODENT_LIST edges;
    ASSERT_EQ(request.GetSelectedEntities(faces, edges), 1);
    ASSERT_EQ(faces.num_ents(), 1);
    EXPECT_EQ(MOD_FACE(faces[0]), MOD_FACE(mappedFaces[0])) << "the user's pick";

    request.SetUdfMode(1);
    ASSERT_EQ(request.GetSelectedEntities(faces, edges), 1);
    EXPECT_EQ(faces.num_ents(), 0) << "outside a repetition the carried lists are empty";
    EXPECT_EQ(edges.num_ents(), 0);

    MODENT_LIST targetFaces;
    target.all_faces(targetFaces);
    Udf()->m_SelectionFaces.add(MOD_FACE(targetFaces[0]));
    ASSERT_EQ(request.GetSelectedEntities(faces, edges), 1);
    ASSERT_EQ(faces.num_ents(), 1);
    EXPECT_EQ(MOD_FACE(faces[0]), MOD_FACE(targetFaces[0]));
    Udf()->m_SelectionFaces.clear();
}

TEST_F(Repetition, TheRevolveFaceClassificationTakesTheCarriedFacesAsItsFirstSource) {
    title = L"holes";
    Open(testsupport::plateWithHoleRow(0.12, 0.06, 0.01, 0.004, 3, 0.035), title);
    const MOD_BODY body = document->m_WorkingBody;
    MODENT_LIST all;
    body.all_faces(all);
    MODENT_LIST holes;
    for (int i = 0; i < all.num_ents(); ++i)
        if (MOD_FACE(all[i]).surf_type() == MIL_CONE_FAMILY) holes.add(MOD_FACE(all[i]));
    ASSERT_EQ(holes.num_ents(), 3);
    // The user picked the first hole; a repetition carried the pick over to the second.
    selection->SetFaces([&] { MODENT_LIST first; first.add(MOD_FACE(holes[0])); return first; }());
    Udf()->m_SelectionFaces.add(MOD_FACE(holes[1]));
    struct Case {
        const char* name;
        int source;
        int hole;
    };
    const Case cases[] = {{"the carried-over faces", 1, 1}, {"the interactive selection set", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODENT_LIST revolved;
        MODENT_LIST planar;
        ASSERT_EQ(ClassifySelectedRevolveFaces(body, revolved, planar, c.source), 1);
        ASSERT_EQ(revolved.num_ents(), 1);
        EXPECT_EQ(MOD_FACE(revolved[0]), MOD_FACE(holes[c.hole]));
        EXPECT_EQ(planar.num_ents(), 6) << "the plate's planar faces whatever the source";
    }
    Udf()->m_SelectionFaces.clear();
    MODENT_LIST revolved;
    MODENT_LIST planar;
    ClassifySelectedRevolveFaces(body, revolved, planar, 1);
    EXPECT_EQ(revolved.num_ents(), 0) << "outside a repetition the first source holds nothing";
}

TEST_F(Repetition, ASweepTakesTheCarriedFacesForTheEndTheEndFaceFlagsName) {
    title = L"blocks";
    Open(testsupport::plateWithStandingForms(0.12, 0.06, 0.01, 0.012, 0.008, 0.0, 0.006,
                                             {{0.03, 0.03, 0.0}, {0.09, 0.03, 0.0}}),
         title);
    auto topAt = [&](double x, double z) {
        return modelertest::FaceWhere(document->m_WorkingBody, [&](const MOD_FACE& face) {
            return face.planar_normal().z() > 1.0 - 1e-9 && face.isOnFace(FRPosition(x, 0.03, z), 0) == 1;
        });
    };
    const MOD_FACE picked = topAt(0.03, 0.016);   // the user's end face, on the first block
    const MOD_FACE carried = topAt(0.09, 0.016);  // where a repetition carried it
    const MOD_FACE plate = topAt(0.06, 0.01);     // not in the blocks' plane
    ASSERT_TRUE(picked.notNULL() && carried.notNULL() && plate.notNULL());
    auto one = [](const MOD_FACE& face) {
        MODENT_LIST list;
        list.add(face);
        return list;
    };
    struct Case {
        const char* name;
        int repetition;
        int firstFlag;
        int secondFlag;
        int shellOption;
        MOD_FACE marked;
        MOD_FACE first;
        MOD_FACE second;  // null: none
    };
    const Case cases[] = {
        {"outside a repetition", 0, 1, 1, 0, plate, picked, plate},
        {"the second end carried", 1, 0, 1, 0, plate, picked, carried},
        {"the first end carried", 1, 1, 0, 0, plate, carried, plate},
        {"both flags, the marked face elsewhere", 1, 1, 1, 0, plate, carried, plate},
        {"both flags, the marked face in the carried face's plane", 1, 1, 1, 0, picked, picked, carried},
        {"shell faces: the carried faces alone", 1, 1, 1, 1, plate, carried, MOD_FACE()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection->Clear();
        selection->SetFaces(one(picked));
        selection->AddMarkedFaces(one(c.marked));
        Udf()->m_SelectionFaces = one(carried);
        document->m_bSweepFirstEndFaceAdjacency = c.firstFlag;
        document->m_bSweepSecondEndFaceAdjacency = c.secondFlag;
        CInteractiveFeature request(document->GetInteractiveFeatureManager());
        request.SetUdfMode(c.repetition);
        MODENT_LIST first;
        MODENT_LIST second;
        ASSERT_EQ(request.SelectedEndFaces(first, second, c.shellOption), 1);
        ASSERT_EQ(first.num_ents(), 1);
        EXPECT_EQ(MOD_FACE(first[0]), c.first);
        ASSERT_EQ(second.num_ents(), c.second.isNULL() ? 0 : 1);
        if (c.second.notNULL()) {
            EXPECT_EQ(MOD_FACE(second[0]), c.second);
        }
    }
    Udf()->m_SelectionFaces.clear();
}

TEST_F(Repetition, KindsAndPartsThatGiveNoCopyFileNothing) {
    struct Case {
        const char* name;
        std::vector<testsupport::BossedPocketPlace> places;
        int interactiveType;
        int oldPageSwitch;
    };
    const Case cases[] = {
        {"a pocket that occurs nowhere else", {kThreePlaces[0]}, 1, 0},
        {"a fillet, which no recogniser repeats", kThreePlaces, 2, 0},
        {"a rib asked of the older page while there is none", kThreePlaces, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogniseFirst(NotchedPockets(c.places), c.places[0]);
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", c.oldPageSwitch);
        EXPECT_EQ(Replicate(c.interactiveType), 0);
        EXPECT_TRUE(results.IsEmpty());
        EXPECT_TRUE(resultBody.isNULL());
        EXPECT_EQ(Udf()->m_SelectionFaces.num_ents(), 0);
        TearDown();
        SetUp();
        templateFaces.clear();
        mappedFaces.clear();
    }
}

TEST_F(Repetition, ACancelOfTheAutomaticRunStopsItAndACancelOutsideOneIsNoConcernOfIt) {
    struct Case {
        const char* name;
        int automaticRun;
        int result;
        size_t copies;
    };
    const Case cases[] = {
        {"while an automatic stage drives the recogniser", 1, 0, 0},
        {"outside an automatic run", 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecogniseFirst(NotchedPockets(kThreePlaces), kThreePlaces[0]);
        const double before = target.volume();
        document->m_bAutoDraftRun = c.automaticRun;
        KVCancelDialog::GetInstance().MarkCancelling();
        EXPECT_EQ(Replicate(1), c.result);
        KVCancelDialog::GetInstance().ResetCancelled();
        document->m_bAutoDraftRun = 0;
        EXPECT_EQ(Copies().size(), c.copies);
        EXPECT_EQ(target.volume(), before) << "the target stays the caller's";
        EXPECT_EQ(Udf()->m_SelectionFaces.num_ents(), 0);
        TearDown();
        SetUp();
        templateFaces.clear();
        mappedFaces.clear();
    }
}

TEST_F(Repetition, RefusedInputsCreateNothing) {
    RecogniseFirst(NotchedPockets(kThreePlaces), kThreePlaces[0]);
    const MODENT_LIST none;
    const MOD_BODY nothing;
    struct Case {
        const char* name;
        const MOD_BODY* templateBody;
        const MODENT_LIST* templateFaces;
        const MODENT_LIST* mappedFaces;
        const MOD_BODY* target;
        CInteractiveFeatureManager* manager;
    };
    const Case cases[] = {
        {"no template body", &nothing, &templateFaces, &mappedFaces, &target, interactive.get()},
        {"no target body", &templateBody, &templateFaces, &mappedFaces, &nothing, interactive.get()},
        {"no template faces", &templateBody, &none, &mappedFaces, &target, interactive.get()},
        {"no selection", &templateBody, &templateFaces, &none, &target, interactive.get()},
        {"no interactive feature manager", &templateBody, &templateFaces, &mappedFaces, &target, nullptr},
    };
    const double before = target.volume();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Udf()->ReplicateFeature(*c.templateBody, *c.templateFaces, *c.mappedFaces, none, *c.target, results,
                                          resultBody, c.manager, 1),
                  0);
        EXPECT_TRUE(results.IsEmpty());
        EXPECT_TRUE(resultBody.isNULL());
    }
    EXPECT_EQ(target.volume(), before);
}

TEST_F(Repetition, ASelectionOfEdgesAloneMakesATemplateThatNeedNotStandOnTheSameBase) {
    RecogniseFirst(NotchedPockets(kThreePlaces), kThreePlaces[0]);
    // The rim of the floor: the edges of its outer loop.
    MODENT_LIST rim;
    MODENT_LIST loops;
    MOD_FACE(mappedFaces[0]).all_loops(loops);
    MODENT_LIST coedges;
    MOD_LOOP(static_cast<IUnknown*>(loops[0])).all_coedges(coedges);
    for (int i = 0; i < coedges.num_ents(); ++i) rim.add(MOD_COEDGE(static_cast<IUnknown*>(coedges[i])).edge());
    ASSERT_EQ(rim.num_ents(), 8) << "the notched outline";
    struct Case {
        const char* name;
        const MODENT_LIST* faces;
        const MODENT_LIST* edges;
        int relaxBase;
        int keys;
    };
    const MODENT_LIST none;
    const Case cases[] = {
        {"edges alone", &none, &rim, 0, 8},
        {"a face", &mappedFaces, &none, 1, 1},
        {"a face and its edges", &mappedFaces, &rim, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUdfSession session;
        UdfFacesetTemplate* made = nullptr;
        ASSERT_EQ(session.CreateTemplate(templateBody, templateFaces, *c.faces, *c.edges, made), 1);
        AFRList<UdfFacesetTemplate*> templates;
        templates.push(made);
        EXPECT_EQ(session.GetTemplateOptions().GetRelaxAngle(), 0);
        EXPECT_EQ(session.GetTemplateOptions().GetRelaxBase(), c.relaxBase);
        EXPECT_EQ(session.GetEntityMap().GetSize(), c.keys);
        UdfDeleteTemplates(templates);
    }
}

TEST_F(Repetition, EntitiesWhoseAddressesShareTheirLowHalvesKeepKeysApart) {
    if constexpr (sizeof(void*) < 8) GTEST_SKIP() << "addresses have no high half";
    auto* low = reinterpret_cast<IEntity*>(static_cast<std::uintptr_t>(0x0000000100001000ULL));
    auto* high = reinterpret_cast<IEntity*>(static_cast<std::uintptr_t>(0x0000000200001000ULL));
    EXPECT_NE(CUdfRecogMgr::EntityKey(low), CUdfRecogMgr::EntityKey(high));
    EXPECT_EQ(CUdfRecogMgr::EntityKey(low), CUdfRecogMgr::EntityKey(low));
    EXPECT_EQ(CUdfRecogMgr::EntityKey(nullptr), 0);
}

}  // namespace
