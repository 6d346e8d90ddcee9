// The hole record: its kinds, and its re-creation in the paste target through the hole-wizard
// call, with the further positions added to the new hole's position sketch.
#include "copyaddin/records/SWizardHole.h"

#include "copyaddin/records/RecordSupport.h"
#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/SSelMgr.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/records/SCThread.h"
#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRVector.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/IZanthec.h"
#include "platform/com/SafeArray.h"

#include <cmath>

namespace {

// An empty size becomes a null BSTR, not an allocated one. The caller owns the result; here it
// goes into cFastenerSize, which the destructor frees.
BSTR AllocSize(const CString& size) {
    return size.IsEmpty() ? nullptr : SysAllocString(static_cast<LPCTSTR>(size));
}

/// A wizard kind's drill angle: a flat bottom (pi) for none.
double Drill(double angle) { return angle > FR_RESABS ? angle : FR_PI; }

// A point just behind the hole's position, against its direction, so that a ray from here along
// the hole meets the surface at the position instead of starting on it. The distance is 1 % of
// value 2, which all the kinds below fill with the hole depth: a depth of 0.02 starts the ray
// 0.0002 behind.
FRPosition RayStart(const SWizardHole& hole) {
    const double d = 0.01 * hole.holeValues[1];
    return hole.holePos - FRVector(hole.holeDir.x(), hole.holeDir.y(), hole.holeDir.z()) * d;
}

}  // namespace

// ---- the base ------------------------------------------------------------------------------------

SWizardHole::SWizardHole(FRPosition pos, FRUnitVector dir) : holePos(pos), holeDir(dir) {
    // The text is allocated here because the destructor releases whatever cFastenerSize holds with
    // SysFreeString; a plain literal would not do.
    cFastenerSize = SysAllocString(L"");
    for (double& value : holeValues) value = -1.0;
}

SWizardHole::SWizardHole(int design, int fastener, const CString& size, int endCondition, FRPosition pos,
                         FRUnitVector dir)
    : lDesignIndex(design), lFastenerTypeIndex(fastener), holePos(pos), holeDir(dir), zqEndCondn(endCondition) {
    // The endCondition and the indexes are stored as given, and holeValues keeps the zeros of its
    // initializer until a kind's constructor fills it.
    cFastenerSize = AllocSize(size);
}

// It delegates to the constructor above, so the object already counts as constructed when the body
// runs. If the allocation of the thread record throws, the destructor still runs and frees the
// size text, with pCosmeticThread still null.
SWizardHole::SWizardHole(int design, int fastener, const CString& size, int endCondition, const SCThread* thread,
                         FRPosition pos, FRUnitVector dir)
    : SWizardHole(design, fastener, size, endCondition, pos, dir) {
    if (thread != nullptr) {
        // The record gets a thread object of its own, because the destructor deletes it; the
        // caller's thread stays the caller's.
        pCosmeticThread = new SCThread();
        *pCosmeticThread = *thread;
    }
}

// The record is the sole owner of the size text and the thread record. That is why copying is
// deleted in the class: two records with the same pointers would free them twice.
SWizardHole::~SWizardHole() {
    if (cFastenerSize != nullptr) SysFreeString(cFastenerSize);
    delete pCosmeticThread;
    sketchPoints.clear();
}

