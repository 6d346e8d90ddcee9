// CRevolvesMgr: the shape work behind one revolve candidate: the feature body of a chain (the
// engine's chain solid, or built from the chain's faces by deleting them from a copy of the
// body, by a body of the faces or by a sheet of them), the chain and feature faces, and the
// test that revolving the profile reproduces the feature body.
#include "recognition/families/CRevolvesMgr.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/ExtrusionRevolutionFit.h"
#include "modeler/HostObjectArrays.h"
#include "modeler/KVAttributes.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISurface.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/families/RevolveGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool g_bDelFacesTypeDefined = false;

constexpr double kDirectionTolerance = 1e-6;
/// The share of a feature's volume below which a change of a body's volume counts as none.
constexpr double kNothingShare = 1e-6;
/// The share of a body's volume by which the body with a revolve in its feature's place may
/// differ from the body. The mass properties agree within FR_RESABS, 1e-4 of each, which lets
/// through a boss revolve that adds back, beyond the feature, a sliver a later cut had trimmed
/// from it; the rebuilt part is held to 1e-6 of its volume, which one feature must not use up.
constexpr double kReplacedVolumeShare = 1e-7;

// The host's twelve mass properties at accuracy 1.0.
bool MassProperties(const MOD_BODY& body, double (&values)[12]) {
    for (double& v : values) v = 0.0;
    return body.notNULL() && body.data()->GetMassProperties(1.0, values) == S_OK;
}

CComPtr<IModeler> HostModeler() {
    CComPtr<IModeler> modeler;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetModeler(&modeler);
    return modeler;
}

CComVariant DispatchArrayOf(const MODENT_LIST& faces) {
    CComVariant array;
    array.vt = VT_ARRAY | VT_DISPATCH;
    array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(faces.num_ents()));
    for (LONG i = 0; i < faces.num_ents(); ++i) {
        IFace* face = MOD_FACE(faces[i]).data();
        SafeArrayPutElement(array.parray, &i, static_cast<IDispatch*>(face));
    }
    return array;
}

bool BodyChecks(IBody2* body) {
    LONG faults = 1;
    return body != nullptr && body->Check(&faults) == S_OK && faults == 0;
}

// The loop revolved by the host about the axis; the first end face's planar normal, when the
// turn has end faces.
bool RevolveHostLoop(const MOD_LOOP& loop, const FRPosition& axisPoint, const FRUnitVector& axisDir, double angle,
                     MOD_BODY& body, bool& haveEnd, FRUnitVector& endNormal) {
    CComPtr<IModeler> modeler = HostModeler();
    if (!modeler || loop.isNULL()) return false;
    const double point[3] = {axisPoint.x(), axisPoint.y(), axisPoint.z()};
    const double direction[3] = {axisDir.x(), axisDir.y(), axisDir.z()};
    VARIANT ends;
    VariantInit(&ends);
    CComPtr<IBody2> revolved;
    const HRESULT status = modeler->RevolveLoop(loop.data(), point, direction, angle, &ends, &revolved);
    const std::vector<CComPtr<IFace2>> endFaces = HostObjectsOf<IFace2>(ends);
    VariantClear(&ends);
    if (status != S_OK || !revolved) return false;
    body = MOD_BODY(static_cast<IBody*>(revolved.p));
    haveEnd = !endFaces.empty() && endFaces.front();
    if (haveEnd) endNormal = MOD_FACE(static_cast<IFace*>(endFaces.front().p)).planar_normal();
    return true;
}

}  // namespace

int RevolvePlanarLoop(const MOD_LOOP& loop, const FRPosition& axisPoint, const FRUnitVector& axisDir, double angle,
                      MOD_BODY& body) {
    bool haveEnd = false;
    FRUnitVector endNormal;
    MOD_BODY revolved;
    if (!RevolveHostLoop(loop, axisPoint, axisDir, angle, revolved, haveEnd, endNormal) || revolved.isNULL()) return 0;
    body = revolved;
    return 1;
}

