// FEA_FACE: one node of an atomic form feature's face chains: the face's role, the face of
// the feature's own solid, the corresponding face of the body the feature was found in, and
// the next node. Read through inline accessors; the chain belongs to its feature.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/modeler/MOD_FACE.h"

class AFR_API FEA_FACE {
public:
    FEA_FACE(int kind, const MOD_FACE& solidFace, const MOD_FACE& modelFace)
        : m_kind(kind), m_face(solidFace), m_modFace(modelFace) {}
    FEA_FACE(const FEA_FACE&) = delete;
    FEA_FACE& operator=(const FEA_FACE&) = delete;

    /// The next node; null at the end of the chain.
    FEA_FACE* next() const { return m_next; }
    /// The face of the feature's own solid.
    MOD_FACE face() const { return m_face; }
    /// The face of the body the feature was found in that this face lies on; may be null.
    MOD_FACE GetModFace() const { return m_modFace; }
    /// The role of the face (0 to 11).
    int face_type() const { return m_kind; }

    void set_next(FEA_FACE* next) { m_next = next; }

private:
    int m_kind;
    MOD_FACE m_face;
    MOD_FACE m_modFace;
    FEA_FACE* m_next = nullptr;
};
