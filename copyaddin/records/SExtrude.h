// The extrude records: SExtrude holds the profile sketch and the extrusion's values and
// prepares the target (the sketch, up-to planes and the references of both ends); the boss and
// the cut make the host's extrusion from them.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IExtrudeFeatureData;
struct IFeature;
class SPlane;

/// One direction of an extrusion.
struct ExtrudeEnd {
    int endCondition = 0;
    double depth = 0.0;
    double draftAngle = 0.0;
    int draftOutward = 0;
    FRPosition referencePoint;
    /// 1 vertex, 3 face, 5 reference plane; -1 for none.
    int referenceKind = -1;
    /// Owned by the record's information for kind 5; a copy of an end does not own it.
    SPlane* upToPlane = nullptr;
};

struct ExtrudeInfo {
    int singleDirection = 1;
    int flip = 0;
    int reverse = 0;
    int merge = 0;
    int scope = 1;
    int autoSelect = 1;
    /// Three points per scope body.
    std::vector<FRPosition> bodyPoints;
    ExtrudeEnd first;
    ExtrudeEnd second;
    int startCondition = 0;
    double startOffset = 0.0;
    int startOffsetReverse = 0;
    FRPosition startFacePoint;

    /// Start values of everything but the ends' reference points, the single-direction flag
    /// and the start offset; the up-to planes are let go, not deleted.
    void Reset();
};

class SExtrude : public SFeature {
public:
    SExtrude();
    SExtrude(const SExtrude&) = delete;
    SExtrude& operator=(const SExtrude&) = delete;
    ~SExtrude() override;

    /// A boss ("Boss", "Extrusion") or cut ("Cut") record of the feature; null when it cannot
    /// be copied.
    static SFeature* Capture(IFeature* feature);
    /// Reads one direction (forward 1: the first); 0 when it cannot be copied.
    static int ReadDirection(IExtrudeFeatureData* data, ExtrudeEnd& end, SHORT forward);

    /// Creates the profile sketch and up-to planes and selects the references and the sketch.
    int Create() override;
    int GetType() const override { return 0; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    /// Selects a vertex of the target's bodies at the point.
    int SelectVertexOnPartBody(const FRPosition& point);

    const ExtrudeInfo& Info() const { return m_info; }
    const SSketch& Profile() const { return m_profile; }

protected:
    /// Takes over the profile and the information (with its planes).
    void Adopt(const SSketch& profile, ExtrudeInfo& info);
    /// Puts the target back after a failure: what the preparation made goes again.
    void ForgetPreparation();
    /// The multi-body rule, then the bodies of the scope selected with the mark.
    void SelectScopeBodies(int mark);

    SSketch m_profile;
    ExtrudeInfo m_info;
};

class SBossExtrude : public SExtrude {
public:
    int Create() override;
    int GetType() const override { return 5; }
    static SFeature* Capture(IFeature* feature) { return SExtrude::Capture(feature); }
};

class SCutExtrude : public SExtrude {
public:
    int Create() override;
    int GetType() const override { return 6; }
    static SFeature* Capture(IFeature* feature) { return SExtrude::Capture(feature); }
    /// Lets the host choose the bodies a cut acts on.
    static void SwitchToAutoSelect(IFeature* feature);
};
