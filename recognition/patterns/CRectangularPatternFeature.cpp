// CRectangularPatternFeature: creation of a two-direction host pattern.
#include "recognition/patterns/CRectangularPatternFeature.h"

#include "document/KVDocument.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ILinearPatternFeatureData.h"
#include "recognition/patterns/detail/PatternHostCalls.h"

using namespace patterndetail;

namespace {

// Builds a linear pattern along two directions in the host. CreateInModeller finds a straight edge
// for each direction or makes a reference axis in its place, and SelectDirections then selects
// these again and settles the reverse flags. The seeds join the selection, the host makes the
// pattern, and its definition is rewritten with the skipped instances. The two steps share the
// edge, axis and flag arrays, where index 0 stands for direction 1 and index 1 for direction 2.
constexpr double kAxisLength = 0.1;

}  // namespace

CRectangularPatternFeature::CRectangularPatternFeature(const CObList& seeds, int count1, int count2, double spacing1,
                                                       double spacing2, const FRUnitVector& direction1,
                                                       const FRUnitVector& direction2)
    : CPatternFeature(seeds),
      m_nCount1(count1),
      m_nCount2(count2),
      m_dSpacing1(spacing1),
      m_dSpacing2(spacing2),
      m_Direction1(direction1),
      m_Direction2(direction2) {
    SetType(KVFeatureLinearPattern);
}

CRectangularPatternFeature::~CRectangularPatternFeature() = default;

// Relies on CreateInModeller having checked the document and model and filled m_bEdgeFound with
// the matching edge or axis name. Direction 1 is selected with mark 1 and direction 2 with mark 2.
int CRectangularPatternFeature::SelectDirections() {
    KVDocument* document = GetDocument();
    IModelDoc* model = document->GetModelDoc();
    for (int i = 0; i < 2; ++i) {
        const FRUnitVector& direction = i == 0 ? m_Direction1 : m_Direction2;
        if (m_bEdgeFound[i] != 0) {
            m_bReverse[i] = ReverseFlagOfEdge(m_DirectionEdges[i], direction);
            if (!SelectEdge(*document, m_DirectionEdges[i], direction, i + 1)) return 0;
        } else {
            // The axis runs against the direction: the pattern turns it round.
            m_bReverse[i] = 1;
            if (!SelectByName(model, m_Axes[i], hostapi::kSelectNameAxis, FRPosition(0, 0, 0), i + 1)) return 0;
        }
    }
    return 1;
}

int CRectangularPatternFeature::CreateInModeller() {
    KVDocument* document = GetDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    // Counted before any axis is made, so that FailCreation can also take out the axes of a
    // half-built pattern.
    const int start = HostFeatureCount(*document);
    for (int i = 0; i < 2; ++i) {
        const FRUnitVector& direction = i == 0 ? m_Direction1 : m_Direction2;
        m_bEdgeFound[i] = SelectDirectionEdge(*document, direction, i + 1, m_DirectionEdges[i]) ? 1 : 0;
        if (m_bEdgeFound[i] != 0) continue;
        const FRPosition centre = PartCentroid(*document);
        // For a centre at the origin and direction (0, 0, 1) the points are (0, 0, 0.1) and (0, 0,
        // 0).
        m_Axes[i] = CreateReferenceAxis(*document, centre + direction * kAxisLength, centre);
        if (m_Axes[i].IsEmpty()) return FailCreation(start);
    }
    // The search above selects as it goes, so the selection is emptied and built afresh with just
    // the directions and seeds.
    document->ClearSelection();
    if (SelectDirections() == 0) return FailCreation(start);
    if (SelectSeedFeatures(4) == 0) return FailCreation(start);
    if (model->FeatureLinearPattern(m_nCount1, m_dSpacing1, m_nCount2, m_dSpacing2,
                                    m_bReverse[0] != 0 ? VARIANT_TRUE : VARIANT_FALSE,
                                    m_bReverse[1] != 0 ? VARIANT_TRUE : VARIANT_FALSE, nullptr, nullptr) != S_OK)
        return FailCreation(start);
    CComPtr<IFeature> pattern;
    {
        IFeature* last = nullptr;
        if (document->GetLastFeature(last) == 0 || last == nullptr) return FailCreation(start);
        // Attach takes over the reference without adding one, so the smart pointer releases it on
        // each way out.
        pattern.Attach(last);
    }
    if (!RewritePatternDefinition<ILinearPatternFeatureData>(model, pattern, GetSkippedInstances(), true))
        return FailCreation(start);
    return CPatternFeature::CreateInModeller();
}
