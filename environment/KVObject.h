// KVObject: the product's base class. Recognised features, sketch entities and recognition
// managers derive from it and extend its virtual operations after iCreate.
#pragma once

#include "environment/KVSHARUExport.h"
#include "platform/classlib/CObject.h"

class KVSHARU_API KVObject : public CObject {
    DECLARE_DYNAMIC(KVObject)
public:
    KVObject();
    ~KVObject() override;
    void Serialize(CArchive& ar) override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    /// The owner is not owned: it is never freed through this object.
    void SetOwner(KVObject* owner);
    KVObject* GetOwner() const;

protected:
    virtual void iCreate();

private:
    KVObject* m_pOwner = nullptr;
};
