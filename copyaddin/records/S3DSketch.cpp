// The 3-D sketch record: capture from a host 3-D sketch and re-creation in the paste target.
#include "copyaddin/records/S3DSketch.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"

// Turns a host 3-D sketch into a list of entity objects and draws that list back into a new 3-D
// sketch of the paste target. Capture makes the record, and ReadHostSketch fills it through
// AddEntity; a segment or point that cannot be read or redrawn makes it give up the whole record.
// S3DSketch::Create later opens a sketch, runs the virtual Create of each entity in the order
// captured, then closes and names it. The entities draw into whatever sketch is open, so their
// Create must run between those two steps. Coordinates go through unchanged in both directions.
int S3DSketchline::Create() {
    IModelDoc* model = SFeature::GetTargetModelDoc();
    if (model == nullptr) return 0;
    CComPtr<ISketchSegment> segment;
    return model->CreateSketchLine(m_start.x(), m_start.y(), m_start.z(), m_end.x(), m_end.y(), m_end.z(),
                                   &segment) == S_OK && segment
               ? 1
               : 0;
}

int S3DSketchSpline::Create() {
    IModelDoc* model = SFeature::GetTargetModelDoc();
    if (model == nullptr || m_points.empty()) return 0;
    // Counts down to 0 on the last call: four points are sent with 3, 2, 1 and 0.
    auto remaining = static_cast<LONG>(m_points.size());
    bool added = true;
    for (const FRPosition& point : m_points) {
        --remaining;
        VARIANT_BOOL pointAdded = VARIANT_FALSE;
        model->AddSketchSplinePoint(remaining, point.x(), point.y(), point.z(), &pointAdded);
        // A refused point does not end the loop: the later points are still sent, so the countdown
        // reaches 0, and the spline as a whole then reports failure.
        added = added && pointAdded != VARIANT_FALSE;
    }
    return added ? 1 : 0;
}

int S3SketchPoint::Create() {
    IModelDoc* model = SFeature::GetTargetModelDoc();
    if (model == nullptr) return 0;
    CComPtr<ISketchPoint> point;
    return model->CreateSketchPoint(m_position.x(), m_position.y(), m_position.z(), &point) == S_OK && point ? 1 : 0;
}

S3DSketch::S3DSketch() = default;

// The list holds plain pointers and does not delete them, so the record, as their owner, does it
// here through the virtual destructor of the base class.
S3DSketch::~S3DSketch() {
    while (!m_entities.IsEmpty()) delete static_cast<S3DSketchEntity*>(m_entities.RemoveHead());
}

// On 1 the record owns the entity and deletes it in its destructor; a null is refused with 0 and
// leaves the list as it was.
int S3DSketch::AddEntity(S3DSketchEntity* entity) {
    if (entity == nullptr) return 0;
    m_entities.AddTail(entity);
    return 1;
}

S3DSketch* S3DSketch::Capture(IFeature* feature, int& hasDependent) {
    if (feature == nullptr) return nullptr;
    CComBSTR typeName;
    if (FAILED(feature->GetTypeName(&typeName)) || typeName.ToWString() != hostapi::kType3DSketch) return nullptr;
    // Written only once the type has matched; a null feature or another type returns with the
    // caller's hasDependent untouched, so the caller should set it beforehand.
    hasDependent = HasDependentFeature(feature);
    if (hasDependent != 0) return nullptr;
    CComPtr<IDispatch> object;
    feature->GetFeatureObject(&object);
    CComQIPtr<ISketch> sketch(object);
    // When the feature object is missing or is no sketch, the feature itself is asked for the
    // sketch interface.
    if (!sketch) sketch = CComQIPtr<ISketch>(feature);
    if (!sketch) return nullptr;
    auto* record = new S3DSketch;
    // Deleting the record also frees the entities added before the reading failed.
    if (record->ReadHostSketch(sketch) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int S3DSketch::ReadHostSketch(ISketch* sketch) {
    if (sketch == nullptr) return 0;
    // A 3-D sketch's coordinates are the model's: nothing needs opening to read it.
    LONG segmentCount = 0;
    sketch->GetSegmentCount(&segmentCount);
    if (segmentCount > 0) {
        CComVariant segments;
        if (sketch->GetSegments(&segments) != S_OK) return 0;
        for (const CComPtr<ISketchSegment>& segment : traxel::DispatchArray<ISketchSegment>(segments)) {
            LONG type = -1;
            if (!segment || segment->GetType(&type) != S_OK) return 0;
            if (type == hostapi::kSegmentLine) {
                SHORT construction = 0;
                segment->IsConstruction(&construction);
                // A construction line is left out without failing the capture; the test is made
                // for lines only, not for splines.
                if (construction != 0) continue;
                double start[3] = {};
                double end[3] = {};
                if (segment->GetStartPoint(start) != S_OK || segment->GetEndPoint(end) != S_OK) return 0;
                AddEntity(new S3DSketchline(FRPosition(start[0], start[1], start[2]), FRPosition(end[0], end[1], end[2])));
            } else if (type == hostapi::kSegmentSpline) {
                // A spline given by its poles passes through none of its own points but its
                // ends, and the 3-D sketch draws splines through points only.
                CComVariant header, knots, controls;
                // Only S_FALSE lets the spline through: S_OK means the host did hand over pole
                // data, and an error code is refused as well.
                if (segment->GetSplineParameters(&header, &knots, &controls) != S_FALSE) return 0;
                CComVariant values;
                if (segment->GetSplinePoints(&values) != S_OK) return 0;
                const std::vector<double> coordinates = traxel::DoubleArray(values);
                std::vector<FRPosition> points;
                // The array is flat, x, y, z for each point. The bound drops an incomplete last
                // triple: seven values give two points, and the seventh is ignored.
                for (std::size_t i = 0; i + 2 < coordinates.size(); i += 3)
                    points.emplace_back(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
                AddEntity(new S3DSketchSpline(std::move(points)));
            } else {
                // An arc of a 3-D sketch cannot be drawn again through the 3-D sketch calls.
                return 0;
            }
        }
        return 1;
    }
    // Reached only for a sketch without segments; with segments, loose points are not recorded.
    CComVariant points;
    if (sketch->GetPoints(&points) != S_OK) return 0;
    for (const CComPtr<ISketchPoint>& point : traxel::DispatchArray<ISketchPoint>(points)) {
        double values[3] = {};
        if (!point || point->GetCoordinates(values) != S_OK) return 0;
        AddEntity(new S3SketchPoint(FRPosition(values[0], values[1], values[2])));
    }
    return 1;
}

int S3DSketch::Create() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    model->ClearSelection(hostapi::kClearWholeSelection);
    if (model->Insert3DSketch2(0) != S_OK) return 0;
    POSITION position = m_entities.GetHeadPosition();
    while (position != nullptr) {
        auto* entity = static_cast<S3DSketchEntity*>(m_entities.GetNext(position));
        if (entity->Create() == 0) {
            // Leaves the sketch opened above before reporting the failure; the entities already
            // drawn are not removed here.
            model->Insert3DSketch();
            return 0;
        }
    }
    if (model->Insert3DSketch2(1) != S_OK) return 0;
    if (SetName(CString()) == 0) return 0;
    // Set last, so a failure in drawing, closing or naming leaves the record not marked as
    // created.
    m_nCreated = 1;
    return 1;
}
