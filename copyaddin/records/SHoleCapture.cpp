// The capture of a host hole: the builders that fill a hole record of the right kind from the
// host's wizard-hole data, and the reading of where the hole lies from its position sketch.
#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/records/RecordSupport.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/PlaneFrame.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/records/SCThread.h"
#include "copyaddin/records/SWizardHole.h"
#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRVector.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IHoleWizardFeatureData.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/ISimpleHoleFeatureData.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/ISurface.h"
#include "platform/host/IZanthec.h"

#include <cmath>

namespace {

// Each read presets its output and leaves it when the host gives nothing.
double Real(IHoleWizardFeatureData* data, HRESULT (IHoleWizardFeatureData::*read)(double*)) {
    double value = 0.0;
    // A result other than S_OK, S_FALSE included, resets the value to 0, so a partly written
    // output is never used. A 0 in a record can therefore mean either a real zero or a size that
    // was not given.
    if ((data->*read)(&value) != S_OK) value = 0.0;
    return value;
}
double ValueAt(IHoleWizardFeatureData* data, LONG index, double preset) {
    double value = preset;
    // The caller picks the preset, and with -1 it can tell a failed read from a real 0.
    if (data->GetValue(index, &value) != S_OK) value = preset;
    return value;
}
short Reverse(IHoleWizardFeatureData* data) {
    SHORT value = 0;
    if (data->GetReverseDirection(&value) != S_OK) value = 0;
    return value;
}
int Fit(IHoleWizardFeatureData* data) {
    LONG value = 1;
    if (data->GetFit(&value) != S_OK) value = 1;
    return static_cast<int>(value);
}

/// The hole's diameter and depth by the set its host hole type is in; 0 for neither.
void HoleSize(IHoleWizardFeatureData* data, int holeType, double& diameter, double& depth) {
    diameter = 0.0;
    depth = 0.0;
    // Membership in either set leads to the same two reads. For a type in neither set the host is
    // not asked and both sizes stay 0, which the builders pass on as they are.
    if (InHoleTypeSetA(holeType) != 0 || InHoleTypeSetB(holeType) != 0) {
        diameter = Real(data, &IHoleWizardFeatureData::GetDiameter);
        depth = Real(data, &IHoleWizardFeatureData::GetDepth);
    }
}

FRTransf TransformOf(const double* v) {
    // Splits the array into three rows of three for the matrix, then elements 9 to 11 for the
    // vector and element 12 as a single factor. The caller must supply at least 13 numbers.
    return FRTransf(FRMatrix(FRVector(v[0], v[1], v[2]), FRVector(v[3], v[4], v[5]), FRVector(v[6], v[7], v[8])),
                    FRVector(v[9], v[10], v[11]), v[12], 1, 0, 0);
}

/// The position sketch: the feature's first sub-feature when it is a 2-D or 3-D sketch.
CComPtr<ISketch> PositionSketch(IFeature* feature, CComPtr<IFeature>& sub) {
    // The sub-feature is a second output, which GetWizardHolePosition needs later for the
    // direction. It is emptied first so that an early return for a null feature does not leave an
    // older one in it.
    sub.Release();
    if (feature == nullptr || feature->GetFirstSubFeature(&sub) != S_OK || !sub) return {};
    const std::wstring type = FeatureTypeName(sub);
    // Only the first sub-feature is looked at; if it is not a sketch, the result is empty and the
    // position readers fail.
    if (type != hostapi::kTypeSketch && type != hostapi::kType3DSketch) return {};
    CComPtr<IDispatch> object;
    if (sub->GetFeatureObject(&object) != S_OK || !object) return {};
    CComQIPtr<ISketch> sketch(object);
    return CComPtr<ISketch>(sketch.p);
}

/// Moves the active document's rollback; 1 when the host moved it.
int MoveRollback(LONG position, const std::wstring& name) {
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComPtr<IFeatureManager> manager;
    if (!active || active->GetFeatureManager(&manager) != S_OK || !manager) return 0;
    SHORT done = 0;
    // Both the call's status and its own flag must report success, since the call can return S_OK
    // without having moved anything.
    return manager->EditRollback(position, CComBSTR(name.c_str()), &done) == S_OK && done == 1 ? 1 : 0;
}

/// Rolls the source part back to the hole for its reading, and back to where it stood before
/// (not merely to its end) however the reading ends.
class RollbackGuard {
public:
    // When the roll back fails, the flag stays false and the destructor moves nothing, because
    // there is no earlier state to return to.
    explicit RollbackGuard(const std::wstring& name) { m_rolled = RollBackToFeature(name.c_str()) != 0; }
    ~RollbackGuard() {
        // Skipped once Forward() has run, as a second move to the previous position would shift
        // the rollback again.
        if (m_rolled && !m_forward) MoveRollback(hostapi::kRollToPrevious, L"");
    }
    // A copy would run the destructor twice and move the rollback twice, so copying is ruled out.
    RollbackGuard(const RollbackGuard&) = delete;
    RollbackGuard& operator=(const RollbackGuard&) = delete;
    bool Rolled() const { return m_rolled; }
    /// Puts the rollback back now; whether that succeeded.
    bool Forward() {
        // Set before the attempt, so a failed move is not tried again by the destructor; the
        // caller learns of it from the result.
        m_forward = true;
        return MoveRollback(hostapi::kRollToPrevious, L"") != 0;
    }

private:
    bool m_rolled = false;
    bool m_forward = false;
};

}  // namespace

