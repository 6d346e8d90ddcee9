// The combined nodes of extrudes: CCombinedCoplanarBossExtrFeature and
// CCombinedCoplanarCutExtrFeature stand for extrudes sketched in one plane, merged into one
// multi-profile extrude; CCombinedCutExtrFeature for extrudes stacked on one axis, merged into
// one extrude of the whole stack's depth. Each builds its merged feature when it takes its data
// and, at creation, puts it into the document's list in place of the seed's feature, the
// members' features leaving the list.
#pragma once

#include "feature_tree/CCombinedFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class CCombinedFeatureData;

/// What the two extrude kinds share: the merged feature, owned until creation takes it.
class KORVAXFUNC_API CCombinedExtrudeFeature : public CCombinedFeature {
    DECLARE_DYNAMIC(CCombinedExtrudeFeature)
public:
    using CCombinedFeature::CCombinedFeature;
    /// Deletes a merged feature creation did not take.
    ~CCombinedExtrudeFeature() override;

    /// The merged feature; null once creation took it.
    int GetResultFeature(KVFeature*& feature) const override;
    /// For a shown node: the members' features leave the document's list and the merged
    /// feature takes the place of the seed's. 1, also when there is nothing to do.
    int PrepareFeature() override;

protected:
    int Merge(KVFeature* seed, KVFeature* member) override;
    /// The seed's result feature (an interactive or an engine feature); null otherwise.
    KVFeature* SeedResult() const;

    KVFeature* m_pCombinedFeature = nullptr;
};

class KORVAXFUNC_API CCombinedCoplanarExtrFeature : public CCombinedExtrudeFeature {
    DECLARE_DYNAMIC(CCombinedCoplanarExtrFeature)
public:
    using CCombinedExtrudeFeature::CCombinedExtrudeFeature;

    /// Copies the coplanar-extrude data, takes the members and builds the multi-profile
    /// extrude; 0 for data of another kind or when no extrude can be built.
    int SetData(CCombinedFeatureData* data, const CObList& members);

    MODENT_LIST m_ProfileBodies;
    MODENT_LIST m_ProfileFaces;
    MODENT_LIST m_EndFaces;
    int m_bDraft = 0;
    double m_dFaceAngle = 0.0;
    double m_dDepth = 0.0;
    int m_nProfileCount = 0;
    int m_bUpToVertex = 0;
    MODENT_LIST m_CombinedFaces;

private:
    int BuildCombinedFeature();
};

class KORVAXFUNC_API CCombinedCoplanarBossExtrFeature : public CCombinedCoplanarExtrFeature {
public:
    using CCombinedCoplanarExtrFeature::CCombinedCoplanarExtrFeature;
};

class KORVAXFUNC_API CCombinedCoplanarCutExtrFeature : public CCombinedCoplanarExtrFeature {
public:
    using CCombinedCoplanarExtrFeature::CCombinedCoplanarExtrFeature;
};

/// One extrude (boss or cut) of one profile over the depth of the whole stack, or one full
/// revolve of the revolves' merged profile.
class KORVAXFUNC_API CCombinedCutExtrFeature : public CCombinedExtrudeFeature {
    DECLARE_DYNAMIC(CCombinedCutExtrFeature)
public:
    using CCombinedExtrudeFeature::CCombinedExtrudeFeature;

    /// Stores the values and builds the extrude from the source feature (reversed: from its
    /// end face); then takes the members. 0 when nothing could be built.
    int SetData(int reversed, double depth, const MOD_FACE& profileFace, const MOD_BODY& profileSheet,
                const CObList& members, KVFeature* source);

    int m_bReversed = 0;
    double m_dDepth = 0.0;
    MOD_FACE m_ProfileFace;
    MOD_BODY m_ProfileSheet;

private:
    int BuildCombinedFeature(KVFeature* source);
    /// The profile revolved a full turn about the source's axis.
    int BuildCombinedRevolve(KVFeature* source);
};
