// CMirrorPatternFeature: the mirror plane and the creation of the host mirror.
#include "recognition/patterns/CMirrorPatternFeature.h"

#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "geometry/FRVector.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IMirrorPatternFeatureData.h"
#include "platform/host/IRefPlane.h"
#include "recognition/patterns/detail/PatternHostCalls.h"

#include <cmath>

using namespace patterndetail;

namespace {

// Mirrors the seed features in the host about the plane through three stored points. Creation
// first walks the host's feature list for a reference plane that coincides with the mirror plane
// and makes a new one from the points only when none is found. From there on the plane is known by
// its host name alone, which is used to select it together with the seeds. The constant bounds how
// far a cosine may be from 1 or -1; 1e-9 lets the normals differ by about 0.00004 radians.
constexpr double kParallelCosine = 1e-9;

}  // namespace

CMirrorPatternFeature::CMirrorPatternFeature(const CObList& seeds, const FRPosition& point1, const FRPosition& point2,
                                             const FRPosition& point3)
    : CPatternFeature(seeds), m_Points{point1, point2, point3} {
    SetType(KVFeatureMirrorPattern);
}

CMirrorPatternFeature::~CMirrorPatternFeature() = default;

FRUnitVector CMirrorPatternFeature::GetNormal() const {
    // The product of two vectors is the cross product here, so the points must not lie on one
    // line, where it would be zero. Points (0,0,0), (1,0,0) and (0,1,0) give the normal (0,0,1).
    const FRVector n = (m_Points[1] - m_Points[0]) * (m_Points[2] - m_Points[0]);
    return normalise(n);
}

CString CMirrorPatternFeature::FindExistingPlane() const {
    KVDocument* document = GetDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return {};
    const FRUnitVector n = GetNormal();
    CComPtr<IFeature> feature;
    if (model->GetFirstFeature(&feature) != S_OK) return {};
    while (feature) {
        CComBSTR type;
        if (feature->GetTypeName(&type) == S_OK && type.ToWString() == hostapi::kTypeReferencePlane) {
            CComPtr<IDispatch> object;
            double values[9] = {};
            if (feature->GetFeatureObject(&object) == S_OK && object) {
                CComQIPtr<IRefPlane> plane(object.p);
                if (plane && plane->GetParameters(values) == S_OK) {
                    const FRUnitVector m(values[6], values[7], values[8]);
                    const FRPosition origin(values[0], values[1], values[2]);
                    // A plane parallel within rounding and through point 1 is the mirror plane.
                    const double cosine = m % n;
                    // The difference projected on the plane's normal is the distance of point 1
                    // from the plane, wherever in the plane its origin lies.
                    const double offset = std::fabs((m_Points[0] - origin) % FRVector(m));
                    // The absolute cosine accepts opposite normals: -1 gives |1 - 1| = 0.
                    // Parallelism alone would also accept a plane shifted along the normal, so the
                    // offset is tested too.
                    if (std::fabs(std::fabs(cosine) - 1.0) < kParallelCosine && offset < FR_RESABS) {
                        CComBSTR name;
                        if (feature->GetName(&name) == S_OK) return CString(name.ToWString());
                    }
                }
            }
        }
        CComPtr<IFeature> next;
        if (feature->GetNextFeature(&next) != S_OK) break;
        feature = next;
    }
    return {};
}

int CMirrorPatternFeature::CreateInModeller() {
    KVDocument* document = GetDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    const int start = HostFeatureCount(*document);
    // An empty name stands for no plane found, and a new one is then made from the points.
    CString plane = FindExistingPlane();
    if (plane.IsEmpty()) {
        const double a[3] = {m_Points[0].x(), m_Points[0].y(), m_Points[0].z()};
        const double b[3] = {m_Points[1].x(), m_Points[1].y(), m_Points[1].z()};
        const double c[3] = {m_Points[2].x(), m_Points[2].y(), m_Points[2].z()};
        CComPtr<IFeature> made;
        if (model->CreatePlaneThroughPoints(a, b, c, 1, &made) != S_OK || !made) return FailCreation(start);
        CComBSTR name;
        if (made->GetName(&name) != S_OK) return FailCreation(start);
        plane = CString(name.ToWString());
    }
    document->ClearSelection();
    // Plane and seeds carry different marks, 2 and 1, which keep the two roles in one selection
    // apart.
    if (!SelectByName(model, plane, hostapi::kSelectNamePlane, FRPosition(0, 0, 0), 2)) return FailCreation(start);
    if (SelectSeedFeatures(1) == 0) return FailCreation(start);
    CComPtr<IFeatureManager> manager;
    if (model->GetFeatureManager(&manager) != S_OK || !manager) return FailCreation(start);
    CComPtr<IFeature> mirror;
    if (manager->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &mirror) != S_OK || !mirror) return FailCreation(start);
    LONG error = 0;
    // A mirror that reports error 1 is kept, and its definition is switched to a geometry pattern.
    // This is an extra attempt: when a step of it does not succeed, creation still goes on to the
    // naming.
    if (mirror->GetErrorCode(&error) == S_OK && error == 1) {
        CComPtr<IDispatch> definition;
        if (mirror->GetDefinition(&definition) == S_OK && definition) {
            CComQIPtr<IMirrorPatternFeatureData> data(definition.p);
            VARIANT_BOOL modified = VARIANT_FALSE;
            if (data && data->SetGeometryPattern(VARIANT_TRUE) == S_OK)
                mirror->ModifyDefinition(definition, model, nullptr, &modified);
        }
    }
    return CPatternFeature::CreateInModeller();
}
