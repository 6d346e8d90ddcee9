// Counting the solid bodies of the document's part.
#include "recognition/combination/CMultiBodyMgr.h"

#include "document/KVDocument.h"
#include "platform/host/IPartDoc.h"

CMultiBodyMgr::CMultiBodyMgr(KVDocument* document) : m_pDocument(document) {}

CMultiBodyMgr::~CMultiBodyMgr() = default;

int CMultiBodyMgr::GetNumSolidBodies() {
    IModelDoc* modelDoc = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    CComQIPtr<IPartDoc> part(modelDoc);
    LONG count = 0;
    if (!part || FAILED(part->GetBodyCount(&count))) return 0;
    return static_cast<int>(count);
}