int RevolveVolumeErrorExceeds(double v0, double changed) {
    if (!(std::fabs(v0) > 0.0)) return 1;
    return std::fabs(v0 - changed) / std::fabs(v0) * 100.0 > 0.1 + FR_KERN_RESABS ? 1 : 0;
}

int VolumeChangeIsNothing(double before, double after, double featureVolume) {
    // A share of the feature's own volume, not a fixed volume: a pin of a few cubic millimetres
    // is far below any volume tolerance and still changes the body by all of itself.
    return std::fabs(after - before) <= kNothingShare * std::fabs(featureVolume) ? 1 : 0;
}

int MassPropertiesAgree(double a, double c) {
    if (c == 0.0) return a == 0.0 ? 1 : 0;
    const double ratio = std::fabs(a / c);
    return ratio >= 1.0 - FR_RESABS && ratio <= 1.0 + FR_RESABS ? 1 : 0;
}

int CRevolvesMgr::GetChainFeatSolidAndFaces(FRHoleChain* chain, MOD_BODY& featureBody, MODENT_LIST& chainFaces,
                                            MODENT_LIST& featureFaces) {
    if (chain == nullptr) return 1;
    AFRList<FRHoleChain*> one;
    one.push(chain);
    FRHoleChainGenerateProfiles(one);
    IBody* solid = chain->GetChainFeatureSolid();
    featureBody = solid != nullptr ? MOD_BODY(solid).copy() : MOD_BODY();
    if (featureBody.notNULL()) featureBody.removeRedundantTopology();
    GetChainFaces(chain, chainFaces);
    GetFeatureFaces(chainFaces, featureFaces);
    return 1;
}

int CRevolvesMgr::GetChainFeatSolidAndFaces(FRHoleChain* chain, IfrVolumeType_e type, MOD_BODY& body,
                                            MOD_BODY& featureBody, MODENT_LIST& chainFaces,
                                            MODENT_LIST& featureFaces) {
    MODENT_LIST faces;
    const int planar = IsPlanarEndFaces(chain);
    GetChainFaces(chain, faces);
    int valid = ValidFacesForRevolve(faces);
    if (valid == 0 || planar == 0) {
        GetChainFaces(faces);
        if (ValidFacesForRevolve(faces) == 0) return 0;
    }
    if (CreateRevolvedBodyFromFaces(body, faces, type, featureBody) == 0) {
        GetChainFaces(faces);
        if (ValidFacesForRevolve(faces) == 0) return 0;
        if (CreateRevolvedBodyFromFaces(body, faces, type, featureBody) == 0) return 0;
    }
    chainFaces.add(faces);
    GetFeatureFaces(chainFaces, featureFaces);
    return 1;
}

int CRevolvesMgr::GetChainFaces(FRHoleChain* chain, MODENT_LIST& faces) {
    if (chain == nullptr) return faces.num_ents();
    AFRList<IFace*> found;
    chain->GetFeatureFaces(found, 0);
    for (int i = 0; i < found.num_entry(); ++i) faces.push(static_cast<IUnknown*>(found[i]));
    return faces.num_ents();
}

int CRevolvesMgr::GetChainFaces(MODENT_LIST& faces) {
    MODENT_LIST revolved;
    MODENT_LIST ends;
    if (GetRevolvedChainFaces(faces, revolved, ends) == 1) {
        MODENT_LIST widened;
        widened.add(revolved);
        widened.add(ends);
        if (widened.num_ents() != 0) faces = widened;
    }
    return faces.num_ents();
}

int CRevolvesMgr::GetFeatureFaces(const MODENT_LIST& in, MODENT_LIST& out) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) document = m_pDocument;
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    MOD_BODY treeBody;
    if (tree != nullptr) tree->GetBody(treeBody);
    if (treeBody.isNULL()) {
        // Without a tree body the faces stand for themselves.
        out.add(in);
        return out.num_ents();
    }
    MODENT_LIST candidates;
    treeBody.all_faces(candidates);
    for (int i = 0; i < in.num_ents(); ++i) {
        const FRPosition p = MOD_FACE(in[i]).getPointOnFace();
        for (int c = 0; c < candidates.num_ents(); ++c) {
            const MOD_FACE candidate(candidates[c]);
            if (candidate.isOnFace(p, 0) != 0) {
                out.add(candidate);
                break;
            }
        }
    }
    return out.num_ents();
}

