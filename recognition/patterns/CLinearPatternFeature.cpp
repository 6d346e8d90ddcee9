// CLinearPatternFeature: creation of a one-direction host pattern.
#include "recognition/patterns/CLinearPatternFeature.h"

#include "document/KVDocument.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/ILinearPatternFeatureData.h"
#include "recognition/patterns/detail/PatternHostCalls.h"

using namespace patterndetail;

namespace {

// Builds the host's linear pattern from a selection: it finds a direction reference, selects the
// seeds and that reference, makes the pattern and then rewrites its definition with the skipped
// instances. The reference is a body edge where one is found, else a new axis. Once the host
// features have been counted, a failing step leaves through FailCreation, which goes back to that
// count and then tries the fallback features.
constexpr double kAxisLength = 0.1;

}  // namespace

CLinearPatternFeature::CLinearPatternFeature(const CObList& seeds, const FRUnitVector& direction, int count,
                                             double spacing)
    : CPatternFeature(seeds), m_nCount(count), m_dSpacing(spacing), m_Direction(direction) {
    SetType(KVFeatureLinearPattern);
}

CLinearPatternFeature::~CLinearPatternFeature() = default;

int CLinearPatternFeature::CreateInModeller() {
    KVDocument* document = GetDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    const int start = HostFeatureCount(*document);
    CString axis;
    m_bEdgeFound = SelectDirectionEdge(*document, m_Direction, 1, m_DirectionEdge) ? 1 : 0;
    if (m_bEdgeFound == 0) {
        const FRPosition centre = PartCentroid(*document);
        // The direction has unit length, so the second point lies 0.1 from the centroid.
        axis = CreateReferenceAxis(*document, centre, centre + m_Direction * kAxisLength);
        if (axis.IsEmpty()) return FailCreation(start);
    }
    // The host call works on the current selection, so a leftover entry could be taken for a seed
    // or a direction.
    document->ClearSelection();
    if (SelectSeedFeatures(4) == 0) return FailCreation(start);
    int reverse = 0;
    if (m_bEdgeFound != 0) {
        // An edge may run against the wanted direction, hence the flag; the axis is built along
        // the direction and leaves it 0.
        reverse = ReverseFlagOfEdge(m_DirectionEdge, m_Direction);
        if (!SelectEdge(*document, m_DirectionEdge, m_Direction, 1)) return FailCreation(start);
    } else if (!SelectByName(model, axis, hostapi::kSelectNameAxis, FRPosition(0, 0, 0), 1)) {
        return FailCreation(start);
    }
    CComPtr<IFeatureManager> manager;
    if (model->GetFeatureManager(&manager) != S_OK || !manager) return FailCreation(start);
    CComPtr<IFeature> pattern;
    // The second direction has a count of 1 and so adds no instances.
    if (manager->FeatureLinearPattern(m_nCount, m_dSpacing, 1, m_dSpacing, reverse != 0 ? VARIANT_TRUE : VARIANT_FALSE,
                                      VARIANT_FALSE, nullptr, nullptr, &pattern) != S_OK ||
        !pattern)
        return FailCreation(start);
    if (!RewritePatternDefinition<ILinearPatternFeatureData>(model, pattern, GetSkippedInstances(), true))
        return FailCreation(start);
    return CPatternFeature::CreateInModeller();
}
