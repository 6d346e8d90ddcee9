// The engine's road to a revolve: the revolve recogniser on the revolved faces, its axis, angle,
// centres and half-section sheet, the choice of the sheet face that starts the sweep; the tests
// of edges that do not run round the axis; the revolved chain of seed faces; and points of a
// profile face on its axis.
#include "recognition/families/RevolveGeometry.h"

#include "core/KVAPP.h"
#include "geometry/FRConstants.h"
#include "modeler/AFRList.h"
#include "modeler/CurveClassification.h"
#include "modeler/HostObjectArrays.h"
#include "modeler/SimGeomNumerics.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/com/Variant.h"
#include "platform/engine/AFRRevFeature.h"
#include "platform/host/IFace.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISurface.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <cmath>
#include <vector>

namespace {

// Serves both as a length, when near-equal points are dropped, and as a bound on 1 minus a cosine,
// where 1e-6 lets directions about 0.0014 radians (0.08 degrees) apart pass as parallel.
constexpr double kCircleTolerance = 1e-6;
constexpr int kCoedgeSamples = 20;

FRPosition Foot(const FRPosition& p, const FRVector& axisDir, const FRPosition& axisPoint) {
    return p.project(axisPoint, axisDir);
}

}  // namespace

// Collects the curved faces, lets the engine work out the revolve, then picks the profile face
// from the engine's sheet. Returns 1 on success. On 0 the caller must not use the outputs, because
// the axis, centres and angle are written before the last test that can still fail.
int RecognizeRevolveParamsFromFaces(const MOD_BODY&, const MODENT_LIST& faces, MOD_FACE& profileFace,
                                    MOD_BODY& profileBody, double& angle, FRPosition& axisPoint, FRVector& axisDir,
                                    FRPosition& centre1, FRPosition& centre2, int& fullRevolveFlag,
                                    double& fullAngle) {
    fullRevolveFlag = 0;
    if (faces.num_ents() == 0) return 0;
    AFRList<IFace*> revolved;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        {
            CComPtr<ISurface> surface;
            if (face.data()->GetSurface(&surface) != S_OK || !surface) continue;
        }
        FRUnitVector d;
        FRPosition p;
        int kind = 0;
        // The host surface is asked first and the classifier is the fallback. Just the kind
        // matters here; d and p are filled but not read, as the engine finds the axis itself.
        if (GetFaceAxisFromHostSurface(face, d, p, kind) != 1) {
            CSimGeomSurface* none = nullptr;
            kind = RecognizeFaceGeometry(face, 0, none);
        }
        // Kinds 2 to 5 are cylinder, cone, sphere and torus, as GetFaceAxisFromHostSurface numbers
        // them. Planes (1) are dropped, and so is kind 7, which IsRevolvedKind in
        // RevolveFaceAxes.cpp does accept.
        if (kind >= 2 && kind <= 5) revolved.push(static_cast<IFace*>(face.data()));
    }
    AFRRevFeature feature;
    // init2 runs only when init returns 0; the recogniser gives up when both do.
    if (feature.init(revolved) == 0 && feature.init2(revolved, nullptr, nullptr, nullptr, nullptr, 0) == 0) return 0;
    EAFRRevParam parameters;
    parameters = feature.getParam();
    FRUnitVector axis;
    FRPosition reference;
    FRPosition first;
    FRPosition second;
    double engineAngle = 0.0;
    // The values go into locals first, so a missing one returns before the caller's axis, centres
    // and angle are touched.
    if (parameters.getAxis(axis) == 0 || parameters.getAxisRefPos(reference) == 0 ||
        parameters.getCentre1(first) == 0 || parameters.getCentre2(second) == 0 ||
        parameters.getRevAngle(engineAngle) == 0)
        return 0;
    const EAFRSketch* sketch = feature.getSketch();
    if (sketch == nullptr) return 0;
    const MOD_BODY sheet = sketch->CreateSheetBody(nullptr, FRNullVector);
    if (sheet.isNULL()) return 0;
    axisPoint = reference;
    axisDir = axis;
    centre1 = first;
    centre2 = second;
    if (HasNonCircularEdgeToCurvedFace(faces, axis, centre1) == 1) {
        fullRevolveFlag = 1;
        fullAngle = kFullRevolveAngle;
    }
    angle = engineAngle;
    int index = 0;
    if (FindProfileFaceIndex(sheet, axisDir, centre1, angle, index) != 1) return 0;
    // The index counts faces in the order all_faces listed them inside FindProfileFaceIndex, so
    // the sheet must be listed again the same way and not changed in between.
    MODENT_LIST sheetFaces;
    sheet.all_faces(sheetFaces);
    profileFace = MOD_FACE(sheetFaces[index]);
    // centre1 is passed both as the axis point and as a centre that may be swapped. This works
    // because OrderRevolveCentres last reads the axis point before its swap; a read added after
    // the swap could see the other centre.
    OrderRevolveCentres(profileFace, axisDir, centre1, centre1, centre2);
    profileBody = sheet;
    fullRevolveFlag = 1;
    fullAngle = kFullRevolveAngle;
    return 1;
}

