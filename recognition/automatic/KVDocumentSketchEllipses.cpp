// KVDocument: the ellipses and elliptic arcs of profile sketches, drawn into the active sketch
// from model positions moved by the document's sketch transform, each point placed as a
// sketch point and checked against the sketch plane first.
#include "document/KVDocument.h"

#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

constexpr int kErrorOffSketchPlane = 1002;
constexpr int kErrorEntityRefused = 1003;

// The points in sketch coordinates; false when one lies off the sketch plane.
bool ToSketch(const FRTransf& transform, std::initializer_list<const FRPosition*> points,
              std::vector<FRPosition>& out) {
    for (const FRPosition* p : points) {
        out.push_back(*p * transform);
        if (std::fabs(out.back().z()) >= 1e-6) return false;
    }
    return true;
}

void PlaceSketchPoints(IModelDoc* document, const std::vector<FRPosition>& points) {
    for (const FRPosition& p : points) {
        CComPtr<ISketchPoint> point;
        document->CreateSketchPoint(p.x(), p.y(), p.z(), &point);
    }
}

}  // namespace

int KVDocument::CreateEllipseCenN2Pts(FRPosition& centre, FRPosition& majorEnd, FRPosition& minorEnd) {
    IModelDoc* document = GetModelDoc();
    if (document == nullptr) return 0;
    std::vector<FRPosition> p;
    if (!ToSketch(m_SketchTransform, {&centre, &majorEnd, &minorEnd}, p)) {
        m_nErrorCode = kErrorOffSketchPlane;
        return 0;
    }
    PlaceSketchPoints(document, p);
    CComPtr<ISketchSegment> segment;
    if (document->CreateSketchEllipse(p[0].x(), p[0].y(), p[0].z(), p[1].x(), p[1].y(), p[1].z(), p[2].x(), p[2].y(),
                                      p[2].z(), &segment) != S_OK) {
        m_nErrorCode = kErrorEntityRefused;
        return 0;
    }
    return 1;
}

int KVDocument::CreateEllipticArcByCenter(FRPosition& centre, FRPosition& majorEnd, FRPosition& minorEnd,
                                          FRPosition& start, FRPosition& end, FRPosition& mid, FRPosition& opposite) {
    IModelDoc* document = GetModelDoc();
    if (document == nullptr) return 0;
    std::vector<FRPosition> p;
    if (!ToSketch(m_SketchTransform, {&centre, &majorEnd, &minorEnd, &start, &end, &mid, &opposite}, p)) {
        m_nErrorCode = kErrorOffSketchPlane;
        return 0;
    }
    PlaceSketchPoints(document, p);
    CComPtr<ISketchSegment> segment;
    if (document->CreateSketchEllipticArc(p[0].x(), p[0].y(), p[0].z(), p[1].x(), p[1].y(), p[1].z(), p[2].x(),
                                          p[2].y(), p[2].z(), p[3].x(), p[3].y(), p[3].z(), p[4].x(), p[4].y(),
                                          p[4].z(), &segment) != S_OK) {
        m_nErrorCode = kErrorEntityRefused;
        return 0;
    }
    return 1;
}
