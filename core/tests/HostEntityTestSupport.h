// Finding host entities of an open part for tests: the face that holds a point; making a
// hole-wizard hole at a point of a face.
#pragma once

#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <array>

namespace hostentitytest {

/// The face of the part's body that holds the point strictly inside (not on an edge); null
/// when there is none.
inline CComPtr<IFace2> FaceAt(IModelDoc* document, const FRPosition& point) {
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    if (!part || FAILED(part->GetBody(&body)) || !body) return nullptr;
    MODENT_LIST faces;
    MOD_BODY(body.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.notNULL() && face.isOnFace(point, 1) == 1) return CComPtr<IFace2>(face.data());
    }
    return nullptr;
}

/// A hole-wizard hole of the generic type (hostapi::kHole...) and fastener type (-1: the
/// family's default) placed where point lies on a face (selected by it), with the fourteen
/// values of the hole-wizard call; null when the host made none.
inline CComPtr<IFeature> HoleWizardHoleAt(IModelDoc* document, const FRPosition& point, LONG generic, LONG fastener,
                                          const wchar_t* size, SHORT end, const std::array<double, 14>& v) {
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComPtr<IFeatureManager> manager;
    if (document == nullptr ||
        document->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), point.x(), point.y(), point.z(), VARIANT_FALSE, 0,
                             &selected) != S_OK ||
        selected == VARIANT_FALSE || document->GetFeatureManager(&manager) != S_OK || !manager)
        return nullptr;
    CComPtr<IFeature> hole;
    manager->HoleWizard(generic, 1, fastener, CComBSTR(size), end, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                        v[8], v[9], v[10], v[11], v[12], v[13], &hole);
    return hole;
}

}  // namespace hostentitytest