int HasNonCircularEdgeToCurvedFace(const MODENT_LIST& faces, const FRUnitVector& axis, const FRPosition& point) {
    for (int i = 0; i < faces.num_ents(); ++i)
        if (FaceHasNonCircularEdgeToCurvedFace(MOD_FACE(faces[i]), axis, point) == 1) return 1;
    return 0;
}

// Looks in the outer loops for an edge that is no circle about the axis and has a non-planar face
// on its other side. The result 0 also covers a null face and loops that could not be examined, so
// it does not prove that such an edge is absent.
int FaceHasNonCircularEdgeToCurvedFace(const MOD_FACE& face, const FRUnitVector& axis, const FRPosition& point) {
    if (face.isNULL()) return 0;
    MODENT_LIST loops;
    const int listed = face.all_loops(loops);
    // A face whose loop count disagrees with the list obtained is not judged at all.
    if (face.num_loops() == 0 || face.num_loops() != listed) return 0;
    for (int l = 0; l < loops.num_ents(); ++l) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[l]));
        if (loop.is_external() == 0) continue;
        MODENT_LIST circles;
        MODENT_LIST others;
        if (SplitLoopCoedgesByAxis(loop, circles, others, axis, point) != 1) return 0;
        for (int c = 0; c < others.num_ents(); ++c)
            if (IsPartnerFaceNonPlanar(MOD_COEDGE(static_cast<IUnknown*>(others[c]))) == 1) return 1;
    }
    return 0;
}

// Puts each coedge into circles or others. One coedge that cannot be tested ends the split with 0,
// and the lists then hold just the coedges sorted before it.
int SplitLoopCoedgesByAxis(const MOD_LOOP& loop, MODENT_LIST& circles, MODENT_LIST& others, const FRUnitVector& axis,
                           const FRPosition& point) {
    if (loop.isNULL()) return 0;
    MODENT_LIST coedges;
    if (loop.all_coedges(coedges) == 0) return 0;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[i]));
        int flag = 0;
        if (IsCoedgeCircleAboutAxis(coedge, axis, point, flag) != 1) return 0;
        (flag == 1 ? circles : others).push(coedge);
    }
    return 1;
}

