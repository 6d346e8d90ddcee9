// Run-time class records and the CObject defaults.
#include "platform/classlib/CObject.h"

// Answers run-time type questions by following a chain of static class records, each pointing to
// its base class's record, and gives the virtual CObject hooks empty defaults. The chain ends at
// this record, whose base pointer is null.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (pBaseClass == nullptr) return FALSE;
    for (const CRuntimeClass* current = this; current != nullptr; current = current->m_pBaseClass) {
        if (current == pBaseClass) return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    // GetRuntimeClass is virtual, so the walk starts at the most derived class that declares a
    // record, not at CObject.
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
