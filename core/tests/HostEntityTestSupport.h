// Finding host entities of an open part for tests: the face that holds a point.
#pragma once

#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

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

}  // namespace hostentitytest