int CRevolvesMgr::ValidFacesForRevolve(const MODENT_LIST& faces) {
    int found = 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        {
            CComPtr<ISurface> surface;
            if (face.isNULL() || face.data()->GetSurface(&surface) != S_OK || !surface) continue;
        }
        FRPosition planePoint;
        FRUnitVector planeNormal;
        if (FitPlaneToFace(face, planePoint, planeNormal)) continue;
        FRUnitVector axis;
        FRPosition point;
        int kind = 0;
        if (GetFaceAxisFromHostSurface(face, axis, point, kind) != 1) kind = 0;
        if (kind != 2 && kind != 3 && kind != 4 && kind != 5 && kind != 7) return 0;
        if (!FindRevolutionAxis(face, 10, 10, axis, point)) return 0;
        found = 1;
    }
    return found;
}

int CRevolvesMgr::IsPlanarEndFaces(FRHoleChain* chain) {
    if (chain == nullptr) return 1;
    AFRList<IFace*> ends;
    chain->GetChainEndFaces1(ends);
    AFRList<IFace*> second;
    chain->GetChainEndFaces2(second);
    ends.add(second);
    for (int i = 0; i < ends.num_entry(); ++i)
        if (MOD_FACE(ends[i]).geometry().type() != MIL_PLANE) return 0;
    return 1;
}

int CRevolvesMgr::CreateRevolvedBodyFromFaces(MOD_BODY& body, MODENT_LIST& faces, IfrVolumeType_e type,
                                              MOD_BODY& out) {
    int unused = 0;
    if (CreateFeatureBodyUsingDelFaas(body, faces, type, unused, out) == 1) return 1;
    if (CreateFeatureBodyUsingCRSOFA(body, faces, out) == 1) return 1;
    return CreateSheetBody(body, faces, out);
}

int CRevolvesMgr::CreateFeatureBodyUsingDelFaas(MOD_BODY& body, MODENT_LIST& faces, IfrVolumeType_e type,
                                                int& unused, MOD_BODY& out) {
    MOD_BODY whole = body.copy();
    MOD_BODY healed;
    if (whole.isNULL() || DeleteFacesInBody(body, faces, unused, healed) != 1) return 0;
    // The healed body is the body with the feature's faces deleted and the gap closed: one of
    // the two lies within the other, bounded by its faces but round the feature.
    if (type != IfrVolumeCut) {
        if (whole.subtract_within(healed) != 1) return 0;
        out = whole;
    } else {
        if (healed.subtract_within(whole) != 1) return 0;
        out = healed;
    }
    return 1;
}

int CRevolvesMgr::DeleteFacesInBody(MOD_BODY& body, MODENT_LIST& faces, int&, MOD_BODY& out) {
    if (faces.num_ents() == 0 || body.isNULL()) return 0;
    if (!g_bDelFacesTypeDefined) {
        DefineDelFacesAttribType(MOD_FACE(faces[0]).entity());
        g_bDelFacesTypeDefined = true;
    }
    for (int i = 0; i < faces.num_ents(); ++i) SetDelFacesMark(MOD_FACE(faces[i]));
    auto attempt = [&](int option, MOD_BODY& copy) {
        copy = body.copy();
        if (copy.isNULL()) return 0;
        MODENT_LIST all;
        copy.all_faces(all);
        MODENT_LIST marked;
        for (int i = 0; i < all.num_ents(); ++i)
            if (HasDelFacesMark(MOD_FACE(all[i]))) marked.add(static_cast<IUnknown*>(all[i]));
        if (marked.num_ents() == 0) {
            // The marks did not travel with the copy: the faces are found again by position.
            for (int i = 0; i < faces.num_ents(); ++i) {
                const MOD_FACE face(faces[i]);
                const FRPosition p = face.getPointOnFace();
                for (int c = 0; c < all.num_ents(); ++c) {
                    const MOD_FACE candidate(all[c]);
                    if (candidate.isOnFace(p, 0) != 0 &&
                        (candidate.get_closest_point(p).distance(p) < FR_KERN_RESABS ||
                         candidate.geometry_is_same(face) == 1)) {
                        marked.add(candidate);
                        break;
                    }
                }
            }
        }
        if (marked.num_ents() == 0) return 0;
        return DoDelFaas(copy, marked, option);
    };
    MOD_BODY first;
    if (attempt(0, first) == 1) {
        ClearDelFacesMarks(body);
        ClearDelFacesMarks(first);
        out = first;
        return 1;
    }
    if (first.notNULL()) ClearDelFacesMarks(first);
    MOD_BODY second;
    const int result = attempt(1, second);
    ClearDelFacesMarks(body);
    if (second.notNULL()) ClearDelFacesMarks(second);
    if (result == 1) out = second;
    return result;
}

