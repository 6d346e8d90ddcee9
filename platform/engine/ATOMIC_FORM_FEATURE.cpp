// ATOMIC_FORM_FEATURE: the record and its face chains.
#include "platform/engine/ATOMIC_FORM_FEATURE.h"

// Keeps the record of one feature and owns four linked lists of FEA_FACE nodes: the two ends, the
// created faces and the shared faces. The setters build fresh nodes from plain Faces descriptions
// and free the old ones, and the destructor frees what is left. Node pointers handed out by the
// getters therefore last only until the matching setter runs or the record ends.
ATOMIC_FORM_FEATURE::ATOMIC_FORM_FEATURE(int id, FEA_TYPE type, int subType, VOLUME_TYPE volumeType,
                                         const MOD_BODY& solid)
    : m_id(id), m_type(type), m_subType(subType), m_volumeType(volumeType), m_solid(solid) {}

ATOMIC_FORM_FEATURE::~ATOMIC_FORM_FEATURE() {
    Free(m_firstEnd);
    Free(m_secondEnd);
    Free(m_created);
    Free(m_shared);
}

void ATOMIC_FORM_FEATURE::set_break_chain(int id, int apexCone) {
    m_breakChainId = id;
    m_apexCone = apexCone;
}

void ATOMIC_FORM_FEATURE::set_sweep(int swept, double angle) {
    m_swept = swept;
    m_sweepAngle = angle;
}

void ATOMIC_FORM_FEATURE::set_end_faces(const Faces* first, const Faces* second) {
    // Free gets the pointer by value and can't clear the member, so both members must be given a
    // new value or null afterwards.
    Free(m_firstEnd);
    Free(m_secondEnd);
    m_firstEnd = first != nullptr ? new FEA_FACE(first->kind, first->solidFace, first->modelFace) : nullptr;
    m_secondEnd = second != nullptr ? new FEA_FACE(second->kind, second->solidFace, second->modelFace) : nullptr;
}

void ATOMIC_FORM_FEATURE::set_face_chains(const std::vector<Faces>& created, const std::vector<Faces>& shared) {
    Free(m_created);
    Free(m_shared);
    m_created = Chain(created);
    m_createdCount = static_cast<int>(created.size());
    m_shared = Chain(shared);
    m_sharedCount = static_cast<int>(shared.size());
}

FEA_FACE* ATOMIC_FORM_FEATURE::Chain(const std::vector<Faces>& faces) {
    FEA_FACE* head = nullptr;
    FEA_FACE* tail = nullptr;
    for (const Faces& face : faces) {
        auto* node = new FEA_FACE(face.kind, face.solidFace, face.modelFace);
        // Appending at the tail keeps the order of the vector; an empty vector gives a null head.
        if (tail != nullptr) tail->set_next(node);
        else head = node;
        tail = node;
    }
    return head;
}

void ATOMIC_FORM_FEATURE::Free(FEA_FACE* chain) {
    while (chain != nullptr) {
        // The next pointer must be read before the delete, as the node can't be read after it.
        FEA_FACE* next = chain->next();
        delete chain;
        chain = next;
    }
}
