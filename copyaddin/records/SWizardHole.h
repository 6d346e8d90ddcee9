// SWizardHole: the clipboard record of a host hole, a hole-wizard hole ("HoleWzd") or an older
// simple hole ("SketchHole"). Both are made again through the target's hole-wizard call: the
// record keeps its generic type, standard, fastener type and size, end condition and the
// fourteen values in the order the call takes them, where the hole lies and how its position
// sketch was placed (on a face, or on a reference plane known by three points), and the further
// positions of a hole at several points. The fifteen kinds below only lay out the values.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SHoleStandards.h"
#include "geometry/FRPosition.h"
#include "geometry/FRTransf.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/Bstr.h"

#include <vector>

struct IFeature;
struct IHoleWizardFeatureData;
struct IModelDoc2;
class SCThread;

class SWizardHole : public SFeature {
public:
    /// The older kinds: generic type 5, no standard, every value -1.
    SWizardHole(FRPosition holePos, FRUnitVector holeDir);
    /// Counterbore, countersink and plain hole: every value 0; an empty size gives no size text.
    SWizardHole(int lDesignIndex, int lFastenerTypeIndex, const CString& size, int zqEndCondn, FRPosition holePos,
                FRUnitVector holeDir);
    /// Tap and pipe tap: as above, with a deep copy of the thread record when one is given.
    SWizardHole(int lDesignIndex, int lFastenerTypeIndex, const CString& size, int zqEndCondn, const SCThread* thread,
                FRPosition holePos, FRUnitVector holeDir);
    SWizardHole(const SWizardHole&) = delete;
    SWizardHole& operator=(const SWizardHole&) = delete;
    ~SWizardHole() override;

    void SetEndCondition(int endCondition) { zqEndCondn = endCondition; }
    int Create() override;
    int GetType() const override { return 9; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    /// Writes the thread record into the first cosmetic thread under the feature; 0 without one.
    int UpdateCosmeticThread(IFeature* feature);
    /// The face at the hole's position, picked by the ray that runs into it along the hole.
    int SelectPlacementFace();
    /// A new reference plane through p1, p2, p3, selected at the hole.
    int SelectPlacementPlane();
    /// 1 when rays both ways from the hole meet the target's body.
    int ComputeReverseDirection();

    // The record's data, read by the capture and the tests.
    int holeKind = -1;
    int zqWzdGeneralHoleType = kGenericLegacy;
    int lDesignIndex = -1;
    int lFastenerTypeIndex = -1;
    BSTR cFastenerSize = nullptr;
    FRPosition holePos;
    FRUnitVector holeDir;
    double holeValues[14] = {};
    short hReverseDirection = 0;
    int zqEndCondn = 0;
    int lEntityType = 0;
    FRPosition p1;
    FRPosition p2;
    FRPosition p3;
    int is3DProfileFeature = 0;
    SCThread* pCosmeticThread = nullptr;
    std::vector<FRPosition> sketchPoints;
    int nSketchPoints = 0;

protected:
    /// Values 1 to 14 by their number.
    void SetValue(int number, double value) { holeValues[number - 1] = value; }
};

// ---- the older kinds (generic type 5; value 3 holds the kind) -------------------------------------

class SSimpleHole : public SWizardHole {
public:
    SSimpleHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, short reverse);
};
class STaperHole : public SWizardHole {
public:
    STaperHole(FRPosition pos, FRUnitVector dir, double dMajorDia, double dMinorDia, double dDepth, short reverse);
};
class SCBoreHole : public SWizardHole {
public:
    SCBoreHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCBoreDia, double dCBoreDepth,
               short reverse);
};
class SCSunkHole : public SWizardHole {
public:
    SCSunkHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCSunkAngle, double dCSunkDia,
               short reverse);
};
class SCDrilledHole : public SWizardHole {
public:
    SCDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCDrillDia,
                  double dCDrillDepth, double dCDrillAngle, short reverse);
};
class SSimpleDrilledHole : public SWizardHole {
public:
    SSimpleDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dDrillAngle, short reverse);
};
class STaperDrilledHole : public SWizardHole {
public:
    STaperDrilledHole(FRPosition pos, FRUnitVector dir, double dMajorDia, double dMinorDia, double dDepth,
                      double dDrillAngle, short reverse);
};
class SCBoreDrilledHole : public SWizardHole {
public:
    SCBoreDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCBoreDia,
                      double dCBoreDepth, double dDrillAngle, short reverse);
};
class SCSunkDrilledHole : public SWizardHole {
public:
    SCSunkDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCSunkAngle,
                      double dCSunkDia, double dDrillAngle, short reverse);
};
class SCDrilledDrilledHole : public SWizardHole {
public:
    SCDrilledDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCDrillDia,
                         double dCDrillDepth, double dCDrillAngle, double dDrillAngle, short reverse);
};

// ---- the hole-wizard kinds (every value 0 until set; value 14 never set) ---------------------------

