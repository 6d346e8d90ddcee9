// The part body's edges filtered by direction, the distance test of a straight edge, the
// linear dimension placed from model positions and the developer dumps that write nothing.
#include "document/tests/ServicesTestSupport.h"

#include "geometry/FRUnitVector.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>
#include <filesystem>

namespace {

using servicestest::DocumentServices;

// The fixture finds an edge by its middle point and readies a sketch, so that the tests can set
// the document's edge filters and dimension calls against known coordinates in metres. Tests of
// the edge filters need no sketch; the dimension test must call OpenSketchOnTop first, because it
// converts its points with the transform stored there.
class EdgePredicates : public DocumentServices {
protected:
    /// The part body's edge whose middle is the point; null when none is.
    MOD_EDGE EdgeThrough(const FRPosition& middle) {
        MOD_BODY body;
        m_document->GetActivePartBody(body);
        MODENT_LIST edges;
        body.all_edges(edges);
        for (int i = 0; i < edges.num_ents(); ++i) {
            MOD_EDGE edge(edges[i]);
            // The tolerance is a nanometre, far below the spacing of the plate's edges, so the
            // first match is the wanted one. For a closed rim the middle lies on the curve and not
            // at its centre.
            if (edge.mid_pos().distance(middle) < 1e-9) return edge;
        }
        // A default edge is null, so callers check notNULL before they use the result.
        return {};
    }

    /// Opens a sketch on the plate's top face and reads its transform into the document.
    void OpenSketchOnTop() {
        // It starts as false so that the later check proves a face was really picked; the call's
        // S_OK alone is not taken as proof.
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_EQ(m_model->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), servicestest::kOnTop.x(),
                                      servicestest::kOnTop.y(), servicestest::kOnTop.z(), VARIANT_FALSE, 0, &selected),
                  S_OK);
        ASSERT_EQ(selected, VARIANT_TRUE);
        // The sketch goes on the face just selected, and it must be open before its transform is
        // read. The transform ends up in m_SketchTransform, which the dimension test uses to turn
        // model points into sketch points.
        ASSERT_EQ(m_document->GetRefPlaneMgr()->InsertSketch(), 1);
        ASSERT_EQ(m_document->GetRefPlaneMgr()->ReadSketchTransform(), 1);
    }
};

// Each case starts with one foreign entity in the list, so the list must end one longer than the
// returned count. Along z that means a result of 5 and a list of 6.
TEST_F(EdgePredicates, TheStraightEdgesAlongADirectionAreAppendedToTheList) {
    struct Case {
        FRUnitVector direction;
        int expected;  // of the plate with a hole: 4 outer edges per axis, the hole's seam along z
    };
    // The diagonal direction lies in the plane of the plate but runs along none of its edges, so
    // it covers the empty result.
    const Case cases[] = {{FRXAxis, 4}, {FRYAxis, 4}, {FRZAxis, 5}, {FRUnitVector(1, 1, 0), 0}};
    for (const Case& c : cases) {
        MODENT_LIST edges;
        edges.push(m_document->GetModelDoc2());  // an entity the caller had: kept
        FRUnitVector direction = c.direction;
        EXPECT_EQ(m_document->GetAllParallelEdgesToUnitVector(&KVDocument::IsEdgeParallelToUnitVector, direction,
                                                              edges),
                  c.expected);
        EXPECT_EQ(edges.num_ents(), c.expected + 1);
        // The loop starts at 1 to skip the caller's entity. Direction is recomputed from the end
        // points, independently of the predicate that chose the edges.
        for (int i = 1; i < edges.num_ents(); ++i)
            EXPECT_NE(parallel(MOD_EDGE(edges[i]).end_pos() - MOD_EDGE(edges[i]).start_pos(), c.direction), 0);
    }
}

TEST_F(EdgePredicates, APartWithoutBodyGivesNoEdgeAndLeavesTheListAlone) {
    // The new part has no solid, and it gets a document object of its own because m_document
    // belongs to the plate. The result has to be 0 with the caller's one entity still in the list.
    auto empty = m_host.NewDocument(hostapi::kDocumentPart, L"Empty");
    KVDocument document(empty);
    MODENT_LIST edges;
    edges.push(m_model);
    FRUnitVector direction = FRXAxis;
    EXPECT_EQ(document.GetAllParallelEdgesToUnitVector(&KVDocument::IsEdgeParallelToUnitVector, direction, edges), 0);
    EXPECT_EQ(edges.num_ents(), 1);
}

