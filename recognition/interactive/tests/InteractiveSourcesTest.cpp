// Where the interactive recognisers read their selection and kind from (the page while it is
// up, the older page behind its switch, nothing while a created feature is edited, the carried
// selection of a repetition), the extrude named by two faces when an end of it lies at the
// model's origin, the cap tests on surfaces of revolution, and the queries of the interactive
// feature object that answer from its first description.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISurface.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrTaperedHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CUdfRecogMgr.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ReferenceSolids.h"
#include "tests/support/RevolveFixtures.h"
#include "ui/CPropertyPageDialog.h"

#include <string>

namespace {

using appcoretest::SameVolume;
using Pick = appcoretest::SelectionPick;

// The first three numbers are a point away from the body, the next three the direction from there
// to the face. For example, from z 0.1 with direction (0, 0, -1) the pick comes down on an upper
// face.
Pick FaceHit(double x, double y, double z, double dx, double dy, double dz, long mark = 0) {
    return {false, x, y, z, dx, dy, dz, mark};
}
// The mark is what sets the end face of an extrude apart from the selected profile face when both
// are picked together.
Pick EndFaceHit(double x, double y, double z, double dx, double dy, double dz) {
    return FaceHit(x, y, z, dx, dy, dz, CInteractiveSelectionSet::kMarkedFaceMark);
}

// The page mode, the selection and the debug switch belong to the whole process, not to one test.
// They are put back before the base class tears down, so a test that stops halfway does not change
// the next one. The application pointer is checked because it may be null there.
class InteractiveSources : public appcoretest::InteractiveApiEnvironment {
protected:
    void TearDown() override {
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        if (g_pKVApp != nullptr) {
            g_pKVApp->SetPageMode(1);
            g_pKVApp->GetSelectionSet()->Clear();
        }
        appcoretest::InteractiveApiEnvironment::TearDown();
    }
    /// Opens the part, makes its document and picks; the document.
    KVDocument* Prepare(const kernel::Shape& shape, const std::wstring& title, const std::vector<Pick>& picks,
                        int type) {
        // The order matters: the document needs an open part, and the picks must be made in the
        // host before the selection set can read them. The feature type is set after the read: 0
        // for a boss, 1 for a cut. A null answer means that a step failed, so the callers assert
        // on it. Clearing the message id makes a later message belong to the recognition under
        // test.
        OpenPart(shape, title);
        KVDocument* document = GetOrCreateApiDocument();
        if (document == nullptr) return nullptr;
        SelectPicks(picks);
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        if (selection->ReadHostSelection() != 1) return nullptr;
        selection->SetFeatureType(type);
        document->m_nRecognitionMessageId = 0;
        return document;
    }
};

// The boss stands on x 0.03..0.07, y 0.025..0.055, z 0.02..0.035.
kernel::Shape BossOnBlock() { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015); }
// The picks meet the boss and not the block. This one comes down on the top at z 0.035, and the
// side picks travel at z 0.03, above the block's own top at 0.02.
const Pick kBossTop = FaceHit(0.05, 0.04, 0.1, 0, 0, -1);
const Pick kBossSides[] = {FaceHit(0.0, 0.04, 0.03, 1, 0, 0), FaceHit(0.1, 0.04, 0.03, -1, 0, 0),
                           FaceHit(0.05, 0.0, 0.03, 0, 1, 0), FaceHit(0.05, 0.08, 0.03, 0, -1, 0)};