class SHWCBore : public SWizardHole {
public:
    SHWCBore(int design, int fastener, const CString& size, int endCondition, FRPosition pos, FRUnitVector dir,
             int zqHoleFit, double dHeadClearance, double dNSunkDia, double dNSunkAngle, double dCBoreDiameter,
             double dCBoreDepth, double dUSunkDia, double dUSunkAngle, double dHoleDiameter, double dHoleDepth,
             double dFSunkDia, double dFSunkAngle, double dDrillAngle, short reverse);
};
class SHWCSink : public SWizardHole {
public:
    SHWCSink(int design, int fastener, const CString& size, int endCondition, FRPosition pos, FRUnitVector dir,
             int zqHoleFit, double dHeadClearance, int zqCSinkHeadClearanceType, double dCSinkDiameter,
             double dCSinkAngle, double dHoleDiameter, double dHoleDepth, double dFSunkDia, double dFSunkAngle,
             double dDrillAngle, short reverse);
};
class SHWHole : public SWizardHole {
public:
    SHWHole(int design, int fastener, const CString& size, int endCondition, FRPosition pos, FRUnitVector dir,
            int zqHoleFit, double dNSunkDia, double dNSunkAngle, double dHoleDiameter, double dHoleDepth,
            double dFSunkDia, double dFSunkAngle, double dDrillAngle, short reverse);
};
class SHWPipeTap : public SWizardHole {
public:
    SHWPipeTap(int design, int fastener, const CString& size, int endCondition, const SCThread* thread,
               FRPosition pos, FRUnitVector dir, int zqWzdHoleCosmeticThreadType, double dHoleDiameter,
               double dHoleDepth, double dThreadDepth, double dNSunkDia, double dNSunkAngle, double dFSunkDia,
               double dFSunkAngle, double dDrillAngle, short reverse);
};
class SHWTap : public SWizardHole {
public:
    SHWTap(int design, int fastener, const CString& size, int endCondition, const SCThread* thread, FRPosition pos,
           FRUnitVector dir, int zqWzdHoleCosmeticThreadType, int zqWzdHoleThreadEndCondn, int zqWzdHCoilTapType,
           double dHoleDiameter, double dHoleDepth, double dThreadDepth, double dNSunkDia, double dNSunkAngle,
           double dFSunkDia, double dFSunkAngle, double dDrillAngle, short reverse);
};

// ---- builders from the host's wizard-hole data, the capture and its helpers -------------------------

SWizardHole* BuildLegacyHoleRecord(int zqWzdHoleType, FRPosition pos, FRUnitVector dir, int endCondition,
                                   IHoleWizardFeatureData* data);
SWizardHole* BuildCBoreHoleRecord(int zqWzdHoleType, int design, int fastener, const CString& size, int endCondition,
                                  FRPosition pos, FRUnitVector dir, IHoleWizardFeatureData* data);
SWizardHole* BuildCSinkHoleRecord(int zqWzdHoleType, int design, int fastener, const CString& size, int endCondition,
                                  FRPosition pos, FRUnitVector dir, IHoleWizardFeatureData* data);
SWizardHole* BuildPlainHoleRecord(int zqWzdHoleType, int design, int fastener, const CString& size, int endCondition,
                                  FRPosition pos, FRUnitVector dir, IHoleWizardFeatureData* data);
SWizardHole* BuildTapHoleRecord(int zqWzdHoleType, int design, int fastener, const CString& size, int endCondition,
                                FRPosition pos, FRUnitVector dir, const SCThread* thread, IHoleWizardFeatureData* data);
SWizardHole* BuildPipeTapHoleRecord(int zqWzdHoleType, int design, int fastener, const CString& size,
                                    int endCondition, FRPosition pos, FRUnitVector dir, const SCThread* thread,
                                    IHoleWizardFeatureData* data);

/// The record of a host hole feature ("HoleWzd" or "SketchHole"); null when it cannot be copied.
/// The source part is left rolled forward as it was on every road.
SWizardHole* CaptureHoleFeature(IFeature* feature);
SWizardHole* CaptureWizardHole(IFeature* feature);
SWizardHole* CaptureSimpleHole(IFeature* feature);
int GetWizardHolePosition(IFeature* feature, IHoleWizardFeatureData* data, FRPosition& position,
                          FRUnitVector& direction);
int GetSimpleHolePosition(IFeature* feature, FRPosition& position, FRUnitVector& direction);
int ReadFirstHolePoint(IHoleWizardFeatureData* data, FRPosition& position);
/// The type of the position sketch's reference (2 a face, 4 a reference plane, with its frame).
int GetHoleSketchPlacement(IFeature* feature, FRPosition& p1, FRPosition& p2, FRPosition& p3, int& is3D);
int GetRefPlaneFrame(IFeature* plane, FRPosition& p1, FRPosition& p2, FRPosition& p3);
SCThread* CaptureHoleCosmeticThread(IFeature* feature);
/// The direction the hole runs in, from its position sketch; 0 (direction kept) when unknown.
int GetHoleDirection(IFeature* feature, IFeature* sketchFeature, FRUnitVector& direction);

/// The transform of the target's active sketch; 0 (transform kept) without one.
int GetModelToSketchTransform(IModelDoc2* document, FRTransf& transform);
