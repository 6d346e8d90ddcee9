// The root object of the class library with run-time class information: CRuntimeClass,
// CObject and the DECLARE_/IMPLEMENT_ macros that give a class its record.
#pragma once

#include "platform/classlib/AfxDefs.h"

class CObject;
class CArchive;      // serialisation is never used; the slot exists so overrides compile
class CDumpContext;  // diagnostic dumps likewise

/// Static record describing one class: its name, its size, its base and how to create it.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                        ///< 0xFFFF: no serialisation schema
    CObject* (*m_pfnCreateObject)();       ///< null for classes that cannot be created by record
    const CRuntimeClass* m_pBaseClass;     ///< null only for CObject

    /// A new object of the class, or null when the class has no creation function.
    CObject* CreateObject() const;
    /// TRUE when this class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

/// The class of a name given in code: RUNTIME_CLASS(CDialog).
#define RUNTIME_CLASS(class_name) \
    (const_cast<CRuntimeClass*>(&class_name::class##class_name))

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    /// TRUE when the object's class is pClass or derives from it.
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define DECLARE_DYNAMIC(class_name)                   \
public:                                               \
    static const CRuntimeClass class##class_name;     \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)            \
    const CRuntimeClass class_name::class##class_name = {                                \
        #class_name, static_cast<int>(sizeof(class_name)), wSchema, pfnNew,              \
        &base_class_name::class##base_class_name};                                       \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)              \
    CObject* class_name::CreateObject() { return new class_name; }    \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)
