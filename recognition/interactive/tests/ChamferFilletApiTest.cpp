// Chamfers and fillets recognised through the exported API from faces picked in the host: each
// is taken off the imported body with the sizes of the part, created again in the host with the
// part's volume, and each refusal leaves the part whole and names its message.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/CVRFilletEdgeData.h"
#include "features/CflFilletFeatureVR.h"
#include "features/IfrCflFilletFeature.h"
#include "modeler/AttributeMarkers.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using appcoretest::FacePick;
using appcoretest::SameVolume;
using appcoretest::SelectionPick;

constexpr double kPi = 3.14159265358979323846;
// Lengths are in metres: the case named as varying from 4 to 8 mm passes 0.004 and 0.008.
constexpr double L = 0.1;   // block length (x)
constexpr double W = 0.06;  // block width (y)
constexpr double H = 0.04;  // block height (z)
constexpr double kRadius = 0.005;
constexpr double kDistance = 0.004;

/// A ray onto the round of radius r along the front top edge (y = 0, z = H), half-way round it.
FacePick FrontRound(double x, double r) {
    // The round's centre line is at y = r, z = H - r, and its middle lies r * s from there in each
    // direction. The start is then moved 0.01 outwards in y and z, and the ray runs back at 45
    // degrees. For r = 0.005 the middle is near y = 0.00146, z = 0.03854, and the ray starts near
    // y = -0.00854, z = 0.04854.
    const double s = std::sqrt(0.5);
    return {x, r - r * s - 0.01, H - r + r * s + 0.01, 0, 1, -1};
}
/// A ray onto the bevel of the back top edge (y = W, z = H), set back d on both faces.
FacePick BackBevel(double x, double d) { return {x, W - d / 2 + 0.01, H - d / 2 + 0.01, 0, -1, -1}; }
/// A ray onto the bevel of the front top edge, set back top on the top face and front on the front.
FacePick FrontBevel(double x, double top, double front) {
    // The bevel runs from y = top on the top face to z = H - front on the front face, so its
    // middle is at half of each. The ray passes through that middle at 45 degrees whatever the
    // bevel's own angle, which lets the distance-and-angle case use it too.
    return {x, top / 2 - 0.01, H - front / 2 + 0.01, 0, 1, -1};
}

// These wrappers take no arguments, so that a case table can hold them as plain function pointers
// and build the shape only when its case runs.
kernel::Shape RoundAndBevel() { return testsupport::blockWithFilletedAndChamferedEdges(L, W, H, kRadius, kDistance); }
kernel::Shape RoundedTop() { return testsupport::blockWithFilletedTopEdges(L, W, H, kRadius); }
kernel::Shape VariableRound() { return testsupport::blockWithVariableFillet(L, W, H, 0.004, 0.008); }
kernel::Shape DistanceAngleBevel() {
    return testsupport::blockWithDistanceAngleChamferAndFillet(L, W, H, 0.006, 30.0 * kPi / 180.0, 0.004);
}

// Null unless the active document lists exactly one feature, so a stray second feature shows up as
// a missing description.
KVFeature* FirstDescription() {
    KVDocument* document = GetActiveKVDocument();
    if (document == nullptr || document->GetFeatureList().GetCount() != 1) return nullptr;
    auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetHead());
    return feature->GetFirstFeature();
}

::testing::AssertionResult Near(double expected, double actual, const char* what) {
    // One absolute tolerance serves lengths and angles alike: a micrometre, or a millionth of a
    // radian. A NaN value fails the comparison and is reported as a mismatch.
    if (std::fabs(expected - actual) <= 1e-6) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " " << actual << " instead of " << expected;
}

class ChamferFilletApi : public appcoretest::InteractiveApiEnvironment {
protected:
    // The API takes the address of a string pointer, hence &kind; the parameter lives until the
    // call returns.
    int RecognizeWith(const wchar_t* kind, int flags) { return RecognizeFeatureInteractive(&kind, flags); }
};

