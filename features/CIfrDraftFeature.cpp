// CIfrDraftFeature: its rays and its creation in the host; CIfrDeleteFacesFeature.
#include "features/CIfrDraftFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEntity.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <algorithm>

namespace {

constexpr double kRayRadius = 0.001;

/// The entities of the host's current selection, in selection order; false when the
/// selection cannot be read, is empty or holds an object without an entity.
bool ReadSelectedEntities(IModelDoc* model, std::vector<CComPtr<IEntity>>& entities) {
    CComPtr<ISelectionMgr> selection;
    if (FAILED(model->GetSelectionManager(&selection)) || !selection) return false;
    LONG count = 0;
    if (FAILED(selection->GetSelectedObjectCount(&count)) || count <= 0) return false;
    for (LONG k = 1; k <= count; ++k) {
        CComPtr<IDispatch> object;
        if (FAILED(selection->GetSelectedObject(k, &object)) || !object) return false;
        CComQIPtr<IEntity> entity(object.p);
        if (!entity) return false;
        entities.push_back(entity);
    }
    return true;
}

}  // namespace

CIfrDraftFeature::CIfrDraftFeature(double angle, short directionFlag, FRUnitVector* const& directions,
                                   double* const& points, int n)
    : m_dAngle(angle), m_nDirectionFlag(directionFlag), m_nFaceCount(std::max(n, 0)) {
    if (m_nFaceCount > 0 && points != nullptr) m_Points.assign(points, points + 3 * m_nFaceCount);
    if (m_nFaceCount > 0 && directions != nullptr) m_Directions.assign(directions, directions + m_nFaceCount);
    // A description made without its arrays has no face to find.
    if (m_Points.size() != static_cast<std::size_t>(3 * m_nFaceCount) ||
        m_Directions.size() != static_cast<std::size_t>(m_nFaceCount)) {
        m_nFaceCount = 0;
        m_Points.clear();
        m_Directions.clear();
    }
}

CIfrDraftFeature::~CIfrDraftFeature() = default;

FRPosition CIfrDraftFeature::GetRayPoint(int k) const {
    if (k < 0 || k >= m_nFaceCount) return {};
    return FRPosition(m_Points[3 * k], m_Points[3 * k + 1], m_Points[3 * k + 2]);
}

FRUnitVector CIfrDraftFeature::GetRayDirection(int k) const {
    if (k < 0 || k >= m_nFaceCount) return {};
    return m_Directions[static_cast<std::size_t>(k)];
}

int CIfrDraftFeature::Clone(CIfrFeature*& clone) {
    FRUnitVector* directions = m_Directions.data();
    double* points = m_Points.data();
    auto* copy = new CIfrDraftFeature(m_dAngle, m_nDirectionFlag, directions, points, m_nFaceCount);
    copy->m_nOption3 = m_nOption3;
    copy->m_nOption4 = m_nOption4;
    copy->m_nOption5 = m_nOption5;
    int base = 1;
    GetBaseFlag(base);
    copy->SetBaseFlag(base);
    clone = copy;
    return 1;
}

int CIfrDraftFeature::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    IModelDoc* model = document->GetModelDoc();
    if (model == nullptr) return 0;

    const std::vector<double> work = m_Points;
    document->ClearSelection();
    for (int j = 0; j < m_nFaceCount; ++j) {
        const FRUnitVector& d = m_Directions[static_cast<std::size_t>(j)];
        VARIANT_BOOL hit = VARIANT_FALSE;
        const HRESULT status = model->SelectByRay(work[3 * j], work[3 * j + 1], work[3 * j + 2], d.x(), d.y(), d.z(),
                                                  kRayRadius, hostapi::kSelectFace, VARIANT_TRUE, 0, &hit);
        if (FAILED(status) || hit == VARIANT_FALSE) {
            document->ClearSelection();
            return 0;
        }
    }
    std::vector<CComPtr<IEntity>> entities;
    if (m_nFaceCount == 0 || !ReadSelectedEntities(model, entities)) {
        document->ClearSelection();
        return 0;
    }
    document->ClearSelection();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        const bool neutral = i == 0;
        const HRESULT status = entities[i]->Select(neutral ? VARIANT_FALSE : VARIANT_TRUE, neutral ? 1 : 2, &selected);
        if (FAILED(status) || selected == VARIANT_FALSE) {
            document->ClearSelection();
            return 0;
        }
    }

    CFeatureCountCheck check(document);
    const HRESULT status = model->InsertDraft(m_dAngle, m_nDirectionFlag, m_nOption3, m_nOption4, m_nOption5);
    // S_FALSE is the host's refusal: no draft was made, which is no feature-count failure.
    // Where failed creations are allowed the rebuild goes on without it, as it does past any
    // feature the host refuses: the host lists it, and the faces it would have drafted stay
    // imported.
    if (status != S_OK) {
        if (KVDocument::m_bAllowFailedFeatureCreation != 0) {
            document->m_nErrorCode = 0;
            return 1;
        }
        return 0;
    }
    document->SetCurrentFeatureName();
    return check.Finish(true);
}
