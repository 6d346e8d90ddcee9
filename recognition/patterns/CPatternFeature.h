// CPatternFeature: the base of the recognised patterns. It remembers the seed features and the
// instances to skip, and the kinds create the native host pattern from a selection of the
// seeds (by name) and of one reference per direction.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "features/KVFeature.h"
#include "platform/classlib/CObList.h"

#include <vector>

class KVDocument;
struct IModelDoc;

class KORVAXFUNC_API CPatternFeature : public KVFeature {
public:
    /// Appends every element of seeds (KVFeature pointers, not owned); self-create flag 1.
    explicit CPatternFeature(const CObList& seeds);
    ~CPatternFeature() override;
    CPatternFeature(const CPatternFeature&) = delete;
    CPatternFeature& operator=(const CPatternFeature&) = delete;

    /// The current feature takes the name of the newest host feature; 1.
    int CreateInModeller() override;
    /// Selects every seed by name as a body feature with the mark; 0 at the first that is not
    /// selected (those before stay selected), 1 when all are (also for none).
    virtual int SelectSeedFeatures(int mark);

    /// Stores a copy of the indices (0-based host instance numbers, the seed being 0); the count.
    int SetSkippedInstances(int count, const int* indices);
    /// Empties seeds, then appends the seed features in order; 1.
    int GetSeedFeatures(CObList& seeds) const;
    const std::vector<int>& GetSkippedInstances() const { return m_SkippedInstances; }
    int GetSkippedInstanceCount() const { return static_cast<int>(m_SkippedInstances.size()); }

    /// The features the pattern stands for besides its seeds (not owned). When the host cannot
    /// make the pattern, they are created one by one instead, so that the part loses nothing.
    void SetFallbackFeatures(const CObList& features);
    const CObList& GetFallbackFeatures() const { return m_FallbackFeatures; }

protected:
    /// The document the pattern was made in (the active one then).
    KVDocument* GetDocument() const { return m_pDocument; }
    /// Clears what a failed creation left in the host since it began (reference axes and
    /// planes, sketches, a pattern whose definition could not be rewritten) and the selection.
    /// Then the fallback features are created one by one: 1 when there are some and all were
    /// made, else 0.
    int FailCreation(int hostFeaturesAtStart);

private:
    KVDocument* m_pDocument = nullptr;
    CObList m_SeedFeatures{10};
    std::vector<int> m_SkippedInstances;
    CObList m_FallbackFeatures{10};
};