// Runs each case through the whole cycle: open the part, pick faces, recognise, check the
// description, and create the features again. The volume must differ from the opening one after
// recognition and equal it after creation, which shows that the blend really was taken off and
// then restored.
TEST_F(ChamferFilletApi, APickedFaceGivesTheBlendWithThePartsSizesAndTheRebuiltPartKeepsItsVolume) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        const wchar_t* kind;
        std::vector<SelectionPick> picks;
        int typeCode;
        std::function<::testing::AssertionResult(KVFeature*)> sizes;
        int edges;  ///< edge points of the description
        std::vector<SelectionPick> expandedPicks = {};  ///< with the expansion bit, when not the same
    };
    // Makes the size check of a case: the outer call fixes the expected radius, and the returned
    // function is run later on the description. The type and the single radius are tested first,
    // because one radius says nothing about a fillet with several.
    const auto radius = [](double expected) {
        return [expected](KVFeature* description) {
            auto* fillet = dynamic_cast<IfrCflFilletFeature*>(description);
            if (fillet == nullptr) return ::testing::AssertionFailure() << "no constant-radius fillet";
            if (fillet->IsMultiRadius() != 0) return ::testing::AssertionFailure() << "several radii";
            return Near(expected, fillet->GetRadius(), "radius");
        };
    };
    // GetDistance2 is compared with an angle here, in radians. The second pair describes the same
    // bevel measured from the other face: 0.006 at 30 degrees is also 0.006 * tan 30, about
    // 0.00346, at 60 degrees.
    const auto chamfer = [](double distance, double angle, double otherDistance, double otherAngle) {
        // The primary support is the engine's choice: either face may carry the distance.
        return [=](KVFeature* description) {
            auto* found = dynamic_cast<CIfrCflChamferFeature*>(description);
            if (found == nullptr) return ::testing::AssertionFailure() << "no chamfer";
            // A distance and an angle must come from the same pair; the distance of one face with
            // the angle of the other is a failure. The empty labels are never printed, as the
            // message below reports both values found.
            const bool first = Near(distance, found->GetDistance1(), "") && Near(angle, found->GetDistance2(), "");
            const bool second =
                Near(otherDistance, found->GetDistance1(), "") && Near(otherAngle, found->GetDistance2(), "");
            if (first || second) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "distance " << found->GetDistance1() << " angle "
                                                 << found->GetDistance2();
        };
    };
    // The end radii are sorted before they are compared, because the edge may run either way: a
    // record from 8 to 4 mm passes like one from 4 to 8. The middle radius, m_Radii[1], is not
    // checked.
    const auto variable = [](double start, double end) {
        return [=](KVFeature* description) {
            auto* fillet = dynamic_cast<CflFilletFeatureVR*>(description);
            if (fillet == nullptr) return ::testing::AssertionFailure() << "no variable-radius fillet";
            if (fillet->GetEdgeRecords().num_entry() != 1) return ::testing::AssertionFailure() << "not one edge";
            const auto* record = static_cast<const CVRFilletEdgeData*>(fillet->GetEdgeRecords()[0]);
            const double low = std::fmin(record->m_Radii[0], record->m_Radii[2]);
            const double high = std::fmax(record->m_Radii[0], record->m_Radii[2]);
            if (record->m_bVariable != 1 || fillet->GetInteractiveMark() != 1)
                return ::testing::AssertionFailure() << "not marked as an interactive variable fillet";
            // The low end is reported first; the high end is compared only when the low one
            // agrees.
            const ::testing::AssertionResult lowEnd = Near(start, low, "start radius");
            return lowEnd ? Near(end, high, "end radius") : lowEnd;
        };
    };
    const double thirty = 30.0 * kPi / 180.0;
    // Only the rounded top has separate expanded picks: without expansion all four rounds are
    // picked by hand, while with it one pick must grow to the same four edges. The other cases use
    // the same pick in both passes and must give one edge either way.
    const Case cases[] = {
        {"a round", RoundAndBevel, L"Fillet", {FrontRound(0.05, kRadius)}, KVFeatureFillet, radius(kRadius), 1},
        {"the rounds of the top, from all four faces", RoundedTop, L"Fillet",
         {FrontRound(0.05, kRadius), FacePick{0.05, W - kRadius + kRadius * std::sqrt(0.5) + 0.01,
                                              H - kRadius + kRadius * std::sqrt(0.5) + 0.01, 0, -1, -1},
          FacePick{kRadius - kRadius * std::sqrt(0.5) - 0.01, 0.03, H - kRadius + kRadius * std::sqrt(0.5) + 0.01, 1,
                   0, -1},
          FacePick{L - kRadius + kRadius * std::sqrt(0.5) + 0.01, 0.03, H - kRadius + kRadius * std::sqrt(0.5) + 0.01,
                   -1, 0, -1}},
         KVFeatureFillet, radius(kRadius), 4, {FrontRound(0.05, kRadius)}},
        {"a round that varies from 4 to 8 mm", VariableRound, L"Fillet", {FacePick{-0.01, -0.01, H / 2, 1, 1, 0}},
         KVFeatureVariableFillet, variable(0.004, 0.008), 1},
        {"an equal-distance bevel", RoundAndBevel, L"Chamfer", {BackBevel(0.05, kDistance)}, KVFeatureChamfer,
         chamfer(kDistance, kPi / 4, kDistance, kPi / 4), 1},
        {"a bevel of a distance and an angle", DistanceAngleBevel, L"Chamfer",
         {FrontBevel(0.05, 0.006, 0.006 * std::tan(thirty))}, KVFeatureChamfer,
         chamfer(0.006, thirty, 0.006 * std::tan(thirty), kPi / 2 - thirty), 1},
    };
    // Every case runs twice, with flags 0 and with the expansion bit 1, so the five cases open ten
    // parts.
    for (const int flags : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (flags == 1 ? ", expanded" : ""));
            // The title joins the flag and the case's index in the table, so each run has its own
            // part: the third case gives Blend0_2 and then Blend1_2.
            const std::wstring title = L"Blend" + std::to_wstring(flags) + L"_" + std::to_wstring(&c - cases);
            const double volume = OpenPart(c.shape(), title);
            ASSERT_GT(volume, 0.0);
            SelectPicks(flags == 1 && !c.expandedPicks.empty() ? c.expandedPicks : c.picks);
            // A fatal assertion inside a helper ends only the helper. Without this check the test
            // would go on to recognise a selection that was never made.
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(RecognizeWith(c.kind, flags), 1) << "message " << GetActiveKVDocument()->m_nRecognitionMessageId;
            // The document is fetched after the request, since each request makes a fresh one; a
            // pointer taken earlier would not be the one that holds the result.
            KVDocument* document = GetActiveKVDocument();
            ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
            auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetHead());
            EXPECT_EQ(feature->GetType(), c.typeCode);
            KVFeature* description = FirstDescription();
            ASSERT_NE(description, nullptr);
            EXPECT_TRUE(c.sizes(description));
            // Fillets and chamfers hand out their edge points differently, one filling a list and
            // the other returning it, so each type has its own branch. A description that neither
            // cast accepts has no edge count checked here.
            if (auto* fillet = dynamic_cast<IfrCflFilletFeature*>(description)) {
                AFR_Lin_List points;
                fillet->GetChains(points);
                EXPECT_EQ(points.num_entry(), c.edges);
            } else if (auto* bevel = dynamic_cast<CIfrCflChamferFeature*>(description)) {
                EXPECT_EQ(bevel->GetChains().num_entry(), c.edges);
            }
            // The imported body lost the blend; no deletion mark is left on what the host holds.
            EXPECT_FALSE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
            // The marks are looked for on the faces of the feature's body without the blend.
            MODENT_LIST faces;
            feature->GetBodyWithoutFeature().all_faces(faces);
            for (int i = 0; i < faces.num_ents(); ++i) EXPECT_FALSE(HasDelFacesMark(MOD_FACE(faces[i])));
            // Counted between recognition and creation, so that the increase checked below comes
            // from CreateFeatures alone.
            const LONG before = testsupport::HostFeatureCount(m_model);
            ASSERT_EQ(CreateFeatures(0), 1) << m_host.LastCreationFailure(title);
            EXPECT_GT(testsupport::HostFeatureCount(m_model), before);
            // Compared with the volume measured when the part was opened, not with the one after
            // recognition, so a blend rebuilt at another size is caught even though creation
            // succeeded.
            EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
        }
    }
}

}  // namespace

