// KVSelectedObject: the record of one picked or derived entity.
#include "document/KVSelectedObject.h"

#include "core/CResourceSwitch.h"
#include "platform/host/ILoop2.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"

namespace {

constexpr UINT kEdgeNameId = 26005;
constexpr UINT kFaceNameId = 26006;
constexpr UINT kLoopNameId = 26007;

/// Thrown when a record would stand for no entity.
constexpr int kNoEntity = 1;

}  // namespace

IMPLEMENT_DYNAMIC(KVSelectedObject, CObject)

KVSelectedObject::KVSelectedObject(IDispatch* entity, int type, int number, int active)
    : m_pEntity(entity), m_nType(type), m_bActive(active), m_nNumber(number) {
    if (entity == nullptr) throw kNoEntity;
    if (type == KVSelectionLoop) {
        // The face and edge are kept because RemapLoopRecord looks them up on a new body and
        // derives the loop from them again.
        const MOD_LOOP loop(static_cast<IUnknown*>(entity));
        m_LoopFace = loop.face();
        m_LoopEdge = loop.start().edge();
    }
}

KVSelectedObject::~KVSelectedObject() = default;

int KVSelectedObject::ToggleActive() {
    // Only the exact value 1 counts as on here, so any other value that SetActive stored switches
    // to 1.
    m_bActive = m_bActive == 1 ? 0 : 1;
    return m_bActive;
}

int KVSelectedObject::SetActive(int active) {
    m_bActive = active;
    return 1;
}

int KVSelectedObject::SetProcessed(int processed) {
    m_bProcessed = processed;
    return 1;
}

int KVSelectedObject::GetType(int& type) const {
    type = m_nType;
    return 1;
}

// Type, number, flags and links stay as they were. So do a loop record's m_LoopFace and
// m_LoopEdge, which RemapLoopRecord updates itself.
int KVSelectedObject::SetEntity(IDispatch* entity) {
    m_pEntity = entity;
    return 1;
}

int KVSelectedObject::GetTypeName(CString& name) const {
    UINT id = 0;
    switch (m_nType) {
    case KVSelectionEdge: id = kEdgeNameId; break;
    // Picked faces and up-to faces share one display name, although they are numbered separately.
    case KVSelectionFace:
    case KVSelectionUpToFace: id = kFaceNameId; break;
    case KVSelectionLoop: id = kLoopNameId; break;
    default: return 0;
    }
    CResourceSwitch resources;
    name.LoadString(id);
    return 1;
}