// It works only while a sketch is open for editing, since it asks the document for its active
// sketch. On each failure the transform passed in is left untouched.
int GetModelToSketchTransform(IModelDoc2* document, FRTransf& transform) {
    CComPtr<ISketch> sketch;
    if (document == nullptr || document->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    // The thirteen numbers are three rows of three for the matrix (0 to 8), the vector (9 to 11)
    // and one last number (12), which is handed on separately.
    double v[13] = {};
    if (sketch->GetTransform(v) != S_OK) return 0;
    transform = FRTransf(FRMatrix(FRVector(v[0], v[1], v[2]), FRVector(v[3], v[4], v[5]), FRVector(v[6], v[7], v[8])),
                         FRVector(v[9], v[10], v[11]), v[12], 1, 0, 0);
    return 1;
}

// It replaces the current selection with the face the hole starts on. Create calls it before the
// wizard call and again for each further point, as the face is needed in the selection both times.
int SWizardHole::SelectPlacementFace() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    model->ClearSelection(hostapi::kClearWholeSelection);
    const FRPosition s = RayStart(*this);
    const FRUnitVector dir = normalise(FRVector(holeDir.x(), holeDir.y(), holeDir.z()));
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The number after the direction is a tenth of the depth, so a depth of 0.02 passes 0.002, ten
    // times the distance from the ray's start to the position. The ray can therefore select a face
    // that does not hold the position, and the checks below have to reject it.
    const HRESULT status = model->SelectByRay(s.x(), s.y(), s.z(), dir.x(), dir.y(), dir.z(), 0.1 * holeValues[1],
                                              hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    // Only the face the hole's own ray meets, and only when it holds the hole's position: a
    // pick at the position could give a face in front of it, and the hole would be cut there.
    if (FAILED(status) || selected != VARIANT_TRUE) return 0;
    CComPtr<IFace2> face = SSelMgr().GetSelectedFace(model);
    if (!face) return 0;
    return IsPointOnFace(holePos, face) != 0 ? 1 : 0;
}

// It adds a new reference plane to the target at each call and selects it by its name, so it
// should run once for a hole. The three points must not lie on one line, or they define no plane.
int SWizardHole::SelectPlacementPlane() {
    IModelDoc2* document = GetTargetDocument();
    IModelDoc* model = GetTargetModelDoc();
    if (document == nullptr || model == nullptr) return 0;
    const double a[3] = {p1.x(), p1.y(), p1.z()};
    const double b[3] = {p2.x(), p2.y(), p2.z()};
    const double c[3] = {p3.x(), p3.y(), p3.z()};
    CComPtr<IFeature> plane;
    document->CreatePlaneThroughPoints(a, b, c, 1, &plane);
    CComBSTR name;
    if (plane) {
        // The creation's status is not looked at; a plane pointer that stayed null is what tells
        // of a failure.
        document->ClearSelection(hostapi::kClearWholeSelection);
        plane->GetName(&name);
    }
    const FRPosition s = RayStart(*this);
    // The selection is cleared before the null test, so a plane that could not be made leaves
    // nothing selected when 0 is returned.
    document->ClearSelection(hostapi::kClearWholeSelection);
    if (!plane) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (FAILED(model->SelectByID(name, CComBSTR(L"PLANE"), s.x(), s.y(), s.z(), VARIANT_FALSE, 0, &selected)))
        return 0;
    return selected == VARIANT_TRUE ? 1 : 0;
}

// It shoots one ray backwards and one ahead from the hole's position at the body of the active
// part and answers 1 only when both counts are non-zero: counts of 2 and 1 give 1, counts of 0 and
// 3 give 0. A document that is not a part, or a part without a body, also gives 0, which a caller
// cannot tell from a miss.
int SWizardHole::ComputeReverseDirection() {
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComQIPtr<IPartDoc> part(active);
    if (!part) return 0;
    CComPtr<IBody2> body;
    if (part->GetBody(&body) != S_OK || !body) return 0;
    CComVariant list;
    // With this type set, the variant owns the array: its destructor destroys the array and
    // releases the body held in it, so no explicit clean-up is needed on the way out.
    list.vt = VT_ARRAY | VT_DISPATCH;
    list.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    // For VT_DISPATCH the interface pointer itself is passed, not its address. The array takes its
    // own reference, so the smart pointer can still release the body's.
    SafeArrayPutElement(list.parray, &index, static_cast<IDispatch*>(body.p));
    const double origin[3] = {holePos.x(), holePos.y(), holePos.z()};
    const double back[3] = {-holeDir.x(), -holeDir.y(), -holeDir.z()};
    const double ahead[3] = {holeDir.x(), holeDir.y(), holeDir.z()};
    LONG hitsBack = 0;
    LONG hitsAhead = 0;
    active->IntersectRays(list, 1, origin, back, 1, 2, 0.0, 0.0, &hitsBack);
    active->IntersectRays(list, 1, origin, ahead, 1, 2, 0.0, 0.0, &hitsAhead);
    return hitsBack != 0 && hitsAhead != 0 ? 1 : 0;
}

// It walks the sub-features in order and stops at the first cosmetic thread, returning what
// applying the record to it gives. Later threads under the same feature are not touched.
int SWizardHole::UpdateCosmeticThread(IFeature* feature) {
    if (feature == nullptr || pCosmeticThread == nullptr) return 0;
    CComPtr<IFeature> sub;
    feature->GetFirstSubFeature(&sub);
    while (sub) {
        if (FeatureTypeName(sub) == hostapi::kTypeCosmeticThread) return pCosmeticThread->ApplyToFeature(sub);
        // A fresh pointer in each round keeps the out parameter from overwriting a reference still
        // held. If the call yields nothing it stays null, and that ends the loop.
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return 0;
}

namespace {
/// How far a position of a 3-D sketch may lie off the plane of the hole's first position (m).
constexpr double kPositionOffPlane = 1e-7;
}  // namespace

// The order is: check the positions, select the placement, call the wizard, add the further
// positions, apply the thread, name the feature. The position check comes first so that a refused
// hole leaves the target unchanged: with direction (0, 0, 1) and a first position at z = 0.05, a
// point at z = 0.06 is 0.01 off the plane and gives 0.
int SWizardHole::Create() {
    // A record that was already created answers 1 at once, so a second call does not cut the hole
    // again.
    if (m_nCreated == 1) return 1;
    SDocument* clipboard = TRXApp::GetDocument();
    const int allowFailed = clipboard != nullptr ? clipboard->GetAllowFailedFeatureCreation() : 0;
    // A 3-D position sketch takes the face road even when the recorded entity is a reference
    // plane.
    const bool planeRoad = lEntityType == hostapi::kSelectReferencePlane && is3DProfileFeature == 0;
    // The positions of a 3-D sketch are made again in the 2-D sketch of a hole on the first
    // position's face: positions off that face's plane would be holes in other places.
    if (is3DProfileFeature != 0)
        for (const FRPosition& q : sketchPoints)
            if (std::fabs((q - holePos) % holeDir) > kPositionOffPlane) return 0;
    // The wizard calls take no face or plane as an argument, so the selection made here is what
    // tells them where to put the hole. A failure returns 0 even when failed features are allowed.
    if ((planeRoad ? SelectPlacementPlane() : SelectPlacementFace()) == 0) return 0;
    IModelDoc2* document = GetTargetDocument();
    CComPtr<IFeatureManager> manager;
    if (document == nullptr || document->GetFeatureManager(&manager) != S_OK || !manager) return 0;
    // On the plane road the captured direction flag is overwritten with one worked out from the
    // target's body; on the face road the captured flag is used as it is.
    if (planeRoad) hReverseDirection = static_cast<short>(ComputeReverseDirection());

    const double* v = holeValues;
    CComPtr<IFeature> feature;
    CComBSTR empty(L"");
    HRESULT status;
    if (planeRoad) {
        // All fourteen values go in their stored order, so the layouts in the constructors below
        // must match this argument list. This call and the one on the face road differ only by one
        // more trailing zero here.
        status = manager->HoleWizard3(zqWzdGeneralHoleType, lDesignIndex, lFastenerTypeIndex, cFastenerSize,
                                      static_cast<SHORT>(zqEndCondn), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                      v[8], v[9], v[10], v[11], v[12], v[13], empty, hReverseDirection, 0, 0, 0, 0, 0,
                                      &feature);
    } else {
        status = manager->HoleWizard2(zqWzdGeneralHoleType, lDesignIndex, lFastenerTypeIndex, cFastenerSize,
                                      static_cast<SHORT>(zqEndCondn), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                      v[8], v[9], v[10], v[11], v[12], v[13], empty, hReverseDirection, 0, 0, 0, 0,
                                      &feature);
    }

    // The further positions go into the new hole's position sketch.
    if (feature && nSketchPoints > 0) {
        // The first sub-feature is taken as the position sketch. nSketchPoints only decides
        // whether this block is entered, while the loop runs over sketchPoints, so both have to be
        // filled together.
        CComPtr<IFeature> sub;
        CComPtr<IDispatch> object;
        if (feature->GetFirstSubFeature(&sub) == S_OK && sub && sub->GetFeatureObject(&object) == S_OK && object) {
            CComQIPtr<ISketch> sketch(object);
            CComQIPtr<IEntity> entity(object);
            if (sketch && entity) {
                VARIANT_BOOL selected = VARIANT_FALSE;
                // EditSketch takes no argument and opens what is selected, so the sketch is
                // selected alone first.
                entity->Select(VARIANT_FALSE, 0, &selected);
                if (selected == VARIANT_TRUE && document->EditSketch() == S_OK) {
                    FRTransf toSketch;
                    // This has to follow EditSketch, because the transform is read from the active
                    // sketch.
                    GetModelToSketchTransform(document, toSketch);
                    // The first position in sketch coordinates, to compare with the further ones.
                    const FRPosition h = holePos * toSketch;
                    for (FRPosition q : sketchPoints) {
                        // Positions from a 3-D sketch are in model coordinates and are converted
                        // here. Those from a 2-D sketch are used unchanged, so they must already
                        // be in sketch coordinates.
                        if (is3DProfileFeature != 0) q = q * toSketch;
                        // The wizard call has already placed the hole at this position; a second
                        // point there would double it.
                        if (q == h) continue;
                        CComPtr<ISketchPoint> point;
                        // A point that cannot be made is skipped, and the remaining ones are still
                        // tried.
                        if (document->CreateSketchPoint(q.x(), q.y(), q.z(), &point) != S_OK || !point) continue;
                        // The relation ties what is selected, so the face comes first and the
                        // point is then appended to it. The other way round, the face pick would
                        // clear the point from the selection.
                        SelectPlacementFace();
                        VARIANT_BOOL on = VARIANT_FALSE;
                        point->Select(VARIANT_TRUE, 0, &on);
                        VARIANT_BOOL added = VARIANT_FALSE;
                        document->AddRelation(CComBSTR(L"sgCOINCIDENT"), &added);
                    }
                    // Closes the sketch opened by EditSketch, before the feature's error code is
                    // read below.
                    document->InsertSketch();
                }
            }
        }
    }

    int result;
    if (FAILED(status) || !feature) {
        // When failed features are allowed, even a hole that was not made counts as done, so that
        // the paste can go on.
        result = allowFailed == 1 ? 1 : 0;
    } else {
        // It starts as a non-zero value so that a call which does not write the code is not read
        // as free of errors.
        LONG error = -1;
        feature->GetErrorCode(&error);
        result = error == 0 || allowFailed == 1 ? 1 : 0;
        // A tapped hole's own thread takes the copied thread's values.
        if (result == 1) UpdateCosmeticThread(feature);
    }
    if (result == 1) {
        // Naming decides the final result: the record is marked as created only when it succeeds.
        result = SetName(CString());
        if (result == 1) m_nCreated = 1;
    }
    return result;
}

// ---- the older kinds -----------------------------------------------------------------------------

namespace {
// The kind is kept twice, in holeKind and as value 3 (index 2) for the wizard call. This is why
// the constructors below go from value 2 straight to value 4. Values a kind does not set stay at
// -1.
void OlderKind(SWizardHole& hole, int kind, short reverse) {
    hole.holeKind = kind;
    hole.holeValues[2] = static_cast<double>(kind);
    hole.hReverseDirection = reverse;
}
}  // namespace

// A diameter of 0.01 and a depth of 0.02 give the values 0.01, 0.02, 0 and then eleven times -1.
SSimpleHole::SSimpleHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 0, reverse);
    SetValue(1, dDia), SetValue(2, dDepth);
}
// The major diameter comes first in the parameters, but the minor one goes into value 1 and the
// major one into value 4.
STaperHole::STaperHole(FRPosition pos, FRUnitVector dir, double dMajorDia, double dMinorDia, double dDepth,
                       short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 1, reverse);
    SetValue(1, dMinorDia), SetValue(2, dDepth), SetValue(4, dMajorDia);
}
SCBoreHole::SCBoreHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCBoreDia,
                       double dCBoreDepth, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 2, reverse);
    SetValue(1, dDia), SetValue(2, dDepth), SetValue(4, dCBoreDia), SetValue(5, dCBoreDepth);
}
// The angle goes into value 4 and the diameter into value 5; the drilled kind of the countersink
// has them the other way round.
SCSunkHole::SCSunkHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCSunkAngle,
                       double dCSunkDia, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 3, reverse);
    SetValue(1, dDia), SetValue(2, dDepth), SetValue(4, dCSunkAngle), SetValue(5, dCSunkDia);
}
SCDrilledHole::SCDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCDrillDia,
                             double dCDrillDepth, double dCDrillAngle, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 4, reverse);
    SetValue(1, dDia), SetValue(2, dDepth), SetValue(4, dCDrillDia), SetValue(5, dCDrillDepth),
        SetValue(6, dCDrillAngle);
}
// The drill angle is stored as given, without the replacement by pi that the hole-wizard kinds
// apply. Among the drilled kinds it takes the number after the last other value: 4 here, 5 for the
// taper, 6 for the counterbore and countersink, 7 for the counterdrill.
SSimpleDrilledHole::SSimpleDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth,
                                       double dDrillAngle, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 5, reverse);
    SetValue(1, dDia), SetValue(2, dDepth), SetValue(4, dDrillAngle);
}
STaperDrilledHole::STaperDrilledHole(FRPosition pos, FRUnitVector dir, double dMajorDia, double dMinorDia,
                                     double dDepth, double dDrillAngle, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 6, reverse);
    SetValue(1, dMinorDia), SetValue(2, dDepth), SetValue(4, dMajorDia), SetValue(5, dDrillAngle);
}
SCBoreDrilledHole::SCBoreDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCBoreDia,
                                     double dCBoreDepth, double dDrillAngle, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 7, reverse);
    SetValue(1, dDia), SetValue(2, dDepth), SetValue(4, dCBoreDia), SetValue(5, dCBoreDepth), SetValue(6, dDrillAngle);
}
SCSunkDrilledHole::SCSunkDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth, double dCSunkAngle,
                                     double dCSunkDia, double dDrillAngle, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 8, reverse);
    // The drilled countersink keeps the diameter before the angle.
    SetValue(1, dDia), SetValue(2, dDepth), SetValue(4, dCSunkDia), SetValue(5, dCSunkAngle), SetValue(6, dDrillAngle);
}
// Two angles are kept apart here: value 6 is that of the counterdrill, value 7 that of the drill
// point.
SCDrilledDrilledHole::SCDrilledDrilledHole(FRPosition pos, FRUnitVector dir, double dDia, double dDepth,
                                           double dCDrillDia, double dCDrillDepth, double dCDrillAngle,
                                           double dDrillAngle, short reverse)
    : SWizardHole(pos, dir) {
    OlderKind(*this, 9, reverse);
    SetValue(1, dDia), SetValue(2, dDepth), SetValue(4, dCDrillDia), SetValue(5, dCDrillDepth),
        SetValue(6, dCDrillAngle), SetValue(7, dDrillAngle);
}

