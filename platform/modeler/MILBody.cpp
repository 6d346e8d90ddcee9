// MILBody: the queries of the layer's body object.
#include "platform/modeler/MILBody.h"

#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/detail/BodyOps.h"
#include "platform/modeler/detail/HostBridge.h"

// Queries and merging both work on the one held host body, and a missing body or failed host call
// answers 0, with the face list already emptied in GetAllFaces.
int MILBody::GetAllFaces(MODENT_LIST& faces) const {
    faces.clear();
    if (!m_body) return 0;
    VARIANT array;
    VariantInit(&array);
    if (FAILED(m_body->GetFaces(&array))) return 0;
    for (const auto& face : mil::detail::TakeArray<IFace2>(array)) faces.push(face.p);
    return faces.num_ents();
}

int MILBody::RemoveRedundantTopology() {
    if (!m_body) return 0;
    CComPtr<IBody2> merged = mil::detail::MergeRedundantTopology(m_body);
    if (!merged) return 0;
    // The member changes only after the merge has succeeded, so a failure keeps the old body.
    m_body = merged;
    return 1;
}