// ---- builders --------------------------------------------------------------------------------------

SWizardHole* BuildLegacyHoleRecord(int type, FRPosition pos, FRUnitVector dir, int endCondition,
                                   IHoleWizardFeatureData* d) {
    if (d == nullptr) return nullptr;
    using D = IHoleWizardFeatureData;
    const short reverse = Reverse(d);
    const double dia = Real(d, &D::GetDiameter);
    const double depth = Real(d, &D::GetDepth);
    SWizardHole* hole = nullptr;
    // Types 5 to 9 repeat the shapes of 0 to 4 with a drill angle added: 2 is a counterbore, for
    // example, and 7 the same counterbore with a drilled end. The caller owns the new record.
    switch (type) {
        case 0: hole = new SSimpleHole(pos, dir, dia, depth, reverse); break;
        case 1:
            // Tapered holes take the major and minor diameters in place of the single diameter
            // read above.
            hole = new STaperHole(pos, dir, Real(d, &D::GetMajorDiameter), Real(d, &D::GetMinorDiameter), depth, reverse);
            break;
        case 2:
            hole = new SCBoreHole(pos, dir, dia, depth, Real(d, &D::GetCounterBoreDiameter),
                                  Real(d, &D::GetCounterBoreDepth), reverse);
            break;
        case 3:
            // Here the countersink's angle comes before its diameter, while the counterdrill below
            // gives diameter, depth and then angle. All of them are doubles, so a swapped pair
            // would still compile.
            hole = new SCSunkHole(pos, dir, dia, depth, Real(d, &D::GetCounterSinkAngle),
                                  Real(d, &D::GetCounterSinkDiameter), reverse);
            break;
        case 4:
            hole = new SCDrilledHole(pos, dir, dia, depth, Real(d, &D::GetCounterDrillDiameter),
                                     Real(d, &D::GetCounterDrillDepth), Real(d, &D::GetCounterDrillAngle), reverse);
            break;
        case 5: hole = new SSimpleDrilledHole(pos, dir, dia, depth, Real(d, &D::GetDrillAngle), reverse); break;
        case 6:
            hole = new STaperDrilledHole(pos, dir, Real(d, &D::GetMajorDiameter), Real(d, &D::GetMinorDiameter), depth,
                                         Real(d, &D::GetDrillAngle), reverse);
            break;
        case 7:
            hole = new SCBoreDrilledHole(pos, dir, dia, depth, Real(d, &D::GetCounterBoreDiameter),
                                         Real(d, &D::GetCounterBoreDepth), Real(d, &D::GetDrillAngle), reverse);
            break;
        case 8:
            hole = new SCSunkDrilledHole(pos, dir, dia, depth, Real(d, &D::GetCounterSinkAngle),
                                         Real(d, &D::GetCounterSinkDiameter), Real(d, &D::GetDrillAngle), reverse);
            break;
        case 9:
            hole = new SCDrilledDrilledHole(pos, dir, dia, depth, Real(d, &D::GetCounterDrillDiameter),
                                            Real(d, &D::GetCounterDrillDepth), Real(d, &D::GetCounterDrillAngle),
                                            Real(d, &D::GetDrillAngle), reverse);
            break;
        // Nothing has been allocated at this point, so an unknown type can simply return null.
        default: return nullptr;
    }
    // These constructors take no end condition, unlike those of the other builders, so it is set
    // afterwards for all ten types.
    hole->SetEndCondition(endCondition);
    return hole;
}

