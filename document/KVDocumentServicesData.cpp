// What a document keeps for its services, built and freed with the document.
#include "document/KVDocumentServicesData.h"

#include "document/CDisplayManager.h"
#include "document/CFeatHighLighter.h"
#include "document/CProgressIndicatorInKV.h"
#include "document/KVFaceColorMgr.h"
#include "document/KVPartColorMgr.h"
#include "document/KVUndoState.h"

// The face colour manager is the only one built without the document.
KVDocumentServicesData::KVDocumentServicesData(KVDocument* document)
    : m_pDisplayManager(new CDisplayManager(document)),
      m_pFaceColorMgr(new KVFaceColorMgr),
      m_pPartColorMgr(new KVPartColorMgr(document)),
      m_pFeatureHighLighter(new CFeatHighLighter(document)) {}

KVDocumentServicesData::~KVDocumentServicesData() {
    if (m_pProgressDlg != nullptr) {
        // The window has to go before the object that wraps it is deleted.
        m_pProgressDlg->DestroyWindow();
        delete m_pProgressDlg;
        m_pProgressDlg = nullptr;
    }
    FreeUndoStates();
    delete m_pFeatureHighLighter;
    delete m_pPartColorMgr;
    delete m_pFaceColorMgr;
    delete m_pDisplayManager;
}

// Each state is popped as it is freed, so no dangling pointer stays in the list. The cast is
// needed for KVUndoState's destructor to run. m_nCurrentUndoIndex is not changed here.
void KVDocumentServicesData::FreeUndoStates() {
    while (m_UndoList.num_entry() > 0) delete static_cast<KVUndoState*>(m_UndoList.pop());
}
