// Recognised extrudes and revolves as a recognition leaves them in the document's list, built on
// temporary host bodies, for tests of what is done with recognised features afterwards.
#pragma once

#include "document/KVDocument.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModeler.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

namespace testsupport {

/// The first planar face of the body whose normal is the direction; null when none is.
inline MOD_FACE FaceFacing(const MOD_BODY& body, const FRUnitVector& direction) {
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i)
        if ((MOD_FACE(faces[i]).planar_normal() % direction) > 1.0 - 1e-9) return MOD_FACE(faces[i]);
    return {};
}

/// An interactive feature of the type holding an extrude description of the box between the
/// corners, filed in the document's list and its interactive results. The profile is the
/// face whose normal is startNormal, the end face the one opposite; depth the box's extent
/// along it.
inline CInteractiveFeature* AddRecognisedExtrude(KVDocument& document, IModeler& modeler, int type,
                                                 const FRPosition& low, const FRPosition& high,
                                                 const FRUnitVector& startNormal) {
    CComPtr<IBody2> box;
    modeler.CreateBox(low.x(), low.y(), low.z(), high.x(), high.y(), high.z(), &box);
    const MOD_BODY solid(box.p);
    auto* feature = new CInteractiveFeature(document.GetInteractiveFeatureManager());
    feature->SetType(type);
    feature->SetBossFlag(type == KVFeatureBossExtrude ? 1 : 0);
    feature->SetFeatureSolid(solid);
    CIfrFaceExtrudeFeature* description = nullptr;
    if (type == KVFeatureBossExtrude) description = new CIfrBossExtrudeFeature;
    else description = new CIfrCutExtrudeFeature;
    description->SetProfileFace(FaceFacing(solid, startNormal));
    description->SetEndFace(FaceFacing(solid, -startNormal));
    description->SetExtrudeDepth(std::fabs((high - low) % FRVector(startNormal)));
    feature->GetFeatureList().AddTail(description);
    document.GetFeatureList().AddTail(feature);
    document.GetInteractiveFeatureManager()->Add(feature);
    return feature;
}

/// A revolved boss about the vertical axis through (x, y): a cylinder of the radius from
/// bottom to bottom + height; its profile in the half-plane towards +x (towards +y with
/// alongY). The axis points up from the bottom (axisSense 1) or down from the top (-1).
inline CInteractiveFeature* AddRecognisedBossRevolve(KVDocument& document, IModeler& modeler, double x, double y,
                                                     double bottom, double height, double radius, bool alongY,
                                                     double angle, double axisSense) {
    constexpr double kThin = 0.001;
    CComPtr<IBody2> cylinder;
    modeler.CreateCylinder(x, y, bottom, 0, 0, 1, radius, height, &cylinder);
    CComPtr<IBody2> slab;
    if (alongY) modeler.CreateBox(x - kThin, y, bottom, x, y + radius, bottom + height, &slab);
    else modeler.CreateBox(x, y - kThin, bottom, x + radius, y, bottom + height, &slab);
    const MOD_FACE profile = FaceFacing(MOD_BODY(slab.p), alongY ? FRUnitVector(1, 0, 0) : FRUnitVector(0, 1, 0));
    const FRPosition point(x, y, axisSense > 0 ? bottom : bottom + height);
    auto* feature = new CInteractiveFeature(document.GetInteractiveFeatureManager());
    feature->SetType(KVFeatureBossRevolve);
    feature->SetBossFlag(1);
    feature->SetFeatureSolid(MOD_BODY(cylinder.p));
    feature->GetFeatureList().AddTail(new CIfrBossRevolveFeature(MOD_BODY(cylinder.p), profile, MOD_BODY(),
                                                                 FRUnitVector(0, 0, axisSense), angle, point));
    document.GetFeatureList().AddTail(feature);
    document.GetInteractiveFeatureManager()->Add(feature);
    return feature;
}

}  // namespace testsupport
