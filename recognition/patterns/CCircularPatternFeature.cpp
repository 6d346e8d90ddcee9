// CCircularPatternFeature: creation of a host pattern about an axis.
#include "recognition/patterns/CCircularPatternFeature.h"

#include "document/KVDocument.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ICircularPatternFeatureData.h"
#include "recognition/patterns/detail/PatternHostCalls.h"

using namespace patterndetail;

namespace {

constexpr double kAxisLength = 0.1;

}  // namespace

CCircularPatternFeature::CCircularPatternFeature(const CObList& seeds, const FRUnitVector& axis, int count,
                                                 double angularSpacing, const FRPosition& centre, double radius)
    : CPatternFeature(seeds),
      m_nCount(count),
      m_dAngularSpacing(angularSpacing),
      m_Axis(axis),
      m_Centre(centre),
      m_dRadius(radius) {
    SetType(KVFeatureCircularPattern);
}

CCircularPatternFeature::~CCircularPatternFeature() = default;

int CCircularPatternFeature::CreateInModeller() {
    KVDocument* document = GetDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    const int start = HostFeatureCount(*document);
    // The host turns counter-clockwise seen from the axis' direction, from its first point to
    // its second: the axis runs along the pattern's axis so that the instances turn its way.
    m_AxisName = CreateReferenceAxis(*document, m_Centre, m_Centre + m_Axis * kAxisLength);
    if (m_AxisName.IsEmpty()) return FailCreation(start);
    document->ClearSelection();
    if (SelectSeedFeatures(4) == 0) return FailCreation(start);
    if (!SelectByName(model, m_AxisName, hostapi::kSelectNameAxis, FRPosition(0, 0, 0), 1)) return FailCreation(start);
    if (model->FeatureCircularPattern(m_nCount, m_dAngularSpacing, VARIANT_FALSE, nullptr) != S_OK)
        return FailCreation(start);
    CComPtr<IFeature> pattern;
    {
        IFeature* last = nullptr;
        if (document->GetLastFeature(last) == 0 || last == nullptr) return FailCreation(start);
        pattern.Attach(last);
    }
    if (!RewritePatternDefinition<ICircularPatternFeatureData>(model, pattern, GetSkippedInstances(), true))
        return FailCreation(start);
    return CPatternFeature::CreateInModeller();
}