int CRevolvesMgr::DoDelFaas(MOD_BODY& body, MODENT_LIST& faces, int option) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    std::vector<IFace2*> array;
    for (int i = 0; i < faces.num_ents(); ++i) array.push_back(MOD_FACE(faces[i]).data());
    SHORT done = 0;
    if (body.data()->DeleteFaces(static_cast<LONG>(array.size()), array.data(), option, &done) != S_OK || done == 0)
        return 0;
    return BodyChecks(body.data()) ? 1 : 0;
}

int CRevolvesMgr::CreateFeatureBodyUsingCRSOFA(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& out) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    CComVariant array = DispatchArrayOf(faces);
    CComPtr<IBody2> made;
    if (body.data()->CreateBodyFromFaces(faces.num_ents(), array, &made) != S_OK || !made) return 0;
    if (!BodyChecks(made)) return 0;
    out = MOD_BODY(static_cast<IBody*>(made.p));
    return 1;
}

int CRevolvesMgr::CreateSheetBody(MOD_BODY&, MODENT_LIST& faces, MOD_BODY& out) {
    if (faces.num_ents() == 0) return 0;
    CComPtr<IModeler> modeler = HostModeler();
    if (!modeler) return 0;
    CComVariant array = DispatchArrayOf(faces);
    CComPtr<IBody2> sheet;
    if (modeler->CreateSheetFromFaces(array, &sheet) != S_OK || !sheet || !BodyChecks(sheet)) return 0;
    out = MOD_BODY(static_cast<IBody*>(sheet.p));
    return 1;
}

namespace {

/// Puts the tool in the feature body's place in body: a boss taken off and the tool added,
/// a cut filled and the tool taken out. False when an operation fails or tells that the tool
/// cannot stand for the feature.
bool ReplacesFeature(MOD_BODY& body, const MOD_BODY& tool, const MOD_BODY& featureBody, IfrVolumeType_e type) {
    const MOD_BODY feature = featureBody.copy();
    if (feature.isNULL()) return false;
    if (type == IfrVolumeBoss) {
        // A body the feature cannot be taken from gives no evidence that the tool replaces it.
        if (body.subtract(feature) != 1) return false;
        double without[12];
        if (!MassProperties(body, without)) return false;
        for (int i = 3; i < 6; ++i)
            if (without[i] < 1e-9 - FR_KERN_RESABS) return false;
        const double v0 = body.volume();
        if (body.unite(tool) != 1) return false;
        // A tool that adds nothing to the body without the boss does not make the boss.
        return VolumeChangeIsNothing(v0, body.volume(), feature.volume()) != 1;
    }
    if (body.unite(feature) != 1) return false;
    double filled[12];
    if (!MassProperties(body, filled)) return false;
    return body.subtract(tool) == 1;
}

/// Whether two sets of the host's mass properties are one body's: the volume and the area
/// within FR_RESABS of each other, and the centre of mass and the moments about it too, so
/// that a tool of the right volume turned the wrong way round the axis (the feature mirrored
/// across the profile's plane) or from the wrong start does not pass. size is the body's.
bool SameMass(const double (&before)[12], const double (&after)[12], double size) {
    for (int i = 3; i < 6; ++i)
        if (MassPropertiesAgree(before[i], after[i]) != 1) return false;
    const FRPosition c0(before[0], before[1], before[2]);
    const FRPosition c1(after[0], after[1], after[2]);
    if (!(c0.distance(c1) <= FR_RESABS * size)) return false;
    const double largest = std::max({std::fabs(before[6]), std::fabs(before[7]), std::fabs(before[8])});
    for (int i = 6; i < 12; ++i)
        if (!(std::fabs(after[i] - before[i]) <= FR_RESABS * largest)) return false;
    return true;
}

}  // namespace