SWizardHole* BuildCBoreHoleRecord(int type, int design, int fastener, const CString& size, int endCondition,
                                  FRPosition pos, FRUnitVector dir, IHoleWizardFeatureData* d) {
    if (d == nullptr) return nullptr;
    using D = IHoleWizardFeatureData;
    double dia = 0.0;
    double depth = 0.0;
    // The sizes go through HoleSize and not straight through Real, so a type outside both sets
    // gets 0 without the host being asked.
    HoleSize(d, type, dia, depth);
    return new SHWCBore(design, fastener, size, endCondition, pos, dir, Fit(d), Real(d, &D::GetHeadClearance),
                        Real(d, &D::GetNearSideCounterSinkDiameter), Real(d, &D::GetNearSideCounterSinkAngle),
                        Real(d, &D::GetCounterBoreDiameter), Real(d, &D::GetCounterBoreDepth),
                        Real(d, &D::GetUnderHeadCounterSinkDiameter), Real(d, &D::GetUnderHeadCounterSinkAngle), dia,
                        depth, Real(d, &D::GetFarSideCounterSinkDiameter), Real(d, &D::GetFarSideCounterSinkAngle),
                        Real(d, &D::GetDrillAngle), Reverse(d));
}

SWizardHole* BuildCSinkHoleRecord(int type, int design, int fastener, const CString& size, int endCondition,
                                  FRPosition pos, FRUnitVector dir, IHoleWizardFeatureData* d) {
    if (d == nullptr) return nullptr;
    using D = IHoleWizardFeatureData;
    double dia = 0.0;
    double depth = 0.0;
    HoleSize(d, type, dia, depth);
    // Value 10 arrives as a double and is rounded, not cut off: 1.9999 becomes 2, where a plain
    // cast would give 1. If it cannot be read, the record gets -1. The countersink's diameter
    // comes before its angle here, the reverse of the legacy countersink.
    return new SHWCSink(design, fastener, size, endCondition, pos, dir, Fit(d), Real(d, &D::GetHeadClearance),
                        static_cast<int>(std::lround(ValueAt(d, 10, -1.0))), Real(d, &D::GetCounterSinkDiameter),
                        Real(d, &D::GetCounterSinkAngle), dia, depth, Real(d, &D::GetFarSideCounterSinkDiameter),
                        Real(d, &D::GetFarSideCounterSinkAngle), Real(d, &D::GetDrillAngle), Reverse(d));
}

SWizardHole* BuildPlainHoleRecord(int type, int design, int fastener, const CString& size, int endCondition,
                                  FRPosition pos, FRUnitVector dir, IHoleWizardFeatureData* d) {
    if (d == nullptr) return nullptr;
    using D = IHoleWizardFeatureData;
    double dia = 0.0;
    double depth = 0.0;
    HoleSize(d, type, dia, depth);
    return new SHWHole(design, fastener, size, endCondition, pos, dir, Fit(d),
                       Real(d, &D::GetNearSideCounterSinkDiameter), Real(d, &D::GetNearSideCounterSinkAngle), dia,
                       depth, Real(d, &D::GetFarSideCounterSinkDiameter), Real(d, &D::GetFarSideCounterSinkAngle),
                       Real(d, &D::GetDrillAngle), Reverse(d));
}

