// CCombinedHoleFeature: the node that the tree's combine command makes of several equal
// hole-wizard holes. It stands for them all (the seed hidden behind it, the other holes hidden
// as members), keeps every hole's placement point, and at creation makes the seed's hole one
// feature placed at all of them while the other holes leave the document's list.
#pragma once

#include "feature_tree/CPFTreeFeat.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CObList.h"

#include <vector>

class KORVAXFUNC_API CCombinedHoleFeature : public CPFTreeFeat {
public:
    /// baseFeature is the seed's hole feature (not owned); axis the holes' common axis.
    CCombinedHoleFeature(CPFTreeMgr* manager, KVFeature* baseFeature, CPFTreeFeat* seed, const FRUnitVector& axis);
    /// Deletes the member features that creation took out of the document's list.
    ~CCombinedHoleFeature() override;

    /// Hides each member (state 2, no owner) and appends its placement points to positions.
    void AddMembers(const CObList& members, std::vector<FRPosition>& positions);
    void SetPositions(const std::vector<FRPosition>& positions) { m_Positions = positions; }
    const std::vector<FRPosition>& GetPositions() const { return m_Positions; }
    const CObList& GetMembers() const { return m_Members; }

    /// The seed's type: a hole.
    int GetType() override { return KVFeatureHole; }
    /// For a shown node the members' features leave the document's list and the seed's hole
    /// takes every placement point; 0 when the seed is no interactive hole. Other states: 1.
    int PrepareFeature() override;
    /// The tree's undo of the combination: seed and members shown again, the node removed.
    int Undo() override;
    int Redo() override;

private:
    CObList m_Members{10};
    std::vector<FRPosition> m_Positions;
    FRUnitVector m_Axis;
    CObList m_RetiredFeatures{10};
};