// The same five faces, the boss's top and its four sides, are picked in each case, so the
// differences come from the switches. Where faces are read, deleting them leaves the plain block.
// Where they are not, the body without the feature stays null.
TEST_F(InteractiveSources, DeletedFacesAreReadFromTheSelectionExceptWhileAFeatureIsEdited) {
    struct Case {
        const char* name;
        int pageMode;
        int editing;
        int oldPageSwitch;
        bool oldPage;
        int result;
    };
    const Case cases[] = {
        {"the page is up: the shared selection", 1, 0, 0, false, 1},
        {"the dialog is up: its lists in the shared selection", 0, 0, 0, false, 1},
        {"a created feature is edited: nothing is read", 0, 1, 0, false, 0},
        {"the older page's switch without a page", 1, 0, 1, false, 0},
        // The older page's boxes are empty: its faces, not the shared selection's, count.
        {"the older page's empty boxes", 1, 0, 1, true, 0},
        {"the older page's switch while the dialog is up", 0, 0, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pick> picks = {kBossTop};
        picks.insert(picks.end(), std::begin(kBossSides), std::end(kBossSides));
        // The case's position in the array goes into the title, giving each part its own name:
        // Gate0, Gate1 and so on.
        KVDocument* document = Prepare(BossOnBlock(), L"Gate" + std::to_wstring(&c - cases), picks, 0);
        ASSERT_NE(document, nullptr);
        // The switches are changed after the selection was read, so each case starts from the same
        // picks and differs in what the recogniser consults.
        if (c.oldPage) document->GetInteractiveRecogMgr()->SetOldPage(new CPropertyPageDialog);
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", c.oldPageSwitch);
        g_pKVApp->SetPageMode(c.pageMode);
        CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
        controls->SetDoingEditFeature(c.editing);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        MOD_BODY body = document->m_WorkingBody.copy();
        ASSERT_EQ(feature.SetWorkingBody(body), 1);
        const double before = body.volume();
        EXPECT_EQ(feature.RecognizeDeleteFaces(), c.result);
        // The shared switches go back as soon as the call returns, because the next case prepares
        // its part with the page up and no feature edited.
        controls->SetDoingEditFeature(0);
        g_pKVApp->SetPageMode(1);
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        document->GetInteractiveRecogMgr()->SetOldPage(nullptr);
        // This holds for success and refusal alike: the faces are removed from a separate body and
        // the working body keeps its volume.
        EXPECT_TRUE(SameVolume(before, feature.GetWorkingBody().volume()));
        if (c.result == 1) {
            EXPECT_EQ(feature.GetType(), KVFeatureDeleteFaces);
            // The boss of 0.04 by 0.03 by 0.015 is gone, and the block's 0.00016 remains of the
            // part's 0.000178.
            EXPECT_TRUE(SameVolume(0.1 * 0.08 * 0.02, feature.GetBodyWithoutFeature().volume()));
        } else {
            EXPECT_TRUE(feature.GetBodyWithoutFeature().isNULL()) << "the body was not touched";
        }
    }
}

// The face carried by the repetition is the top of a boss, so recognition succeeds for a boss and
// fails for a cut. That makes the result show which kind was used. In the last case the page says
// cut, but with page mode 0 its word does not count and the boss is found.
TEST_F(InteractiveSources, ARepeatedSingleFaceTakesTheKindFromThePageAndItsFacesFromTheMatch) {
    struct Case {
        const char* name;
        int pageType;
        int pageMode;
        int result;
        int boss;
    };
    const Case cases[] = {
        // The shared set says cut: the page's boss decides for a repetition.
        {"the page asks for a boss", 0, 1, 1, 1},
        {"the page asks for a cut", 1, 1, 0, 0},
        // While a created feature is edited a repetition asks for a boss.
        {"a feature is edited", 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user's own pick is a side face; the match carries the boss's top.
        KVDocument* document = Prepare(BossOnBlock(), L"Udf" + std::to_wstring(&c - cases), {kBossSides[0]}, 1);
        ASSERT_NE(document, nullptr);
        CUdfRecogMgr* repetition = document->GetUdfRecogMgr();
        ASSERT_NE(repetition, nullptr);
        MODENT_LIST top;
        // The selection set serves here as a way to turn a pick into a face entity. The earlier
        // side face must be gone first, and the count of one confirms that the top alone was read.
        g_pKVApp->GetSelectionSet()->Clear();
        SelectPicks({kBossTop});
        ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
        g_pKVApp->GetSelectionSet()->GetFaces(top);
        ASSERT_EQ(top.num_ents(), 1);
        // In repetition mode the recogniser takes its faces from these lists, so they are filled
        // by hand in place of a match. The edge list is emptied to leave the face as the single
        // input.
        repetition->m_SelectionFaces = top;
        repetition->m_SelectionEdges = MODENT_LIST();
        g_pKVApp->GetSelectionSet()->SetFeatureType(1);
        CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(c.pageType);
        g_pKVApp->SetPageMode(c.pageMode);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        feature.SetUdfMode(1);
        EXPECT_EQ(feature.RecognizeExtrudeFromSingleFace(), c.result);
        // The page's type and the carried faces outlast this case, so both are reset before the
        // next one.
        g_pKVApp->SetPageMode(1);
        CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(0);
        repetition->m_SelectionFaces = MODENT_LIST();
        if (c.result == 1) {
            EXPECT_EQ(feature.GetBossFlag(), c.boss);
            MOD_BODY solid;
            ASSERT_EQ(feature.GetFeatureSolid(solid), 1);
            // The boss came off the match's face: the part lost what the solid holds.
            EXPECT_TRUE(SameVolume(feature.GetWorkingBody().volume(),
                                   feature.GetBodyWithoutFeature().volume() + solid.volume()));
            // The volume sum above would also hold for an empty solid and an untouched part. This
            // check rules that out.
            EXPECT_LT(feature.GetBodyWithoutFeature().volume(), feature.GetWorkingBody().volume());
        }
    }
}

// The cylindrical boss's axis runs through the origin and it stands on the block's top at
// z 0: the far end of its axis, where the extrude's end point is measured, is the origin.
kernel::Shape RoundBossAtTheOrigin() {
    // The shift puts the block at z -0.02 to 0 and the boss at z 0 to 0.015, with the boss's axis
    // on x 0, y 0.
    return testsupport::referenceTranslated(testsupport::blockWithCylindricalBoss(0.1, 0.08, 0.02, 0.01, 0.015),
                                            {-0.05, -0.04, -0.02});
}

// A position of (0, 0, 0) is a real end point here, and recognition must not mistake it for one
// that was not found. The test then measures the depth a second way, from the recognised solid
// alone.
TEST_F(InteractiveSources, AnExtrudeWhoseEndLiesAtTheOriginIsRecognised) {
    const double volume = OpenPart(RoundBossAtTheOrigin(), L"Origin");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    // The second pick lands on the block's top well outside the boss and carries the end mark. The
    // extrude therefore runs from the boss's top at z 0.015 to the plane at z 0, a depth of 0.015.
    SelectPicks({FaceHit(0.0, 0.0, 0.1, 0, 0, -1), EndFaceHit(0.04, 0.03, 0.1, 0, 0, -1)});
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    ASSERT_EQ(selection->ReadHostSelection(), 1);
    selection->SetFeatureType(0);
    document->m_nRecognitionMessageId = 0;
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    feature.AssignWorkingBody(document->m_WorkingBody.copy());
    ASSERT_EQ(feature.RecognizeExtrudeFromFaces(), 1) << "message " << document->m_nRecognitionMessageId;
    // The cast gives null for another kind of description, so it also checks that a boss extrude
    // was built.
    auto* boss = dynamic_cast<CIfrBossExtrudeFeature*>(feature.GetFirstFeature());
    ASSERT_NE(boss, nullptr);
    double depth = 0.0;
    boss->GetDepth(depth);
    EXPECT_NEAR(depth, 0.015, 1e-9);
    MOD_BODY solid;
    ASSERT_EQ(feature.GetFeatureSolid(solid), 1);
    // Nothing is lost or counted twice: what remains of the part and the extracted boss add up to
    // the volume at opening.
    EXPECT_TRUE(SameVolume(volume, feature.GetBodyWithoutFeature().volume() + solid.volume()));

    // The analysis of the same two caps of the solid measures the same depth.
    CInteractiveFeature analysis(document->GetInteractiveFeatureManager());
    // This object is given the solid but no working body, so the analysis has to manage with the
    // solid's own faces.
    analysis.SetFeatureSolid(solid);
    MODENT_LIST faces;
    solid.all_faces(faces);
    MOD_FACE top;
    MOD_FACE foot;
    // The round solid has two flat caps and a curved side, which is skipped by its surface type.
    // The sign of the normal's z sorts the caps: upward is the top, downward the foot.
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        if (face.surf_type() != 0) continue;
        (face.planar_normal().z() > 0.0 ? top : foot) = face;
    }
    ASSERT_TRUE(top.notNULL() && foot.notNULL());
    FRUnitVector direction;
    double measured = 0.0;
    EXPECT_EQ(analysis.AnalyseExtrudeBetweenFaces(top, foot, direction, measured), 1);
    EXPECT_NEAR(measured, 0.015, 1e-9);
    selection->Clear();
}

// A repetition carries over no end face: the face across the selected face's first side face
// stands for it.
TEST_F(InteractiveSources, ARepeatedExtrudeFindsItsEndFaceAcrossItsSideFaces) {
    const double volume = OpenPart(BossOnBlock(), L"UdfEnd");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    SelectPicks({kBossTop});
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    ASSERT_EQ(selection->ReadHostSelection(), 1);
    // The face is kept in a local list before the shared selection is cleared. From then on the
    // repetition is the one place where the recogniser can find it.
    MODENT_LIST top;
    selection->GetFaces(top);
    selection->Clear();
    selection->SetFeatureType(0);
    CUdfRecogMgr* repetition = document->GetUdfRecogMgr();
    ASSERT_NE(repetition, nullptr);
    repetition->m_SelectionFaces = top;

    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    feature.AssignWorkingBody(document->m_WorkingBody.copy());
    MOD_FACE opposite;
    // The search starts at the boss's top at z 0.035 and reaches the plane at the foot of its
    // sides, z 0.02.
    EXPECT_EQ(feature.GetCheckedOppositeCapFace(top, opposite), 1);
    ASSERT_TRUE(opposite.notNULL());
    EXPECT_NEAR(opposite.getPointOnFace().z(), 0.02, 1e-9) << "the block's top";
    // The search takes a single selected face. With two in the list it is refused, as an end face
    // is then already among them.
    MODENT_LIST two = top;
    two.add(opposite);
    MOD_FACE none;
    EXPECT_EQ(feature.GetCheckedOppositeCapFace(two, none), 0);

    // No end face is marked in this run, so success depends on the search tested above. The solid
    // must have the boss's exact size, 0.04 by 0.03 by 0.015, which shows that it ends at the
    // block's top and not at its bottom.
    feature.SetUdfMode(1);
    ASSERT_EQ(feature.RecognizeExtrudeFromFaces(), 1) << "message " << document->m_nRecognitionMessageId;
    MOD_BODY solid;
    ASSERT_EQ(feature.GetFeatureSolid(solid), 1);
    EXPECT_TRUE(SameVolume(0.04 * 0.03 * 0.015, solid.volume()));
    EXPECT_TRUE(SameVolume(volume, feature.GetBodyWithoutFeature().volume() + solid.volume()));
    // The repetition belongs to the document, so the carried face is released before the test
    // ends.
    repetition->m_SelectionFaces = MODENT_LIST();
}

/// The faces of the body whose surface the host reports as a surface of revolution.
std::vector<MOD_FACE> RevolutionFaces(const MOD_BODY& body) {
    MODENT_LIST all;
    body.all_faces(all);
    std::vector<MOD_FACE> faces;
    for (int i = 0; i < all.num_ents(); ++i) {
        MOD_FACE face(all[i]);
        CComPtr<ISurface> surface;
        SHORT answer = 0;
        // The host's own answer is used. A failed call, a missing surface or an answer other than
        // 1 leaves the face out, so an empty result is possible and callers must check before
        // using front().
        if (face.data()->GetSurface(&surface) == S_OK && surface && surface->IsRevolution(&answer) == S_OK &&
            answer == 1)
            faces.push_back(face);
    }
    return faces;
}

// A face of revolution is compared with itself, with one about another axis and with a plane. Only
// the first pair counts as a translate of one another.
TEST_F(InteractiveSources, CapsOfRevolutionAreTranslatesOnlyAboutOneAxisDirection) {
    // A barrel (a surface of revolution about z) and the same barrel turned onto the x axis.
    const kernel::Shape barrel = testsupport::barrelWithBandFeature(0.035, 0.005, 0.1, 0.04, 0.02, 0.01);
    OpenPart(barrel, L"Barrel");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    const MOD_BODY upright = document->m_WorkingBody.copy();
    // A quarter turn about y carries the z axis onto x. The shape is unchanged, so the different
    // axis direction is what makes the later comparison fail.
    const MOD_BODY turned = testsupport::HostSolidPart(
        m_host, testsupport::referenceRotated(barrel, {0, 0, 0}, {0, 1, 0}, 1.5707963267948966), L"Turned");
    ASSERT_TRUE(turned.notNULL());
    const std::vector<MOD_FACE> first = RevolutionFaces(upright);
    const std::vector<MOD_FACE> second = RevolutionFaces(turned);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    EXPECT_EQ(feature.CheckCapTranslation(FRZAxis, first.front(), first.front()), 1);
    EXPECT_EQ(feature.CheckCapTranslation(FRZAxis, first.front(), second.front()), 0) << "the axes differ";
    // A plane is no surface of revolution: the first face's kind decides the branch.
    MODENT_LIST faces;
    upright.all_faces(faces);
    MOD_FACE plane;
    // The loop ends at the first flat face, because its condition also asks that none has been
    // found yet. The order of the faces does not matter to the test.
    for (int i = 0; i < faces.num_ents() && plane.isNULL(); ++i)
        if (MOD_FACE(faces[i]).surf_type() == 0) plane = MOD_FACE(faces[i]);
    ASSERT_TRUE(plane.notNULL());
    EXPECT_EQ(feature.CheckCapTranslation(FRZAxis, first.front(), plane), 0);
    // The caps' derivatives agree at the same point of one face.
    const FRPosition point = first.front().getPointOnFace();
    // With the same face and the same point on both sides the derivatives are identical, so this
    // is the plainest case that must be accepted.
    EXPECT_EQ(feature.AreCapsTranslated(FRZAxis, first.front(), first.front(), point, point), 1);
}

/// A description that stands in for a revolve and records the sheet it is given.
class RecordingRevolve : public CIfrCutRevolveFeature {
public:
    // The call is counted and then passed on to the real revolve, so the test sees both that the
    // sheet arrived and what the real code answers.
    int SetRevolveProfileSheet(MOD_BODY& sheet) override {
        ++m_sheets;
        return CIfrCutRevolveFeature::SetRevolveProfileSheet(sheet);
    }
    int m_sheets = 0;
};

// The type and the description must both fit. A counterbored hole has a generic type but is not
// simple. A simple hole under a cut's type gives 0 and -1, as does a hole type without a
// description.
TEST(InteractiveFeatureQueries, HoleKindsAnswerOnlyForAHoleWithAHoleObject) {
    struct Case {
        const char* name;
        CIfrWizardHole* hole;
        int type;
        int simple;
        bool generic;
    };
    const Case cases[] = {
        {"a simple hole", new CIfrSimpleHole(nullptr), KVFeatureHole, 1, true},
        {"a tapered hole", new CIfrTaperedHole(nullptr), KVFeatureHole, 1, true},
        {"a counterbored hole", new CIfrCounterBoredHole(nullptr), KVFeatureHole, 0, true},
        {"a simple hole in a cut", new CIfrSimpleHole(nullptr), KVFeatureCutExtrude, 0, false},
        {"no hole object", nullptr, KVFeatureHole, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInteractiveFeature feature(nullptr);
        feature.SetType(c.type);
        // The list takes the hole over, and the pointer in the table stays usable until the
        // feature goes at the end of this pass.
        if (c.hole != nullptr) feature.GetFeatureList().AddTail(c.hole);
        EXPECT_EQ(feature.IsSimpleHoleFeature(), c.simple);
        EXPECT_EQ(feature.GetFirstHoleFlag(), c.simple);
        // The generic type is read through the pointer just where the row expects one, so the row
        // with a null hole does not touch it.
        EXPECT_EQ(feature.GetHoleGenericType(), c.generic ? c.hole->GetGenericType() : -1);
    }
}

// The first call meets a boss type and must leave the flag at 0. On a cut the argument 7 is stored
// as 1, so the flag holds yes or no and not the number passed in.
TEST(InteractiveFeatureQueries, TheOppositeEndCheckIsMarkedOnlyOnACut) {
    CInteractiveFeature cut(nullptr);
    auto* description = new CIfrCutExtrudeFeature;
    cut.GetFeatureList().AddTail(description);
    cut.SetType(KVFeatureBossExtrude);
    cut.MarkCutExtrudeEndCheck(0);
    EXPECT_EQ(description->m_bCheckOppositeEnd, 0) << "the object is no cut";
    cut.SetType(KVFeatureCutExtrude);
    cut.MarkCutExtrudeEndCheck(7);
    EXPECT_EQ(description->m_bCheckOppositeEnd, 1);
    CInteractiveFeature empty(nullptr);
    empty.SetType(KVFeatureCutExtrude);
    empty.MarkCutExtrudeEndCheck(0);  // nothing to mark, nothing happens
}

// The mark needs a cut type on the object and a cut description in the list. Each is missing once,
// and the empty list is tried as well. The last two calls have no result to compare: they show
// that the call returns without harm.
TEST(InteractiveFeatureQueries, TheCombinedDepthIsMarkedOnlyOnACutsCutDescription) {
    CInteractiveFeature cut(nullptr);
    auto* description = new CIfrCutExtrudeFeature;
    cut.GetFeatureList().AddTail(description);
    cut.SetType(KVFeatureBossExtrude);
    cut.MarkCombinedCut();
    EXPECT_EQ(description->m_bFixedDepth, 0) << "the object is no cut";
    cut.SetType(KVFeatureCutExtrude);
    cut.MarkCombinedCut();
    EXPECT_EQ(description->m_bFixedDepth, 1);
    EXPECT_EQ(description->m_bCheckOppositeEnd, 0) << "only the depth is marked";
    CInteractiveFeature boss(nullptr);
    boss.GetFeatureList().AddTail(new CIfrBossExtrudeFeature);
    boss.SetType(KVFeatureCutExtrude);
    boss.MarkCombinedCut();  // a boss description under a cut's code has no such mark
    CInteractiveFeature empty(nullptr);
    empty.SetType(KVFeatureCutExtrude);
    empty.MarkCombinedCut();
}

// The faces are arbitrary ones of the block, since the test compares which faces come back and not
// their geometry. Four different ones are needed, two for the starts and two for the ends, hence
// the check on the count.
TEST_F(InteractiveSources, ToolFaceArraysComeFromTheDescriptionsProfileAndEndFaces) {
    OpenPart(BossOnBlock(), L"Arrays");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    MODENT_LIST all;
    document->m_WorkingBody.all_faces(all);
    ASSERT_GE(all.num_ents(), 4);
    MOD_FACE starts[2] = {MOD_FACE(all[0]), MOD_FACE(all[1])};
    MOD_FACE ends[2] = {MOD_FACE(all[2]), MOD_FACE(all[3])};
    for (const int type : {KVFeatureBossExtrude, KVFeatureCutExtrude}) {
        SCOPED_TRACE(type);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.SetType(type);
        // The two description classes are different pointer types, so one side is cast to their
        // shared base to give the choice a single type.
        CIfrFaceExtrudeFeature* extrude = type == KVFeatureBossExtrude
                                              ? static_cast<CIfrFaceExtrudeFeature*>(new CIfrBossExtrudeFeature)
                                              : new CIfrCutExtrudeFeature;
        feature.GetFeatureList().AddTail(extrude);
        MODENT_LIST faces;
        EXPECT_EQ(feature.GetStartFaces(2, faces), 0) << "no array yet";
        extrude->m_bMultiProfile = 1;
        // The allocating calls receive a bare pointer without a length, so the profile count has
        // to be in place before them. Here it matches the two entries of each array.
        extrude->m_nProfileCount = 2;
        ASSERT_EQ(extrude->AllocProfileFaces(starts), 1);
        ASSERT_EQ(extrude->AllocEndFaces(ends), 1);
        ASSERT_EQ(feature.GetStartFaces(2, faces), 1);
        ASSERT_EQ(faces.num_ents(), 2);
        EXPECT_TRUE(MOD_FACE(faces[0]) == starts[0]);
        EXPECT_TRUE(MOD_FACE(faces[1]) == starts[1]);
        MODENT_LIST endFaces;
        // One face is asked for although two are stored, and the first alone comes back: the
        // requested count sets the length of the answer.
        ASSERT_EQ(feature.GetEndFaces(1, endFaces), 1);
        ASSERT_EQ(endFaces.num_ents(), 1);
        EXPECT_TRUE(MOD_FACE(endFaces[0]) == ends[0]);
        // The arrays are still in the description, so this refusal comes from the type alone.
        feature.SetType(KVFeatureBossRevolve);
        EXPECT_EQ(feature.GetStartFaces(2, faces), 0);
    }
}

// Dumping without a solid counts as done and answers 1, while a sheet without a revolve is refused
// with 0. The sheet is accepted when a revolve description and a revolve type come together.
TEST_F(InteractiveSources, TheSolidDumpAndTheRevolveSheetNeedWhatTheyWorkOn) {
    OpenPart(BossOnBlock(), L"Dump");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    EXPECT_EQ(feature.DumpFeatureSolid(), 1) << "nothing to dump";
    // A copy of the whole body serves as the sheet, as the test follows where it is passed and not
    // its shape.
    MOD_BODY sheet = document->m_WorkingBody.copy();
    EXPECT_EQ(feature.SetRevolveProfileSheet(sheet), 0) << "no revolve";
    auto* revolve = new RecordingRevolve;
    feature.GetFeatureList().AddTail(revolve);
    feature.SetType(KVFeatureBossExtrude);
    EXPECT_EQ(feature.SetRevolveProfileSheet(sheet), 0) << "not a revolve type";
    feature.SetType(KVFeatureCutRevolve);
    EXPECT_EQ(feature.SetRevolveProfileSheet(sheet), 1);
    // A count of one shows that the call refused for its type stopped at the feature and did not
    // reach the description.
    EXPECT_EQ(revolve->m_sheets, 1);
}

}  // namespace