SWizardHole* BuildTapHoleRecord(int type, int design, int fastener, const CString& size, int endCondition,
                                FRPosition pos, FRUnitVector dir, const SCThread* thread, IHoleWizardFeatureData* d) {
    if (d == nullptr) return nullptr;
    using D = IHoleWizardFeatureData;
    // A failed read gives -1, which is not 0, so the thread is still handed on below. Only a type
    // that was really read as 0 drops it.
    const int threadType = static_cast<int>(std::lround(ValueAt(d, 8, -1.0)));
    double dia = 0.0;
    double depth = 0.0;
    HoleSize(d, type, dia, depth);
    const double nearDia = Real(d, &D::GetNearSideCounterSinkDiameter);
    const double nearAngle = Real(d, &D::GetNearSideCounterSinkAngle);
    const double farDia = Real(d, &D::GetFarSideCounterSinkDiameter);
    const double farAngle = Real(d, &D::GetFarSideCounterSinkAngle);
    const double drill = Real(d, &D::GetDrillAngle);
    const double threadDepth = Real(d, &D::GetThreadDepth);
    LONG threadEnd = -1;
    if (d->GetThreadEndCondition(&threadEnd) != S_OK) threadEnd = -1;
    // An end condition of 0 for the hole overrides whatever was read for the thread, including the
    // -1 of a failed read.
    if (endCondition == 0) threadEnd = 0;
    const int coil = static_cast<int>(std::lround(ValueAt(d, 10, -1.0)));
    // The thread stays the property of CaptureWizardHole, which deletes it once the record is
    // built, so the record must not rely on this pointer afterwards.
    return new SHWTap(design, fastener, size, endCondition, threadType != 0 ? thread : nullptr, pos, dir, threadType,
                      static_cast<int>(threadEnd), coil, dia, depth, threadDepth, nearDia, nearAngle, farDia, farAngle,
                      drill, Reverse(d));
}

SWizardHole* BuildPipeTapHoleRecord(int type, int design, int fastener, const CString& size, int endCondition,
                                    FRPosition pos, FRUnitVector dir, const SCThread* thread,
                                    IHoleWizardFeatureData* d) {
    if (d == nullptr) return nullptr;
    using D = IHoleWizardFeatureData;
    const int threadType = static_cast<int>(std::lround(ValueAt(d, 8, -1.0)));
    double dia = 0.0;
    double depth = 0.0;
    HoleSize(d, type, dia, depth);
    // Type 38 keeps its near-side sink in the plain countersink values, every other type in the
    // near-side ones. Both end up in the same two arguments of the record.
    const bool sinkType = type == 38;
    const double nearDia = Real(d, sinkType ? &D::GetCounterSinkDiameter : &D::GetNearSideCounterSinkDiameter);
    const double nearAngle = Real(d, sinkType ? &D::GetCounterSinkAngle : &D::GetNearSideCounterSinkAngle);
    return new SHWPipeTap(design, fastener, size, endCondition, threadType != 0 ? thread : nullptr, pos, dir,
                          threadType, dia, depth, Real(d, &D::GetThreadDepth), nearDia, nearAngle,
                          Real(d, &D::GetFarSideCounterSinkDiameter), Real(d, &D::GetFarSideCounterSinkAngle),
                          Real(d, &D::GetDrillAngle), Reverse(d));
}

// ---- where the hole lies ---------------------------------------------------------------------------