TEST_F(EdgePredicates, AStraightEdgeIsAtTheDistanceOfItsLineFromThePosition) {
    MOD_EDGE bottomFront = EdgeThrough({0.05, 0.0, 0.0});
    ASSERT_TRUE(bottomFront.notNULL());
    FRPosition above(0.02, 0.03, 0.04);
    // The edge runs along x at y = 0 and z = 0, so the x of the position does not matter: the
    // distance is the hypotenuse of 0.03 and 0.04, which is 0.05.
    const double exact = std::hypot(0.03, 0.04);
    struct Case {
        double distance;
        bool expected;
    };
    // A distance computed another way differs in its last bits and is still the distance.
    const Case cases[] = {{exact, true},
                          {std::nextafter(exact, 1.0), true},
                          {exact + 5e-7, true},
                          {exact + 2e-6, false},
                          {0.03, false}};
    // The cases enclose the tolerance: 5e-7 off is accepted and 2e-6 off is refused. The value
    // 0.03 is just the y offset and shows that the full distance to the line is measured.
    for (const Case& c : cases) {
        double distance = c.distance;
        EXPECT_EQ(m_document->IsEdgeAtGivenDistance(bottomFront, distance, above), c.expected) << c.distance;
    }
    // The hole's rim is no straight edge, whatever the distance.
    MOD_EDGE rim = EdgeThrough({0.045, 0.03, 0.01});
    ASSERT_TRUE(rim.notNULL());
    FRPosition centre(0.05, 0.03, 0.01);
    // Each point of the rim is exactly this far from the centre, so a test that measured points
    // without asking for a straight edge would wrongly answer true.
    double radius = 0.005;
    EXPECT_FALSE(m_document->IsEdgeAtGivenDistance(rim, radius, centre));
    FRUnitVector z = FRZAxis;
    EXPECT_FALSE(m_document->IsEdgeParallelToUnitVector(rim, z));
}

TEST_F(EdgePredicates, ALinearDimensionJoinsTheSketchEntitiesAtTheModelPositions) {
    OpenSketchOnTop();
    // A line of the sketch from model (0.02, 0.01) to (0.07, 0.01) on the top face.
    const FRPosition start(0.02, 0.01, 0.01);
    const FRPosition end(0.07, 0.01, 0.01);
    // Sketch points are created in sketch coordinates, whereas the dimension is requested in model
    // coordinates. The same two places are therefore kept in both forms.
    const FRPosition a = start * m_document->m_SketchTransform;
    const FRPosition b = end * m_document->m_SketchTransform;
    CComPtr<ISketchPoint> first;
    CComPtr<ISketchPoint> second;
    ASSERT_EQ(m_model->CreateSketchPoint(a.x(), a.y(), a.z(), &first), S_OK);
    ASSERT_EQ(m_model->CreateSketchPoint(b.x(), b.y(), b.z(), &second), S_OK);
    // With the selection emptied, the two entities counted in the dimension below must have been
    // found by CreateLinearDimension from the positions it was given.
    m_model->ClearSelection(hostapi::kClearWholeSelection);

    FRPosition p = start;
    FRPosition q = end;
    FRPosition placement(0.045, 0.0, 0.01);
    CString name;
    EXPECT_EQ(m_document->CreateLinearDimension(p, q, placement, name), 1);

    CComPtr<ISketch> sketch;
    ASSERT_EQ(m_model->GetActiveSketch(&sketch), S_OK);
    CComBSTR sketchName;
    sketch->GetName(&sketchName);
    // The host's own record of the sketch is read by part title and sketch name, so the result is
    // checked where it arrived and not through the document object.
    const auto record = m_host.SketchOf(m_title, sketchName.ToWString());
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->dimensions.size(), 1u);
    EXPECT_EQ(record->dimensions[0].entities.size(), 2u);
    // The value is the distance between the points, 0.07 - 0.02 = 0.05, and the placement keeps
    // the x that was asked for, 0.045.
    EXPECT_NEAR(record->dimensions[0].value, 0.05, 1e-9);
    EXPECT_NEAR(record->dimensions[0].placement[0], 0.045, 1e-12);
}

TEST_F(EdgePredicates, TheAngularDimensionAndTheFeatureSetPrintDoNothing) {
    FRPosition p(0, 0, 0);
    CString name;
    // The length of the call log before the calls is compared with the length after them, so any
    // logged host call made by these methods would show.
    const std::size_t calls = m_host.CallLog().size();
    EXPECT_EQ(m_document->CreateAngularDimension(p, p, p, p, name), 0);
    const auto before = std::filesystem::directory_iterator(std::filesystem::current_path());
    // Counting uses up a directory iterator, which is why a fresh one is made for the second
    // count.
    const std::size_t filesBefore = static_cast<std::size_t>(std::distance(before, {}));
    int featureSet = 0;
    EXPECT_EQ(m_document->AFRTestPrintFeatureInfo(1, &featureSet, 3), 0);
    EXPECT_EQ(m_document->AFRTestPrintFeatureInfo(2, nullptr, 0), 0);
    const auto after = std::filesystem::directory_iterator(std::filesystem::current_path());
    EXPECT_EQ(static_cast<std::size_t>(std::distance(after, {})), filesBefore);
    // This check stands before DumpCommonFeatureListInfo, so the statement about host calls covers
    // the angular dimension and the feature set print but not that dump.
    EXPECT_EQ(m_host.CallLog().size(), calls);
    EXPECT_EQ(m_document->DumpCommonFeatureListInfo(), 1);
}

}  // namespace
