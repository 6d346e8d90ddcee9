// A thin document and its part-event sink.
#include "core/KVThinDocument.h"

#include "core/zqxThinPartEvents.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"

IMPLEMENT_DYNAMIC(KVThinDocument, CObject)

KVThinDocument::KVThinDocument() = default;

KVThinDocument::KVThinDocument(IModelDoc* modelDoc) : m_pModelDoc(modelDoc) {
    if (m_pModelDoc == nullptr) return;
    m_pModelDoc->AddRef();
    if (FAILED(m_pModelDoc->GetTitle(&m_bstrName))) {
        SysFreeString(m_bstrName);
        m_bstrName = nullptr;
    }
    m_pThinPartEvents = new zqxThinPartEvents(this);
    m_pThinPartEvents->Connect(m_pModelDoc);
}

KVThinDocument::~KVThinDocument() {
    SysFreeString(m_bstrName);
    m_bstrName = nullptr;
    if (m_pThinPartEvents != nullptr) {
        // The sink may be the caller: the close event deletes its own thin document. It goes
        // once that event call has returned.
        m_pThinPartEvents->ForgetThinDocument();
        m_pThinPartEvents->Destroy();
        m_pThinPartEvents = nullptr;
    }
    if (m_pModelDoc != nullptr) m_pModelDoc->Release();
    m_pModelDoc = nullptr;
}

int KVThinDocument::Redraw() {
    if (m_pModelDoc != nullptr) m_pModelDoc->GraphicsRedraw();
    return 1;
}

int KVThinDocument::ActivateDocument(IZanthec* host) {
    if (host == nullptr) return 0;
    CComPtr<IModelDoc> activated;
    if (FAILED(host->ActivateDocument(m_bstrName, &activated))) return 0;
    return activated && activated.p == m_pModelDoc ? 1 : 0;
}