int GetHoleDirection(IFeature* feature, IFeature* sketchFeature, FRUnitVector& direction) {
    if (feature == nullptr || sketchFeature == nullptr) return 0;
    // The direction is set only together with a result of 1; on 0 the caller's value is untouched.
    // A 3-D sketch lies on no single plane that could give a normal, so the axis is taken from the
    // hole's own faces: the first cylinder or cone whose parameters can be read decides.
    if (FeatureTypeName(sketchFeature) == hostapi::kType3DSketch) {
        CComVariant faces;
        if (feature->GetFaces(&faces) != S_OK) return 0;
        for (const CComPtr<IFace2>& face : traxel::DispatchArray<IFace2>(faces)) {
            CComPtr<ISurface> surface;
            // A face without a readable surface is passed over, as a later one can still give the
            // axis.
            if (!face || face->GetSurface(&surface) != S_OK || !surface) continue;
            SHORT cylinder = 0;
            SHORT cone = 0;
            surface->IsCylinder(&cylinder);
            surface->IsCone(&cone);
            double p[9] = {};
            if (cylinder != 0 && surface->GetCylinderParameters(p) == S_OK) {
                // Elements 3 to 5 hold the axis, and its sign is turned: an axis of (0, 0, 1)
                // gives the direction (0, 0, -1). The cone below is handled the same way.
                direction = -FRUnitVector(p[3], p[4], p[5]);
                return 1;
            }
            if (cone != 0 && surface->GetConeParameters(p) == S_OK) {
                direction = -FRUnitVector(p[3], p[4], p[5]);
                return 1;
            }
        }
        return 0;
    }
    CComPtr<IDispatch> object;
    if (sketchFeature->GetFeatureObject(&object) != S_OK || !object) return 0;
    CComQIPtr<ISketch> sketch(object);
    if (!sketch) return 0;
    LONG type = 0;
    CComPtr<IDispatch> reference;
    if (sketch->GetReferenceEntity(&type, &reference) != S_OK || !reference) return 0;
    // A sketch on a face takes the face's normal reversed, so a normal of (0, 0, 1) gives (0, 0,
    // -1), pointing back through the face.
    if (type == hostapi::kSelectFace) {
        CComQIPtr<IFace2> face(reference);
        double normal[3] = {};
        if (!face || face->GetNormal(normal) != S_OK) return 0;
        direction = -FRUnitVector(normal[0], normal[1], normal[2]);
        return 1;
    }
    if (type == hostapi::kSelectReferencePlane) {
        // The reference arrives as the plane's feature, so the plane itself has to be fetched from
        // it first.
        CComQIPtr<IFeature> planeFeature(reference);
        CComPtr<IDispatch> specific;
        if (!planeFeature || planeFeature->GetFeatureObject(&specific) != S_OK || !specific) return 0;
        CComQIPtr<IRefPlane> plane(specific);
        double p[9] = {};
        if (!plane || plane->GetParameters(p) != S_OK) return 0;
        // Elements 6 to 8 are the plane's normal. It is used with its own sign, unlike the face
        // normal above; turning it here would drill the other way.
        direction = FRUnitVector(p[6], p[7], p[8]);
        return 1;
    }
    return 0;
}

int ReadFirstHolePoint(IHoleWizardFeatureData* data, FRPosition& position) {
    LONG count = 0;
    if (data == nullptr || data->GetSketchPointCount(&count) != S_OK || count == 0) return 0;
    CComVariant points;
    if (data->GetSketchPoints(&points) != S_OK) return 0;
    const std::vector<double> values = traxel::DoubleArray(points);
    // The points come as one flat list of x, y, z, so fewer than three numbers hold no whole
    // point. The result is still in the sketch's coordinates, and GetWizardHolePosition takes it
    // to the model.
    if (values.size() < 3) return 0;
    position = FRPosition(values[0], values[1], values[2]);
    return 1;
}

int GetWizardHolePosition(IFeature* feature, IHoleWizardFeatureData* data, FRPosition& position,
                          FRUnitVector& direction) {
    CComPtr<IFeature> sub;
    // This also fills the sketch's feature, which GetHoleDirection needs further down.
    CComPtr<ISketch> sketch = PositionSketch(feature, sub);
    if (!sketch) return 0;
    double v[13];
    for (double& value : v) value = -1.0;
    if (sketch->GetTransform(v) != S_OK) return 0;
    // The host's transform leads from the model to the sketch, so its inverse is what carries a
    // sketch point into the model.
    const FRTransf toModel = TransformOf(v).inverse();
    FRPosition local;
    if (ReadFirstHolePoint(data, local) == 0) return 0;
    position = local * toModel;
    // The result is not tested: without a direction the position still counts as found, and the
    // direction keeps the value the caller preset.
    GetHoleDirection(feature, sub, direction);
    return 1;
}

