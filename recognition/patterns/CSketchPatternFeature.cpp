// CSketchPatternFeature: the instance sketch and the creation of the host pattern.
#include "recognition/patterns/CSketchPatternFeature.h"

#include "document/KVDocument.h"
#include "features/CSketchEntity.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/ISketchPatternFeatureData.h"
#include "recognition/patterns/detail/PatternHostCalls.h"

using namespace patterndetail;

// Repeats seed features at the points of a sketch through the host's sketch-driven pattern.
// AddInstancePoint fills the sketch first; CreateInModeller then places it on a plane, creates and
// selects it, adds the seeds to the selection and inserts the pattern. The sketch and the point
// list share the same point objects, and PlaceSketch reads the list to find the plane.
CSketchPatternFeature::CSketchPatternFeature(const CObList& seeds, const FRPosition& seedPosition)
    : CPatternFeature(seeds), m_SeedPosition(seedPosition) {
    SetType(KVFeatureSketchPattern);
}

// Drops the pointers without deleting the points, which were handed to the sketch.
CSketchPatternFeature::~CSketchPatternFeature() { m_Points.RemoveAll(); }

int CSketchPatternFeature::AddInstancePoint(const FRPosition& position) {
    auto* point = new CSketchPoint(position, &m_Sketch);
    // A point the sketch refuses is still owned here and must be deleted; it reaches neither the
    // list nor the count.
    if (!m_Sketch.AddEntity(point)) {
        delete point;
        return 0;
    }
    m_Points.AddTail(point);
    ++m_nPointCount;
    return 1;
}

bool CSketchPatternFeature::PlaceSketch() {
    if (m_nPointCount < 2) return false;
    POSITION position = m_Points.GetHeadPosition();
    const FRPosition a = static_cast<CSketchPoint*>(m_Points.GetNext(position))->GetPosition();
    const FRPosition b = static_cast<CSketchPoint*>(m_Points.GetNext(position))->GetPosition();
    // The cross product of seed minus a and b minus a stands at right angles to both. With a at
    // the origin, b at (1, 0, 0) and the seed at (0, 1, 0) it gives (0, 0, -1). Only the first two
    // points count, so their order sets the side the normal points to.
    const FRUnitVector normal = normalise((m_SeedPosition - a) * (b - a));
    if (normal.len() < 0.5) return false;
    m_Sketch.SetPlane(a, normal);
    return true;
}

int CSketchPatternFeature::CreateInModeller() {
    KVDocument* document = GetDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    // The plane is settled before the host is touched, so a failure here has nothing to take out.
    if (model == nullptr || !PlaceSketch()) return 0;
    const int start = HostFeatureCount(*document);
    document->ClearSelection();
    if (m_Sketch.CreateInModeller() == 0 || m_Sketch.Select() == 0) return FailCreation(start);
    if (SelectSeedFeatures(4) == 0) return FailCreation(start);
    CComPtr<IFeatureManager> manager;
    if (model->GetFeatureManager(&manager) != S_OK || !manager) return FailCreation(start);
    CComPtr<IFeature> pattern;
    if (manager->InsertSketchPattern(VARIANT_TRUE, VARIANT_FALSE, &pattern) != S_OK || !pattern)
        return FailCreation(start);
    LONG error = 0;
    // With error code 1 the pattern is kept and its definition is changed to a geometry pattern.
    if (pattern->GetErrorCode(&error) == S_OK && error == 1) {
        CComPtr<IDispatch> definition;
        if (pattern->GetDefinition(&definition) == S_OK && definition) {
            CComQIPtr<ISketchPatternFeatureData> data(definition.p);
            VARIANT_BOOL modified = VARIANT_FALSE;
            if (data && data->SetGeometryPattern(VARIANT_TRUE) == S_OK)
                pattern->ModifyDefinition(definition, model, nullptr, &modified);
        }
    }
    return CPatternFeature::CreateInModeller();
}
