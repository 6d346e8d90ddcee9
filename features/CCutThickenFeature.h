// CCutThickenFeature: a thin wall the pipeline recognised as a cut thicken (type 8), which
// creates itself by thickening a copy of its solid inserted as a surface.
#pragma once

#include "features/CFeature.h"

class KVDocument;

class KORVAXFUNC_API CCutThickenFeature : public CVolumeFeature {
public:
    CCutThickenFeature();
    /// The engine record is not owned.
    CCutThickenFeature(KVDocument* document, AFS* afs);
    ~CCutThickenFeature() override;

    /// 0 without an atomic feature, or when the host refuses the surface or the thicken.
    int CreateInModeller() override;
    /// The stored solid when one was set, else the atomic feature's; 0 (null) without either.
    int GetFeatureSolid(MOD_BODY& solid) override;
    int GetAtomicFeature(AFS*& afs) override;
    /// A thicken of the same document and atomic feature with the common data.
    int Clone(CFeature*& clone) override;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    AFS* m_pAtomicFeature = nullptr;
    KVDocument* m_pDocument = nullptr;
};
