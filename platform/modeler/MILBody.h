// MILBody: the layer's body object, the base of MOD_BODY, holding the one host body reference.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/modeler/MILDefs.h"

class MODENT_LIST;

class MIL_API MILBody {
public:
    MILBody() = default;
    /// Faces of the body in its stable order, replacing the list's content; the count.
    int GetAllFaces(MODENT_LIST& faces) const;
    /// Merges neighbouring faces that lie on one surface (and edges on one curve); the body
    /// becomes the merged one, keeping the attributes of what was merged. 1 on success.
    int RemoveRedundantTopology();

protected:
    explicit MILBody(IBody2* body) : m_body(body) {}
    CComPtr<IBody2> m_body;
};
