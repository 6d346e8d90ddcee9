// Sketches drawn in the host: entities in model coordinates read back in sketch coordinates,
// the arc direction, plane reuse and offset planes, refusals before any host call, points off
// the plane and refused host entities, and the merging of arcs.
#include "features/tests/FeatureTestSupport.h"

#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

namespace {

using featuretest::PlateFixture;

// Draws through CSketch and then compares with the host's own record of the sketch, which holds
// each segment in model and in sketch coordinates.
class Sketches : public PlateFixture {
protected:
    /// A sketch on the plane of the plate's top face, looking down on it (the host sketch's
    /// z axis points up, away from the material).
    std::unique_ptr<CSketch> TopSketch(double height = kThickness) {
        auto sketch = std::make_unique<CSketch>();
        sketch->SetPlane(FRPosition(0.0, 0.0, height), -FRZAxis);
        return sketch;
    }
    std::optional<hoststandin::SketchRecord> Record(const CSketch& sketch) {
        // The lookup uses the name the CSketch took over on creation, so a sketch that kept no
        // name or a wrong one is not found.
        return host.SketchOf(L"plate", std::wstring(sketch.GetSketchName().GetString()));
    }
    size_t PlaneCount() {
        size_t planes = 0;
        // Counts the whole history, the system planes included; the tests therefore start from
        // three, not from zero.
        for (const auto& feature : host.FeatureHistory(L"plate"))
            if (feature.typeName == L"RefPlane") ++planes;
        return planes;
    }
};

TEST_F(Sketches, EntitiesAreDrawnInSketchCoordinatesOnTheirPlane) {
    auto sketch = TopSketch();
    // The entities are created with new and handed to the sketch; the tests do not delete them.
    sketch->AddEntity(new CSketchLine({0.01, 0.01, kThickness}, {0.05, 0.01, kThickness}, nullptr));
    // A half circle from (0.05, 0.01) round (0.05, 0.02) to (0.05, 0.03), bulging to +x.
    sketch->AddEntity(new CSketchCircle({0.05, 0.02, kThickness}, {0.05, 0.01, kThickness},
                                        {0.05, 0.03, kThickness}, {0.06, 0.02, kThickness}, nullptr));
    // These two lines close the outline: each starts exactly where the one before ended, as the
    // extrusion at the end needs a closed profile.
    sketch->AddEntity(new CSketchLine({0.05, 0.03, kThickness}, {0.01, 0.03, kThickness}, nullptr));
    sketch->AddEntity(new CSketchLine({0.01, 0.03, kThickness}, {0.01, 0.01, kThickness}, nullptr));
    ASSERT_EQ(sketch->CreateInModeller(), 1);
    EXPECT_EQ(sketch->IsCreated(), 1);
    auto record = Record(*sketch);
    ASSERT_TRUE(record);
    EXPECT_NEAR(record->normal[2], 1.0, 1e-12);
    ASSERT_EQ(record->segments.size(), 4u);
    EXPECT_EQ(record->segments[0].kind, L"line");
    EXPECT_NEAR(record->segments[0].start[0], 0.01, 1e-12);
    EXPECT_NEAR(record->segments[0].end[0], 0.05, 1e-12);
    // One point seen in both systems: height 0 within the sketch and kThickness in the part.
    for (const auto& segment : record->segments) {
        EXPECT_NEAR(segment.sketchStart[2], 0.0, 1e-12);
        EXPECT_NEAR(segment.start[2], kThickness, 1e-12);
    }
    EXPECT_EQ(record->segments[1].kind, L"arc");
    EXPECT_NEAR(record->segments[1].radius, 0.01, 1e-12);
    // Counter-clockwise seen from above: the arc bulges away from the rectangle's inside.
    EXPECT_EQ(record->segments[1].direction, 1);
    // The closed profile extrudes to the area of the rectangle and the half disc.
    ASSERT_EQ(sketch->Select(), 1);
    ASSERT_EQ(model->InsertBossExtrusion(1, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0), S_OK)
        << host.LastCreationFailure(L"plate");
    // 0.0008 for the rectangle plus about 0.000157 for the half disc. An arc drawn the other way
    // would cut the half disc out of the rectangle instead of adding it.
    const double area = 0.04 * 0.02 + 3.14159265358979 * 0.01 * 0.01 / 2;
    EXPECT_NEAR(Volume(), kLength * kWidth * kThickness + area * 0.01, 1e-9);
}

TEST_F(Sketches, KnownPlaneIsReusedAndAParallelOneOffset) {
    auto first = TopSketch();
    first->AddEntity(new CSketchPoint({0.02, 0.02, kThickness}, nullptr));
    ASSERT_EQ(first->CreateInModeller(), 1);
    EXPECT_EQ(PlaneCount(), 4u);  // the three system planes and the sketch's own
    auto again = TopSketch();
    again->AddEntity(new CSketchPoint({0.03, 0.02, kThickness}, nullptr));
    ASSERT_EQ(again->CreateInModeller(), 1);
    EXPECT_EQ(PlaneCount(), 4u);
    // Equal counts alone could hide a sketch placed on some other existing plane, so the names of
    // the two reference planes are compared as well.
    EXPECT_EQ(Record(*again)->referenceName, Record(*first)->referenceName);

    auto higher = TopSketch(kThickness + 0.02);
    higher->AddEntity(new CSketchPoint({0.03, 0.02, kThickness + 0.02}, nullptr));
    ASSERT_EQ(higher->CreateInModeller(), 1);
    EXPECT_EQ(PlaneCount(), 5u);
    auto record = Record(*higher);
    ASSERT_TRUE(record);
    EXPECT_NEAR(record->origin[2], kThickness + 0.02, 1e-12);
    EXPECT_NEAR(record->normal[2], 1.0, 1e-12);
    // The manager lists the planes made for sketches, 2 of them, and not the three system planes
    // that PlaneCount includes: 3 + 2 = 5.
    EXPECT_EQ(document->GetRefPlaneMgr()->GetReferencePlaneList().GetCount(), 2);
}

TEST_F(Sketches, CoincidentPlanePointsAreRefusedBeforeAnyHostCall) {
    CSketch sketch;
    // The first two points coincide, so they span no plane and no normal can be computed.
    sketch.SetPlaneFromPoints({0, 0, 0}, {0, 0, 0}, {1, 0, 0});
    // Empties the log of the calls made by the fixture's set-up, so that any entry found later
    // comes from the sketch.
    host.ClearCallLog();
    EXPECT_EQ(sketch.CreateInModeller(), 0);
    EXPECT_TRUE(host.CallLog().empty());
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(sketch.Select(), 0);
    EXPECT_TRUE(host.CallLog().empty());
}

TEST_F(Sketches, PointsOffThePlaneOnEitherSideAreRefused) {
    struct Case {
        const char* name;
        double offset;  // along the host sketch's z axis
        int drawn;
        int error;
    };
    // The tolerance lies between 0.00005, which is drawn, and 0.001, which is refused with 1002.
    // Both signs are tried because a comparison of the signed distance would let one side through.
    for (const Case c : {Case{"on", 0.00005, 1, 0}, Case{"below", -0.001, 0, 1002}, Case{"far below", -0.05, 0, 1002},
                         Case{"above", 0.001, 0, 1002}}) {
        SCOPED_TRACE(c.name);
        document->m_nErrorCode = 0;
        auto sketch = TopSketch();
        const double z = kThickness + c.offset;
        auto* line = new CSketchLine({0.01, 0.01, z}, {0.02, 0.01, z}, nullptr);
        sketch->AddEntity(line);
        // Opens the sketch without drawing its entities, so that Draw can be called on the line
        // and its own result examined.
        ASSERT_EQ(sketch->BeginSketch(), 1);
        EXPECT_EQ(line->Draw(), c.drawn);
        EXPECT_EQ(document->m_nErrorCode, c.error);
        EXPECT_EQ(line->GetHostSegment() != nullptr, c.drawn == 1);
        // Ends the editing that BeginSketch started, so the next case does not begin inside an
        // open sketch.
        model->InsertSketch();
    }
}

TEST_F(Sketches, RefusedHostEntitySetsItsErrorAndKeepsNoSegment) {
    auto sketch = TopSketch();
    auto* line = new CSketchLine({0.01, 0.01, kThickness}, {0.02, 0.01, kThickness}, nullptr);
    auto* point = new CSketchPoint({0.03, 0.03, kThickness}, nullptr);
    sketch->AddEntity(point);
    sketch->AddEntity(line);
    ASSERT_EQ(sketch->BeginSketch(), 1);
    // Set after BeginSketch, so that the sketch opens normally and the refusals meet the entities
    // alone.
    host.FailCall("CreateSketchLine", S_FALSE);
    host.FailCall("CreateSketchPoint", S_FALSE);
    EXPECT_EQ(point->Draw(), 1);  // a point never fails
    // The point comes first in the list and reports 1 although it was refused, so the 0 and the
    // code 1003 stem from the line.
    EXPECT_EQ(sketch->DrawEntities(), 0);
    EXPECT_EQ(document->m_nErrorCode, 1003);
    EXPECT_EQ(line->GetHostSegment(), nullptr);
    host.ClearFailures();
    model->InsertSketch();
}

TEST(SketchEntities, ArcsOfOneCentreThatContinueEachOtherMerge) {
    const FRPosition centre(0, 0, 0);
    struct Case {
        const char* name;
        FRPosition otherCentre;
        FRPosition otherStart;
        FRPosition otherEnd;
        int merged;
    };
    // The first arc runs from (1, 0, 0) to (0, 1, 0). Merging needs the same centre and a shared
    // end: the third case lies on the same circle but starts at (-1, 0, 0), a quarter turn further
    // on.
    const Case cases[] = {
        {"continuing", centre, {0, 1, 0}, {-1, 0, 0}, 1},
        {"other centre", {0.5, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 0},
        {"no common end", centre, {-1, 0, 0}, {0, -1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSketchCircle first(centre, {1, 0, 0}, {0, 1, 0}, {0.7071, 0.7071, 0}, nullptr);
        CSketchCircle second(c.otherCentre, c.otherStart, c.otherEnd, {-0.7071, 0.7071, 0}, nullptr);
        EXPECT_EQ(first.MergeWith(&second), c.merged);
        FRPosition at;
        FRPosition start;
        FRPosition end;
        first.GetPoints(at, start, end);
        // After a merge the first arc takes over the end of the second, (-1, 0, 0); a refused
        // merge must leave its own end (0, 1, 0) untouched.
        EXPECT_TRUE(end == (c.merged == 1 ? FRPosition(-1, 0, 0) : FRPosition(0, 1, 0)));
    }
    CSketchLine line({0, 0, 0}, {1, 0, 0}, nullptr);
    CSketchCircle arc(centre, {1, 0, 0}, {0, 1, 0}, {0.7071, 0.7071, 0}, nullptr);
    // The two share the point (1, 0, 0), so it is the difference in kind that prevents the merge,
    // whichever of them is asked.
    EXPECT_EQ(arc.MergeWith(&line), 0);
    EXPECT_EQ(line.MergeWith(&arc), 0);
    EXPECT_EQ(line.IsSpline(), 0);
}

TEST(SketchEntities, PlanePointsSpanThePlaneAgainstItsNormal) {
    for (const FRUnitVector& normal : {FRZAxis, -FRYAxis, FRUnitVector(1, 1, 1)}) {
        FRPosition p0;
        FRPosition p1;
        FRPosition p2;
        ComputeSketchPlanePoints(FRPosition(1, 2, 3), normal, p0, p1, p2);
        // Between vectors * is the cross product and % the dot product. The three points must turn
        // against the given normal, which is why TopSketch passes -z to get a host sketch whose z
        // axis points up.
        const FRUnitVector spanned = normalise((p1 - p0) * (p2 - p0));
        EXPECT_NEAR(spanned % normal, -1.0, 1e-12);
        // p0 need not be the given point; it is enough that the offset between them has no
        // component along the normal.
        EXPECT_NEAR((FRPosition(1, 2, 3) - p0) % FRVector(normal), 0.0, 1e-12);
    }
}

}  // namespace