int GetRefPlaneFrame(IFeature* planeFeature, FRPosition& p1, FRPosition& p2, FRPosition& p3) {
    if (planeFeature == nullptr) return 0;
    CComPtr<IDispatch> specific;
    if (planeFeature->GetFeatureObject(&specific) != S_OK || !specific) return 0;
    CComQIPtr<IRefPlane> plane(specific);
    double p[9] = {};
    if (!plane || plane->GetParameters(p) != S_OK) return 0;
    // Elements 6 to 8 are the normal and 0 to 2 the root point, the same layout GetHoleDirection
    // relies on.
    const FRUnitVector normal(p[6], p[7], p[8]);
    // Any point of the plane gives the same frame: its own origin serves, and the source part
    // is left without a sketch opened on it.
    const FRPosition root(p[0], p[1], p[2]);
    FrameVector origin;
    FrameVector xPoint;
    FrameVector yPoint;
    ComputePlaneFrame(FrameVector{root.x(), root.y(), root.z()}, FrameVector{normal.x(), normal.y(), normal.z()},
                      origin, xPoint, yPoint);
    // The three outputs are points, not axes: the origin, then one point for x and one for y. They
    // are written only when everything before has succeeded.
    p1 = FRPosition(origin.x, origin.y, origin.z);
    p2 = FRPosition(xPoint.x, xPoint.y, xPoint.z);
    p3 = FRPosition(yPoint.x, yPoint.y, yPoint.z);
    return 1;
}

int GetHoleSketchPlacement(IFeature* feature, FRPosition& p1, FRPosition& p2, FRPosition& p3, int& is3D) {
    CComPtr<IFeature> sub;
    CComPtr<IDispatch> object;
    // A result of 0 means that no sketch was reached. After that the result is the host's type of
    // the reference, or the preset -1 if the host gave none.
    if (feature == nullptr || feature->GetFirstSubFeature(&sub) != S_OK || !sub ||
        sub->GetFeatureObject(&object) != S_OK || !object)
        return 0;
    // The flag is only ever set, never cleared, so the caller must pass it in as 0 for a 2-D
    // sketch to be told apart.
    if (FeatureTypeName(sub) == hostapi::kType3DSketch) is3D = 1;
    CComQIPtr<ISketch> sketch(object);
    if (!sketch) return 0;
    LONG type = -1;
    CComPtr<IDispatch> reference;
    // The three points are filled only for a sketch on a reference plane; for a face or no
    // reference they keep the caller's values.
    if (sketch->GetReferenceEntity(&type, &reference) == S_OK && reference && type == hostapi::kSelectReferencePlane) {
        CComQIPtr<IFeature> plane(reference);
        GetRefPlaneFrame(plane, p1, p2, p3);
    }
    return static_cast<int>(type);
}