// The return value tells whether the test could be made, and flag holds its result; callers need
// to check both.
int IsCoedgeCircleAboutAxis(const MOD_COEDGE& coedge, const FRUnitVector& axis, const FRPosition& point, int& flag) {
    flag = 0;
    FRPosition samples[kCoedgeSamples];
    if (!SampleCoedgePoints(coedge, samples, kCoedgeSamples)) return 0;
    // Flattening the samples along the axis leaves their distance from it unchanged. An edge that
    // climbs at a constant radius therefore still counts as running round the axis, while a
    // straight edge parallel to the axis collapses to a single point.
    for (FRPosition& sample : samples) sample = sample.project_on_plane(point, axis);
    FRPosition kept[kCoedgeSamples];
    int count = 0;
    if (!RemoveDuplicatePoints(samples, kCoedgeSamples, kept, count, kCircleTolerance)) return 0;
    FRPosition centre;
    FRVector radius;
    FRUnitVector normal;
    // Points that give no circle, such as those of a straight edge, are a valid answer: flag stays
    // 0 and the coedge ends up among the others.
    if (!FitCircleThroughPoints(kept, count, centre, radius, normal)) return 1;
    const bool square = 1.0 - std::fabs(normal % axis) <= kCircleTolerance;
    const FRVector offset = centre - point;
    // The length is tested first so that an offset close to zero is not normalised.
    const bool onAxis = offset.len() < FR_RESNOR || 1.0 - std::fabs(normalise(offset) % axis) <= kCircleTolerance;
    flag = square && onAxis ? 1 : 0;
    return 1;
}

// An edge without a partner counts as 0. A neighbour counts as curved when no plane can be fitted
// to it.
int IsPartnerFaceNonPlanar(const MOD_COEDGE& coedge) {
    const MOD_COEDGE partner = coedge.partner();
    if (partner.isNULL()) return 0;
    FRPosition point;
    FRUnitVector normal;
    return FitPlaneToFace(partner.face(), point, normal) ? 0 : 1;
}

// Revolves the loop of the sheet's first face with the host modeler and compares the resulting end
// faces with that face. The sheet must have exactly two faces, and the first of them a single
// loop.
int FindProfileFaceIndex(const MOD_BODY& sheet, const FRVector& axisDir, const FRPosition& centre1, double angle,
                         int& index) {
    if (sheet.num_faces() != 2) return 0;
    MODENT_LIST faces;
    sheet.all_faces(faces);
    const MOD_FACE first(faces[0]);
    if (first.num_loops() != 1) return 0;
    const MOD_LOOP loop = first.loop();
    if (loop.isNULL()) return 0;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModeler> modeler;
    if (host == nullptr || host->GetModeler(&modeler) != S_OK || !modeler) return 0;
    const double point[3] = {centre1.x(), centre1.y(), centre1.z()};
    const double direction[3] = {axisDir.x(), axisDir.y(), axisDir.z()};
    VARIANT endFaces;
    // The variant must be initialised before the call, since it is read and cleared below even
    // when the revolve fails.
    VariantInit(&endFaces);
    CComPtr<IBody2> revolved;
    const HRESULT status = modeler->RevolveLoop(loop.data(), point, direction, angle, &endFaces, &revolved);
    // The end faces are moved into counted pointers before VariantClear lets go of the array, and
    // the clearing comes before the status test so that the failure path releases it too.
    const std::vector<CComPtr<IFace2>> ends = HostObjectsOf<IFace2>(endFaces);
    VariantClear(&endFaces);
    if (status != S_OK || !revolved) return 0;
    const FRUnitVector q = first.planar_normal();
    // Face 1 is the answer unless an end face points the same way as face 0.
    index = 1;
    for (const CComPtr<IFace2>& end : ends) {
        if (!end) continue;
        // The sense of the normals matters: equal normals give a cosine of 1 and a difference of
        // 0, while opposite ones give -1 and a difference of 2, which does not match.
        if (std::fabs((q % MOD_FACE(static_cast<IFace*>(end.p)).planar_normal()) - 1.0) < kCircleTolerance) index = 0;
    }
    return 1;
}

// Takes the outward radial direction r of a profile point and crosses it with the profile normal,
// which gives a direction along the axis; the centres are put in that order. With r (1,0,0) and
// normal (0,1,0) the direction is (0,0,1), so centres at z=5 and z=0 are swapped.
int OrderRevolveCentres(const MOD_FACE& profile, const FRVector& axisDir, const FRPosition& axisPoint,
                        FRPosition& centre1, FRPosition& centre2) {
    FRPosition p;
    if (GetLoopPointOffAxis(profile, axisDir, axisPoint, p) != 1) p = FRPosition();
    const FRUnitVector r = normalise(p - Foot(p, axisDir, axisPoint));
    const FRUnitVector s = normalise(FRVector(r) * FRVector(profile.planar_normal()));
    const FRUnitVector c = normalise(centre2 - centre1);
    if ((s % c) < 0.0) std::swap(centre1, centre2);
    return 1;
}

