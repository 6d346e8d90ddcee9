// The product's base object: run-time class record and the empty defaults.
#include "environment/KVObject.h"

IMPLEMENT_DYNAMIC(KVObject, CObject)

KVObject::KVObject() = default;

KVObject::~KVObject() = default;

void KVObject::Serialize(CArchive&) {}

void KVObject::AssertValid() const {}

void KVObject::Dump(CDumpContext&) const {}

void KVObject::SetOwner(KVObject* owner) { m_pOwner = owner; }

KVObject* KVObject::GetOwner() const { return m_pOwner; }

void KVObject::iCreate() {}