SCThread* CaptureHoleCosmeticThread(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IFeature> sub;
    feature->GetFirstSubFeature(&sub);
    while (sub) {
        // The first cosmetic thread in the chain ends the walk, and later ones are not looked at.
        // The caller must delete the result.
        if (FeatureTypeName(sub) == hostapi::kTypeCosmeticThread) return CaptureCosmeticThread(sub);
        // A fresh pointer on each pass stays null when there is no further sub-feature or the call
        // fails, and that ends the loop.
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return nullptr;
}

// ---- the captures ----------------------------------------------------------------------------------

SWizardHole* CaptureHoleFeature(IFeature* feature) {
    CComPtr<IDispatch> definition;
    if (feature == nullptr || feature->GetDefinition(&definition) != S_OK || !definition) return nullptr;
    // The interface the definition answers to decides the kind of capture. Each capture fetches
    // the definition again, so it can also be called by itself.
    if (CComQIPtr<IHoleWizardFeatureData>(definition)) return CaptureWizardHole(feature);
    if (CComQIPtr<ISimpleHoleFeatureData>(definition)) return CaptureSimpleHole(feature);
    return nullptr;
}

SWizardHole* CaptureWizardHole(IFeature* feature) {
    CComPtr<IDispatch> definition;
    if (feature == nullptr || feature->GetDefinition(&definition) != S_OK || !definition) return nullptr;
    CComQIPtr<IHoleWizardFeatureData> data(definition);
    if (!data) return nullptr;

    FRPosition position(-1, -1, -1);
    FRUnitVector direction(-1, -1, -1);
    {
        // The position is read while the part is rolled back to the hole. The block ends the guard
        // before selection access is asked for, so the two states never overlap.
        RollbackGuard rollback(FeatureName(feature));
        if (!rollback.Rolled()) return nullptr;
        const int found = GetWizardHolePosition(feature, data, position, direction);
        // Called before either result is tested, so the part is moved forward even when no
        // position was found. Left to the destructor, a failed move would go unnoticed; here it
        // ends the capture.
        const bool forward = rollback.Forward();
        if (found == 0 || !forward) return nullptr;
    }
    SDocument* clipboard = TRXApp::GetDocument();
    const int multiBody = clipboard != nullptr ? clipboard->IsMultiBodyPart() : 0;
    // Read for every kind of hole, though only the two tap builders use it. It is owned here until
    // the delete at the end, so a return added in between would leak it.
    SCThread* thread = CaptureHoleCosmeticThread(feature);

    SWizardHole* record = nullptr;
    {
        // The block limits the access to the reads that need it. When it is refused, the record
        // stays null and control still reaches the delete below.
        traxel::SelectionAccess<IHoleWizardFeatureData> access(data, traxel::HostActiveDocument());
        if (access.Granted()) {
            LONG holeType = -1;
            data->GetType(&holeType);
            const int generic = GetGenericHoleType(static_cast<int>(holeType));
            const int end = generic != kGenericNone
                                ? GetWizardHoleEndCondition(data, generic, static_cast<int>(holeType), multiBody)
                                : -1;
            int design = -1;
            int fastener = -1;
            CString size;
            // A legacy hole has no standard to read, so it passes at once and its design and
            // fastener stay -1 unused. For the others the standard is read only once the kind and
            // the end condition are known.
            const bool standard =
                generic == kGenericLegacy || (generic != kGenericNone && end != -1 &&
                                              ReadWizardHoleStandard(data, generic, design, fastener, size) != 0);
            // The end condition is tested again because the legacy shortcut above does not look at
            // it.
            if (generic != kGenericNone && end != -1 && standard) {
                const int t = static_cast<int>(holeType);
                switch (generic) {
                    case kGenericLegacy: record = BuildLegacyHoleRecord(t, position, direction, end, data); break;
                    case kGenericCounterbore:
                        record = BuildCBoreHoleRecord(t, design, fastener, size, end, position, direction, data);
                        break;
                    case kGenericCountersink:
                        record = BuildCSinkHoleRecord(t, design, fastener, size, end, position, direction, data);
                        break;
                    case kGenericHole:
                        record = BuildPlainHoleRecord(t, design, fastener, size, end, position, direction, data);
                        break;
                    case kGenericPipeTap:
                        record = BuildPipeTapHoleRecord(t, design, fastener, size, end, position, direction, thread,
                                                        data);
                        break;
                    case kGenericTap:
                        record = BuildTapHoleRecord(t, design, fastener, size, end, position, direction, thread, data);
                        break;
                    default: break;
                }
            }
            if (record != nullptr) {
                // The placement is written straight into the record. Its result is stored as the
                // entity type and not treated as a failure, so a hole without a reference plane
                // keeps its record.
                record->lEntityType =
                    GetHoleSketchPlacement(feature, record->p1, record->p2, record->p3, record->is3DProfileFeature);
                LONG count = 0;
                data->GetSketchPointCount(&count);
                record->nSketchPoints = static_cast<int>(count);
                // A single point is already covered by the record's position, so the list stays
                // empty for it. With several, all are stored, the first included, just as the host
                // gives them and not taken to the model as the position was.
                if (count > 1) {
                    CComVariant points;
                    data->GetSketchPoints(&points);
                    const std::vector<double> values = traxel::DoubleArray(points);
                    // Writing i + 2 < size drops an incomplete last triple and copes with an empty
                    // list, where size() - 2 would wrap round. With 7 values, i runs over 0 and 3,
                    // giving two points.
                    for (std::size_t i = 0; i + 2 < values.size(); i += 3)
                        record->sketchPoints.push_back(FRPosition(values[i], values[i + 1], values[i + 2]));
                }
            }
        }
    }
    delete thread;
    return record;
}

int GetSimpleHolePosition(IFeature* feature, FRPosition& position, FRUnitVector& direction) {
    CComPtr<IFeature> sub;
    CComPtr<ISketch> sketch = PositionSketch(feature, sub);
    if (!sketch) return 0;
    LONG type = 0;
    CComPtr<IDispatch> reference;
    // Only a face supplies a direction here. For another reference the caller's preset stays and
    // the reading goes on, since the position does not depend on it.
    if (sketch->GetReferenceEntity(&type, &reference) == S_OK && reference && type == hostapi::kSelectFace) {
        CComQIPtr<IFace2> face(reference);
        double normal[3] = {};
        if (face && face->GetNormal(normal) == S_OK) direction = -FRUnitVector(normal[0], normal[1], normal[2]);
    }
    double v[13] = {};
    if (sketch->GetTransform(v) != S_OK) return 0;
    const FRTransf toModel = TransformOf(v).inverse();
    CComVariant segments;
    sketch->GetSegments(&segments);
    const auto list = traxel::DispatchArray<ISketchSegment>(segments);
    // The hole's place is the centre of its circle, and only the first segment is tried: if that
    // is not a circle, the capture fails.
    if (list.empty() || !list.front()) return 0;
    CComPtr<ICurve> curve;
    if (list.front()->GetCurve(&curve) != S_OK || !curve) return 0;
    SHORT circle = 0;
    curve->IsCircle(&circle);
    double c[7] = {};
    if (circle == 0 || curve->GetCircleParameters(c) != S_OK) return 0;
    // The first three circle values are the centre in sketch coordinates, taken to the model with
    // the inverse transform as for wizard holes.
    position = FRPosition(c[0], c[1], c[2]) * toModel;
    return 1;
}

SWizardHole* CaptureSimpleHole(IFeature* feature) {
    CComPtr<IDispatch> definition;
    if (feature == nullptr || feature->GetDefinition(&definition) != S_OK || !definition) return nullptr;
    CComQIPtr<ISimpleHoleFeatureData> data(definition);
    if (!data) return nullptr;
    FRPosition position(-1, -1, -1);
    FRUnitVector direction(-1, -1, -1);
    // The position is read without rolling the part back, unlike the wizard hole, and before
    // selection access is taken.
    if (GetSimpleHolePosition(feature, position, direction) == 0) return nullptr;
    double dia = 0.0;
    double depth = 0.0;
    double draft = 0.0;
    SHORT outward = 0;
    SHORT reverse = 0;
    LONG holeType = -1;
    {
        traxel::SelectionAccess<ISimpleHoleFeatureData> access(data, traxel::HostActiveDocument());
        if (!access.Granted()) return nullptr;
        data->GetDiameter(&dia);
        data->GetDepth(&depth);
        data->GetDraftAngle(&draft);
        data->GetDraftOutward(&outward);
        data->GetReverseDirection(&reverse);
        data->GetType(&holeType);
    }
    if (holeType != 0 && holeType != 1) return nullptr;
    // Without draft both accepted types become a plain cylinder, and the outward flag has no
    // effect.
    if (draft == 0.0) return new SSimpleHole(position, direction, dia, depth, reverse);
    // Draft is carried over only for type 0. A drafted hole of type 1, or a negative draft, falls
    // through to null.
    if (draft > 0.0 && holeType == 0) {
        // The hole narrows (or widens, drafted outward) by the draft's slope over its depth.
        const double change = 2 * depth * std::tan(draft);
        return new STaperHole(position, direction, dia, outward == 1 ? dia + change : dia - change, depth, reverse);
    }
    return nullptr;
}