// ---- the hole-wizard kinds -------------------------------------------------------------------------

SHWCBore::SHWCBore(int design, int fastener, const CString& size, int endCondition, FRPosition pos, FRUnitVector dir,
                   int zqHoleFit, double dHeadClearance, double dNSunkDia, double dNSunkAngle, double dCBoreDiameter,
                   double dCBoreDepth, double dUSunkDia, double dUSunkAngle, double dHoleDiameter, double dHoleDepth,
                   double dFSunkDia, double dFSunkAngle, double dDrillAngle, short reverse)
    : SWizardHole(design, fastener, size, endCondition, pos, dir) {
    zqWzdGeneralHoleType = kGenericCounterbore;
    // The array is in the order of the wizard call, not of the parameters. Depth has to stay
    // second, because the placement ray is scaled by it. A drill angle of 0 is stored as pi in
    // value 7.
    const double v[13] = {dHoleDiameter, dHoleDepth, dCBoreDiameter, dCBoreDepth, dHeadClearance,
                          static_cast<double>(zqHoleFit), Drill(dDrillAngle), dNSunkDia, dNSunkAngle, dUSunkDia,
                          dUSunkAngle, dFSunkDia, dFSunkAngle};
    for (int i = 0; i < 13; ++i) holeValues[i] = v[i];
    hReverseDirection = reverse;
}
SHWCSink::SHWCSink(int design, int fastener, const CString& size, int endCondition, FRPosition pos, FRUnitVector dir,
                   int zqHoleFit, double dHeadClearance, int zqCSinkHeadClearanceType, double dCSinkDiameter,
                   double dCSinkAngle, double dHoleDiameter, double dHoleDepth, double dFSunkDia, double dFSunkAngle,
                   double dDrillAngle, short reverse)
    : SWizardHole(design, fastener, size, endCondition, pos, dir) {
    zqWzdGeneralHoleType = kGenericCountersink;
    // The first seven values have the same layout as the counterbore's, but dFSunkDia and
    // dFSunkAngle move up to values 8 and 9. The zero in value 10 keeps the clearance type at
    // value 11.
    const double v[13] = {dHoleDiameter, dHoleDepth, dCSinkDiameter, dCSinkAngle, dHeadClearance,
                          static_cast<double>(zqHoleFit), Drill(dDrillAngle), dFSunkDia, dFSunkAngle, 0.0,
                          static_cast<double>(zqCSinkHeadClearanceType), 0.0, 0.0};
    for (int i = 0; i < 13; ++i) holeValues[i] = v[i];
    hReverseDirection = reverse;
}
SHWHole::SHWHole(int design, int fastener, const CString& size, int endCondition, FRPosition pos, FRUnitVector dir,
                 int zqHoleFit, double dNSunkDia, double dNSunkAngle, double dHoleDiameter, double dHoleDepth,
                 double dFSunkDia, double dFSunkAngle, double dDrillAngle, short reverse)
    : SWizardHole(design, fastener, size, endCondition, pos, dir) {
    zqWzdGeneralHoleType = kGenericHole;
    // The fit is value 3 and the drill angle value 4 here, not 6 and 7 as in the two kinds above.
    // Values 9 to 14 stay 0.
    const double v[8] = {dHoleDiameter, dHoleDepth, static_cast<double>(zqHoleFit), Drill(dDrillAngle),
                         dNSunkDia, dNSunkAngle, dFSunkDia, dFSunkAngle};
    for (int i = 0; i < 8; ++i) holeValues[i] = v[i];
    hReverseDirection = reverse;
}
// The thread record is copied by the base constructor and used only after the hole is made, when
// Create writes it into the new cosmetic thread. With a null thread that step does nothing.
SHWPipeTap::SHWPipeTap(int design, int fastener, const CString& size, int endCondition, const SCThread* thread,
                       FRPosition pos, FRUnitVector dir, int zqWzdHoleCosmeticThreadType, double dHoleDiameter,
                       double dHoleDepth, double dThreadDepth, double dNSunkDia, double dNSunkAngle, double dFSunkDia,
                       double dFSunkAngle, double dDrillAngle, short reverse)
    : SWizardHole(design, fastener, size, endCondition, thread, pos, dir) {
    zqWzdGeneralHoleType = kGenericPipeTap;
    const double v[9] = {dHoleDiameter, dHoleDepth, dThreadDepth, dNSunkDia, dNSunkAngle, dFSunkDia, dFSunkAngle,
                         Drill(dDrillAngle), static_cast<double>(zqWzdHoleCosmeticThreadType)};
    for (int i = 0; i < 9; ++i) holeValues[i] = v[i];
    hReverseDirection = reverse;
}
SHWTap::SHWTap(int design, int fastener, const CString& size, int endCondition, const SCThread* thread,
               FRPosition pos, FRUnitVector dir, int zqWzdHoleCosmeticThreadType, int zqWzdHoleThreadEndCondn,
               int zqWzdHCoilTapType, double dHoleDiameter, double dHoleDepth, double dThreadDepth, double dNSunkDia,
               double dNSunkAngle, double dFSunkDia, double dFSunkAngle, double dDrillAngle, short reverse)
    : SWizardHole(design, fastener, size, endCondition, thread, pos, dir) {
    zqWzdGeneralHoleType = kGenericTap;
    // The first nine values are laid out as for the pipe tap; the thread's end condition and the
    // tap type follow as values 10 and 11. The integer options are cast because the call takes
    // them as doubles.
    const double v[11] = {dHoleDiameter, dHoleDepth, dThreadDepth, dNSunkDia, dNSunkAngle, dFSunkDia, dFSunkAngle,
                          Drill(dDrillAngle), static_cast<double>(zqWzdHoleCosmeticThreadType),
                          static_cast<double>(zqWzdHoleThreadEndCondn), static_cast<double>(zqWzdHCoilTapType)};
    for (int i = 0; i < 11; ++i) holeValues[i] = v[i];
    hReverseDirection = reverse;
}
