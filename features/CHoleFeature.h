// CHoleFeature: the common part of the ten hole classes (CSimpleHole ... CCtrDrillDrilledHole).
// It keeps what hole recognition measured of one hole (entry point, direction, the engine
// atomic feature it came from) and creates the hole in the host as a hole-wizard hole placed on
// the face at its entry point; each kind says which of its values reach the host, and where.
#pragma once

#include "features/CFeature.h"

class KVDocument;

class KORVAXFUNC_API CHoleFeature : public CVolumeFeature {
public:
    /// The number of doubles of the hole call's parameter array.
    static constexpr int kParameterCount = 12;

    /// Every parameter 0.0, the flag words 0, the host hole-type word the kind code (0 for a
    /// simple hole), m_bSelfCreate 1.
    CHoleFeature(AFS* afs, KVDocument* document, int kind);
    ~CHoleFeature() override;

    /// The stored engine atomic feature; 1.
    int GetAtomicFeature(AFS*& afs) override;
    /// Selects the face at the entry point by a ray and cuts the hole there. 1 when the host
    /// made the hole. 0 without a document, when the ray selects no face, or when the host
    /// refuses the hole: then the document error code is 1004 (0 and the result 1 when failed
    /// creations are allowed) and nothing of the hole is left in the host.
    int CreateInModeller() override;

    /// Stores the entry point; 1.
    int SetEntryPosition(FRPosition position);
    FRPosition GetEntryPosition() const { return m_EntryPosition; }
    /// The HoleKind code of the class.
    int GetKind() const { return m_iKind; }
    /// The depth the host receives.
    virtual double GetHoleDepth() const = 0;
    /// The parameter array the host receives: -1.0 where the kind puts nothing.
    void GetHostParameters(double (&parameters)[kParameterCount]) const;

    /// The hole axis, from the entry point into the material; builders write it directly.
    FRUnitVector m_Direction;

protected:
    /// The kind's values into their places of the parameter array (which holds -1.0).
    virtual void FillHostParameters(double (&parameters)[kParameterCount]) const = 0;
    /// This hole's common data and flags into target, for the kinds' Clone.
    int CopyHoleTo(CHoleFeature* target);

    AFS* m_pAtomicFeature = nullptr;
    KVDocument* m_pDocument = nullptr;
    int m_iHostFlag1 = 0;
    int m_iHostFlag2 = 0;
    int m_iHostFlag3 = 0;
    int m_iHostHoleType = 0;
    FRPosition m_EntryPosition;

private:
    int m_iKind = 0;
};
