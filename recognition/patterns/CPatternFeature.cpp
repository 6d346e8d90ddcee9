// CPatternFeature: seeds, skipped instances and the steps every pattern kind shares.
#include "recognition/patterns/CPatternFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/host/HostFeatureTypes.h"
#include "recognition/patterns/detail/PatternHostCalls.h"

// Holds what the pattern kinds share: the seeds, the skipped instance numbers, the fallback
// features and the document that was active at construction. A derived CreateInModeller selects
// the seeds here, makes its host pattern and ends with the base version, which passes the name on.
// When a step fails it returns the result of FailCreation instead, so a nonzero result can also
// mean that the fallback features were made in place of the pattern. The lists hold plain
// pointers, and emptying them deletes no feature.
CPatternFeature::CPatternFeature(const CObList& seeds) {
    m_pDocument = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    for (POSITION position = seeds.GetHeadPosition(); position != nullptr;)
        m_SeedFeatures.AddTail(seeds.GetNext(position));
    SetSelfCreate(1);
}

CPatternFeature::~CPatternFeature() {
    m_SeedFeatures.RemoveAll();
    m_FallbackFeatures.RemoveAll();
}

void CPatternFeature::SetFallbackFeatures(const CObList& features) {
    m_FallbackFeatures.RemoveAll();
    for (POSITION position = features.GetHeadPosition(); position != nullptr;)
        m_FallbackFeatures.AddTail(features.GetNext(position));
}

int CPatternFeature::CreateInModeller() {
    if (m_pDocument != nullptr) m_pDocument->SetCurrentFeatureName();
    return 1;
}

int CPatternFeature::SelectSeedFeatures(int mark) {
    IModelDoc* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    for (POSITION position = m_SeedFeatures.GetHeadPosition(); position != nullptr;) {
        auto* seed = static_cast<KVFeature*>(m_SeedFeatures.GetNext(position));
        // A missing document or model fails only once there is a seed to select; an empty seed
        // list still gives 1.
        if (seed == nullptr || model == nullptr) return 0;
        if (!patterndetail::SelectByName(model, seed->GetName(), hostapi::kSelectNameBodyFeature, FRPosition(0, 0, 0),
                                         mark))
            return 0;
    }
    return 1;
}

int CPatternFeature::SetSkippedInstances(int count, const int* indices) {
    m_SkippedInstances.clear();
    // The null test lets a caller pass the data pointer of an empty vector, which may be null.
    for (int i = 0; i < count && indices != nullptr; ++i) m_SkippedInstances.push_back(indices[i]);
    return count;
}

int CPatternFeature::GetSeedFeatures(CObList& seeds) const {
    seeds.RemoveAll();
    for (POSITION position = m_SeedFeatures.GetHeadPosition(); position != nullptr;)
        seeds.AddTail(m_SeedFeatures.GetNext(position));
    return 1;
}

int CPatternFeature::FailCreation(int hostFeaturesAtStart) {
    if (m_pDocument == nullptr) return 0;
    // The clean-up must come before the fallback features, since it would otherwise remove them as
    // well.
    patterndetail::RemoveFeaturesAfter(*m_pDocument, hostFeaturesAtStart);
    if (m_FallbackFeatures.IsEmpty()) return 0;
    int result = 1;
    for (POSITION position = m_FallbackFeatures.GetHeadPosition(); position != nullptr;) {
        auto* feature = static_cast<KVFeature*>(m_FallbackFeatures.GetNext(position));
        if (feature == nullptr) continue;
        // The base CreateInModeller names the document's current feature, so each fallback feature
        // has to be current while it is made.
        m_pDocument->SetCurrentFeature(feature);
        // One failure makes the result 0, but the remaining features are still tried.
        if (feature->CreateInModeller() == 0) result = 0;
    }
    m_pDocument->SetCurrentFeature(this);
    return result;
}