namespace {

// Each refusal is checked from three sides: the message id, an empty feature list, and a part
// whose volume is what it was on opening. A recogniser that failed half-way, after taking faces
// off, would be caught by the last.
TEST_F(ChamferFilletApi, ARefusedSelectionLeavesThePartWholeAndNamesItsMessage) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        const wchar_t* kind;
        std::vector<SelectionPick> picks;
        int message;  ///< the string id the failure notice shows
    };
    // These lambdas capture nothing, which is what lets them convert to the plain function pointer
    // held by a case.
    const auto bevelledVerticals = [] { return testsupport::chamferedBlock(L, W, H, kDistance); };
    const auto bevelledEdges = [] { return testsupport::blockWithAllEdgesChamfered(L, W, H, kDistance); };
    const auto roundedEdges = [] { return testsupport::blockWithAllEdgesFilleted(L, W, H, kRadius); };
    const FacePick top{0.05, 0.03, H + 0.01, 0, 0, -1};
    // Starts 0.01 beyond the block's corner in each direction and runs back along the diagonal, so
    // it meets the facet or blend that replaces that corner rather than one of the edges beside
    // it.
    const FacePick corner{L + 0.01, W + 0.01, H + 0.01, -1, -1, -1};
    // The middle of the upright edge at x = 0, y = 0, which RoundAndBevel leaves sharp. It is
    // picked as an edge, to make a selection of mixed kinds.
    const SelectionPick verticalEdge(true, 0.0, 0.0, H / 2);
    // The same selection can have a different message for each recogniser: the plain top face
    // gives 49013 as a chamfer and 40101 as a fillet. The rounded top with a single pick is
    // refused here because the requests below pass flags 0; the same pick succeeds with expansion
    // in the test above.
    const Case cases[] = {
        {"chamfer: a face and an edge", RoundAndBevel, L"Chamfer", {BackBevel(0.05, kDistance), verticalEdge}, 49009},
        // The engine tells why: the plane has no spring edges along which it would bevel an edge.
        {"chamfer: a plane that bevels nothing", RoundAndBevel, L"Chamfer", {top}, 49013},
        // The engine cannot take the round off without the corner blends it runs into.
        {"fillet: one round ending in corner blends", roundedEdges, L"Fillet", {FrontRound(0.05, kRadius)}, 49001},
        {"fillet: a face and an edge", RoundAndBevel, L"Fillet", {FrontRound(0.05, kRadius), verticalEdge}, 49007},
        {"fillet: a plane", RoundAndBevel, L"Fillet", {top}, 40101},
        {"chamfer: two bevels apart",
         bevelledVerticals,
         L"Chamfer",
         {FacePick{-0.01, -0.01, H / 2, 1, 1, 0}, FacePick{L + 0.01, W + 0.01, H / 2, -1, -1, 0}},
         49014},
        {"chamfer: a corner facet and one bevel", bevelledEdges, L"Chamfer", {corner, BackBevel(0.05, kDistance)}, 49013},
        {"fillet: a corner blend alone", roundedEdges, L"Fillet", {corner}, 49011},
        // Taken off alone, one of the four rounds of a top cannot be made again on the body
        // without it: the corners it shares with its neighbours come back another shape.
        {"fillet: one round of a top rounded all round", RoundedTop, L"Fillet", {FrontRound(0.05, kRadius)}, 49001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Refused" + std::to_wstring(&c - cases));
        SelectPicks(c.picks);
        ASSERT_FALSE(HasFatalFailure());
        // Each request makes a fresh API document: no message is left from an earlier one.
        EXPECT_EQ(RecognizeWith(c.kind, 0), 0);
        // Fetched after the request for the same reason as in the test above: the message belongs
        // to the document that request made.
        KVDocument* document = GetActiveKVDocument();
        EXPECT_EQ(document->m_nLastRecognitionErrorId, c.message);
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

}  // namespace

namespace {

// Calls the two recognisers directly on a feature object instead of through the API, so the test
// itself has to supply the document, the empty selection and the working body.
TEST_F(ChamferFilletApi, NothingSelectedIsRefusedByEachRecogniserWithItsOwnMessage) {
    OpenPart(RoundAndBevel(), L"Nothing");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    // Emptied explicitly, so that nothing selected earlier can reach the recognisers.
    g_pKVApp->GetSelectionSet()->Clear();
    struct Case {
        const char* name;
        // A pointer to a member function, called below on a new feature object for each case.
        int (CInteractiveFeature::*recognise)();
        int message;
    };
    const Case cases[] = {
        {"chamfer", &CInteractiveFeature::RecognizeChamfer, 49009},
        {"fillet", &CInteractiveFeature::RecognizeFillet, 49007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        // Each feature works on its own copy, so the document's body stays as it was for the next
        // case.
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        // Both cases share one document, so the id is reset first; otherwise the 49009 left by the
        // chamfer case could be mistaken for an answer of the fillet case.
        document->m_nLastRecognitionErrorId = 0;
        EXPECT_EQ((feature.*c.recognise)(), 0);
        EXPECT_EQ(document->m_nLastRecognitionErrorId, c.message);
        EXPECT_TRUE(feature.GetBodyWithoutFeature().isNULL());
        EXPECT_EQ(feature.GetFeatureList().GetCount(), 0);
    }
    // This test made the API document itself, so it also removes it, after the features in the
    // loop are gone.
    g_pKVApp->removeDoc();
}

/// The edge of the body from p to q (either way); null when there is none.
MOD_EDGE EdgeBetween(const MOD_BODY& body, const FRPosition& p, const FRPosition& q) {
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        // Both directions are tried, because the caller names only the two ends and cannot know
        // which way the edge runs in the body.
        if ((edge.start_pos() == p && edge.end_pos() == q) || (edge.start_pos() == q && edge.end_pos() == p))
            return edge;
    }
    return MOD_EDGE();
}

// Checks the rule on hand-made edge records, without recognising any fillet: where two edges meet,
// their radii there must agree, while edges that do not meet may differ freely.
TEST_F(ChamferFilletApi, VariableRadiusEdgesThatMeetMustShareAnEndRadius) {
    OpenPart(testsupport::cube(0.01), L"Edges");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    const MOD_BODY& body = document->m_WorkingBody;
    // The first and second edges share the corner (0.01, 0, 0). The third lies on the opposite
    // side of the cube at z = 0.01 and touches neither end of the first, so it serves as the edge
    // apart.
    const MOD_EDGE first = EdgeBetween(body, FRPosition(0, 0, 0), FRPosition(0.01, 0, 0));
    const MOD_EDGE second = EdgeBetween(body, FRPosition(0.01, 0, 0), FRPosition(0.01, 0.01, 0));
    const MOD_EDGE apart = EdgeBetween(body, FRPosition(0, 0.01, 0.01), FRPosition(0, 0, 0.01));
    ASSERT_TRUE(first.notNULL() && second.notNULL() && apart.notNULL());
    struct Edge {
        MOD_EDGE edge;
        double start, end;
    };
    // The two expectations are independent: adjoining tells whether the edges meet, result whether
    // the radii are acceptable. Meeting edges with 5 against 6 give result 0 with adjoining 1, and
    // separate edges with the same radii give result 1 with adjoining 0.
    struct Case {
        const char* name;
        std::vector<Edge> edges;
        int result;
        int adjoining;
    };
    const Case cases[] = {
        {"one edge", {{first, 0.003, 0.005}}, 1, 0},
        {"end to end, 3 to 5 and 5 to 8", {{first, 0.003, 0.005}, {second, 0.005, 0.008}}, 1, 1},
        {"end to end, 3 to 5 and 6 to 8", {{first, 0.003, 0.005}, {second, 0.006, 0.008}}, 0, 1},
        {"apart, 3 to 5 and 6 to 8", {{first, 0.003, 0.005}, {apart, 0.006, 0.008}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized in full before the loop, because the list stores pointers to the elements; growing
        // the vector while filling it would leave those pointers dangling. The vector must also
        // outlive the list's use below.
        std::vector<CVRFilletEdgeData> records(c.edges.size());
        AFR_Lin_List list;
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            records[i].m_Edge = c.edges[i].edge;
            records[i].m_Radii[0] = c.edges[i].start;
            // The middle radius is the mean of the two ends, so the radius varies evenly along the
            // edge: 0.004 for 0.003 to 0.005.
            records[i].m_Radii[1] = (c.edges[i].start + c.edges[i].end) / 2;
            records[i].m_Radii[2] = c.edges[i].end;
            list.push(&records[i]);
        }
        // Starts at a value that no case expects, so a check that never writes the output fails
        // even where 0 is expected.
        int adjoining = -1;
        EXPECT_EQ(CInteractiveFeature::CheckVariableFilletContinuity(list, adjoining), c.result);
        EXPECT_EQ(adjoining, c.adjoining);
    }
    g_pKVApp->removeDoc();
}

}  // namespace

namespace {

// Two bevels are selected together, and the outcome depends on whether their sizes agree, on the
// user's answer and on local edit recognition. Bevels that differ become one chamfer only after a
// Yes; in local edit recognition no question is asked and each becomes a chamfer of its own.
TEST_F(ChamferFilletApi, ChainsOfDifferentSizesAreOneChamferOnlyWhenTheEditSaysSo) {
    struct Case {
        const char* name;
        double backDistance;
        int local;    ///< local edit recognition
        int answer;   ///< to the question about differing chains; 0 when it must not be asked
        int result;
        int chamfers;  ///< descriptions built, each with one edge point per bevel it makes
        int points;
    };
    // The front bevel always has kDistance, so backDistance alone makes the two equal or
    // different. The numbers of chamfers and points go together: one chamfer with two points, or
    // two chamfers with one point each.
    const Case cases[] = {
        {"equal bevels", kDistance, 0, 0, 1, 1, 2},
        {"different bevels, kept apart by the user", 0.002, 0, IDNO, 0, 0, 0},
        {"different bevels, made one by the user", 0.002, 0, IDYES, 1, 1, 2},
        {"different bevels in local edit recognition", 0.002, 1, 0, 1, 2, 1},
    };
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPart(testsupport::blockWithTwoBevels(L, W, H, kDistance, c.backDistance),
                 L"Bevels" + std::to_wstring(&c - cases));
        KVDocument* document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
        SelectPicks({FrontBevel(0.05, kDistance, kDistance), BackBevel(0.05, c.backDistance)});
        // The recogniser is called directly below, so the test reads the host's selection into the
        // selection set itself.
        ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
        if (c.local == 1) {
            MODENT_LIST faces;
            g_pKVApp->GetSelectionSet()->GetFaces(faces);
            // GetLocalFaceList gives access to the manager's own list, so this assignment sets the
            // faces of the local recognition. Only the local case fills it.
            document->GetLocalRecogMgr()->GetLocalFaceList() = faces;
        }
        // Editing is switched on in every case; only the local flag varies. Both must be set
        // before RecognizeChamfer is called.
        controls->SetDoingEditFeature(1);
        controls->SetLocalEditRecognition(c.local);
        // Cleared for each case, so that the number of boxes checked below counts only those of
        // this run.
        winplatform::ClearMessageBoxRecords();
        // An answer is queued only where the question is expected. The count below then demands
        // exactly one box in those cases and none in the others, so a needless question also
        // fails.
        if (c.answer != 0) winplatform::QueueMessageBoxAnswer(c.answer);
        document->m_nLastRecognitionErrorId = 0;
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        EXPECT_EQ(feature.RecognizeChamfer(), c.result);
        EXPECT_EQ(winplatform::MessageBoxRecords().size(), c.answer != 0 ? 1u : 0u);
        // Holds for the No answer too: recognition returns 0 there, but the user's own choice is
        // not reported as an error.
        EXPECT_EQ(document->m_nLastRecognitionErrorId, 0) << "nothing is reported";
        ASSERT_EQ(feature.GetFeatureList().GetCount(), c.chamfers);
        // GetNext moves the position on before the body of the loop runs. The removal below acts
        // on the document's list, not on the one being walked, so the position stays valid.
        for (POSITION at = feature.GetFeatureList().GetHeadPosition(); at != nullptr;) {
            auto* chamfer = static_cast<CIfrCflChamferFeature*>(feature.GetFeatureList().GetNext(at));
            EXPECT_EQ(chamfer->GetChains().num_entry(), c.points);
            // In local edit recognition the document's common list holds the chamfers too.
            const POSITION listed = document->GetFeatureList().Find(chamfer);
            EXPECT_EQ(listed != nullptr, c.local == 1);
            // In the local case the same chamfer stands in both lists. It is taken off the
            // document's list before the document is removed, which leaves it in the feature's
            // list alone.
            if (listed != nullptr) document->GetFeatureList().RemoveAt(listed);
        }
        // The controls come from a single shared instance that outlives the loop, so the edit
        // flags must be reset, or they would carry over into later tests.
        controls->Reset();
        g_pKVApp->removeDoc();
    }
}

}  // namespace
