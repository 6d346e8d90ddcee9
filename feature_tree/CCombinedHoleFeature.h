// CCombinedHoleFeature: the combined node that the tree's combine command makes of several
// equal hole-wizard holes. Unlike the other kinds its members keep no owner; it keeps every
// hole's placement point, and at creation makes the seed's hole one feature placed at all of
// them while the other holes leave the document's list.
#pragma once

#include "feature_tree/CCombinedFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

#include <vector>

class KORVAXFUNC_API CCombinedHoleFeature : public CCombinedFeature {
public:
    /// baseFeature is the seed's hole feature (not owned); axis the holes' common axis.
    CCombinedHoleFeature(CPFTreeMgr* manager, KVFeature* baseFeature, CPFTreeFeat* seed, const FRUnitVector& axis);

    /// Hides each member (state 2, no owner) and appends its placement points to positions.
    void AddMembers(const CObList& members, std::vector<FRPosition>& positions);
    void SetPositions(const std::vector<FRPosition>& positions) { m_Positions = positions; }
    const std::vector<FRPosition>& GetPositions() const { return m_Positions; }
    const FRUnitVector& GetAxis() const { return m_Axis; }

    /// For a shown node the members' features leave the document's list and the seed's hole
    /// takes every placement point; 0 when the seed is no interactive hole. Other states: 1.
    int PrepareFeature() override;

protected:
    /// Nothing to merge: the placement points were gathered when the node was made.
    int Merge(KVFeature*, KVFeature*) override { return 1; }
    int OwnsMembers() const override { return 0; }

private:
    std::vector<FRPosition> m_Positions;
    FRUnitVector m_Axis;
};
