// MILFace: the layer's face object, the base of MOD_FACE, holding the one host face
// reference, with the queries that answer a MILReturn.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IFace2.h"
#include "platform/modeler/MILDefs.h"

class MODENT_LIST;
class MOD_LOOP;

class MIL_API MILFace {
public:
    MILFace() = default;

    /// Verdict 1 when p lies on the face: inside or on its boundary, or with strict 1 only
    /// inside. Points farther than FR_KERN_RESABS from the face are not on it.
    MILReturn IsOnFace(const FRPosition& p, int strict) const;
    /// A point strictly inside the face.
    MILReturn GetPointOnFace() const;
    /// The point of the face (boundary included) nearest p.
    MILReturn GetClosestPointOn(const FRPosition& p) const;
    /// A point c on the axis of a cylinder or cone face and the axis direction; verdict 0 for
    /// a face of another kind.
    MILReturn GetSimplifiedConeParams(FRPosition& c, FRUnitVector& axis) const;
    /// The faces that share an edge with this one (added to edgeNeighbours without
    /// duplicates); optionally those that touch it only at a vertex, and those that meet it
    /// along a smooth edge. The number of edge neighbours.
    int GetAdjFaces(MODENT_LIST& edgeNeighbours, MODENT_LIST* vertexNeighbours = nullptr,
                    MODENT_LIST* smoothNeighbours = nullptr) const;
    /// The outer loop when it has at least one edge of non-zero length; else the first such
    /// loop; null when none.
    MOD_LOOP GetFirstNDGExtLoop() const;

protected:
    explicit MILFace(IFace2* face) : m_face(face) {}
    CComPtr<IFace2> m_face;
};