int CRevolvesMgr::IsRevolvedFeatureMappable(MOD_BODY& body, const MOD_FACE& profileFace, FRUnitVector& axisDir,
                                            double angle, const FRPosition& axisPoint, const MOD_BODY& featureBody,
                                            IfrVolumeType_e type, int directionCheck) {
    if (profileFace.isNULL() || body.isNULL()) return 0;
    MODENT_LIST loops;
    profileFace.all_loops(loops);
    std::vector<MOD_LOOP> outer;
    std::vector<MOD_LOOP> inner;
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
        if (loop.isNULL()) return 0;
        (loop.is_external() != 0 ? outer : inner).push_back(loop);
    }
    if (outer.empty()) return 0;
    const bool checkDirection = std::fabs(angle - kFullRevolveAngle) > kDirectionTolerance && directionCheck == 1;
    const FRUnitVector profileNormal = profileFace.planar_normal();
    auto buildTool = [&](const FRUnitVector& direction, MOD_BODY& tool, bool& wrongWay, bool judgeWay) {
        wrongWay = false;
        bool haveEnd = false;
        FRUnitVector endNormal;
        if (!RevolveHostLoop(outer.back(), axisPoint, direction, angle, tool, haveEnd, endNormal)) return false;
        if (judgeWay && checkDirection && haveEnd && std::fabs((endNormal % profileNormal) - 1.0) > kDirectionTolerance) {
            wrongWay = true;
            return true;
        }
        for (const MOD_LOOP& hole : inner) {
            MOD_BODY cut;
            bool unusedEnd = false;
            FRUnitVector unusedNormal;
            if (!RevolveHostLoop(hole, axisPoint, direction, angle, cut, unusedEnd, unusedNormal)) return false;
            if (tool.subtract(cut) != 1) return false;
        }
        return true;
    };
    // The way the end face points tells the way the profile turns; a partial revolve is tried
    // the other way too when that one does not give the feature back, as the end faces'
    // orientation does not always tell.
    std::vector<FRUnitVector> directions;
    {
        MOD_BODY tool;
        bool wrongWay = false;
        if (!buildTool(axisDir, tool, wrongWay, true)) return 0;
        directions.push_back(wrongWay ? -axisDir : axisDir);
        if (checkDirection) directions.push_back(wrongWay ? axisDir : -axisDir);
    }
    double before[12];
    if (!MassProperties(body, before)) return 0;
    const FRBox box = body.get_box();
    const double size = box.empty() ? 0.0 : box.low().distance(box.high());
    for (const FRUnitVector& direction : directions) {
        MOD_BODY tool;
        bool wrongWay = false;
        if (!buildTool(direction, tool, wrongWay, false)) continue;
        MOD_BODY work = body.copy();
        double after[12];
        if (!ReplacesFeature(work, tool, featureBody, type) || !MassProperties(work, after)) continue;
        if (!SameMass(before, after, size)) continue;
        if (!(std::fabs(after[3] - before[3]) <= kReplacedVolumeShare * std::fabs(before[3]))) continue;
        body = work;
        // The direction the revolve turns, for the caller's description.
        axisDir = direction;
        return 1;
    }
    return 0;
}

