// CBossThickenFeature: a thin wall the pipeline recognised as a boss thicken (type 9), which
// creates itself by thickening a copy of its solid inserted as a surface.
#pragma once

#include "features/CFeature.h"

class KVDocument;

class KORVAXFUNC_API CBossThickenFeature : public CVolumeFeature {
public:
    CBossThickenFeature();
    /// The engine record is not owned.
    CBossThickenFeature(KVDocument* document, AFS* afs);
    ~CBossThickenFeature() override;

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