// Fills chainFaces from three of the engine's lists and endFaces from the second one. Faces are
// added to what the caller's lists already hold, and both stay unchanged when the engine finds
// nothing.
int GetRevolvedChainFaces(const MODENT_LIST& seeds, MODENT_LIST& chainFaces, MODENT_LIST& endFaces) {
    AFRList<IFace*> seedList;
    for (int i = 0; i < seeds.num_ents(); ++i) seedList.push(static_cast<IFace*>(MOD_FACE(seeds[i]).data()));
    AFRList<IFace*> l1;
    AFRList<IFace*> l2;
    AFRList<IFace*> l3;
    AFRList<IFace*> l4;
    double axis[3] = {0, 0, 0};
    int found = 0;
    // An exception from the engine is turned into "nothing found", so callers have just the return
    // value to check.
    try {
        found = afrInterGetRevolvedChainFaces(seedList, l1, l2, l3, l4, axis, nullptr);
    } catch (...) {
        found = 0;
    }
    if (found == 0) return 0;
    for (AFRList<IFace*>* list : {&l1, &l3, &l4})
        for (int i = 0; i < list->num_entry(); ++i) chainFaces.add(static_cast<IUnknown*>((*list)[i]));
    for (int i = 0; i < l2.num_entry(); ++i) endFaces.add(static_cast<IUnknown*>(l2[i]));
    return 1;
}

// Gives the foot on the axis of the point where the face's first loop starts; point is not written
// when 0 is returned.
int ProjectLoopStartOntoAxis(const MOD_FACE& face, const FRVector& axisDir, const FRPosition& axisPoint,
                             FRPosition& point) {
    if (face.isNULL()) return 0;
    MODENT_LIST loops;
    if (face.all_loops(loops) == 0) return 0;
    const MOD_LOOP loop(static_cast<IUnknown*>(loops[0]));
    if (loop.isNULL() || loop.start().isNULL()) return 0;
    point = Foot(loop.start().start_pos(), axisDir, axisPoint);
    return 1;
}

// Compares the foot of the first coedge's start with the feet of later coedges' midpoints and
// takes the first that differs. The segment shows a stretch of the axis, not the full extent of
// the face. If no foot differs, as for a face square to the axis, the result is 0.
int GetAxisSegmentOfFace(const MOD_FACE& face, const FRVector& axisDir, const FRPosition& axisPoint, FRPosition& start,
                         FRPosition& end) {
    if (face.isNULL()) return 0;
    MODENT_LIST loops;
    if (face.all_loops(loops) == 0) return 0;
    bool haveS = false;
    FRPosition s;
    for (int l = 0; l < loops.num_ents(); ++l) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[l]));
        if (loop.isNULL()) return 0;
        const MOD_COEDGE first = loop.start();
        MOD_COEDGE coedge = first;
        while (coedge.notNULL()) {
            if (!haveS) {
                s = Foot(coedge.start_pos(), axisDir, axisPoint);
                haveS = true;
            } else {
                const FRPosition m = Foot(coedge.mid_pos(), axisDir, axisPoint);
                // With the axis along +z, a start foot at z=0 and a midpoint foot at z=3 give the
                // segment 0 to 3; with the axis along -z the same feet give 3 to 0.
                if (!((s - m) == FRNullVector)) {
                    // Ordered along the axis direction, so that a centre line drawn from start
                    // to end points the way the revolve turns about.
                    if (((m - s) % axisDir) > 0.0) {
                        start = s;
                        end = m;
                    } else {
                        start = m;
                        end = s;
                    }
                    return 1;
                }
            }
            coedge = coedge.next();
            // Closed loops end here on returning to their first coedge; an open chain ends through
            // the loop condition.
            if (coedge == first) break;
        }
    }
    return 0;
}
