// The thin document list.
#include "core/KVThinDocManager.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/KVThinDocument.h"
#include "document/KVDocument.h"

// Keeps the thin documents in one ordered list that owns them: adding hands a document over, while
// removal and the destructor delete it. Lookups walk from the head and compare model document
// pointers. RedrawAll combines this list with the application's journal and current document, and
// the order of adding decides which document it activates last.
IMPLEMENT_DYNAMIC(KVThinDocManager, CObject)

KVThinDocManager::KVThinDocManager() : m_ThinDocuments(10) {}

KVThinDocManager::~KVThinDocManager() {
    while (!m_ThinDocuments.IsEmpty()) delete m_ThinDocuments.RemoveHead();
}

int KVThinDocManager::AddThinDocument(KVThinDocument* thinDocument) {
    if (thinDocument == nullptr) return 0;
    // A document already in the list is not added again, yet the answer is still 1. A second entry
    // would make the destructor delete the same object twice.
    if (m_ThinDocuments.Find(thinDocument) == nullptr) m_ThinDocuments.AddTail(thinDocument);
    return 1;
}

int KVThinDocManager::RemoveThinDocument(KVThinDocument* thinDocument) {
    if (thinDocument == nullptr) return 0;
    POSITION position = m_ThinDocuments.Find(thinDocument);
    if (position == nullptr) return 0;
    // The entry leaves the list before the object is deleted, so the list keeps no dead pointer.
    // After a return of 1 the caller's pointer is invalid.
    m_ThinDocuments.RemoveAt(position);
    delete thinDocument;
    return 1;
}

int KVThinDocManager::IsModelAlreadyExisting(IModelDoc* modelDoc) const {
    KVThinDocument* found = nullptr;
    return FindThinDoc(modelDoc, found);
}

int KVThinDocManager::FindThinDoc(IModelDoc* modelDoc, KVThinDocument*& out) const {
    out = nullptr;
    for (POSITION position = m_ThinDocuments.GetHeadPosition(); position != nullptr;) {
        auto* thinDocument = static_cast<KVThinDocument*>(m_ThinDocuments.GetNext(position));
        if (thinDocument->GetModelDoc() == modelDoc) {
            out = thinDocument;
            return 1;
        }
    }
    return 0;
}

int KVThinDocManager::GetFirstThinDoc(KVThinDocument*& out) const {
    out = m_ThinDocuments.IsEmpty() ? nullptr : static_cast<KVThinDocument*>(m_ThinDocuments.GetHead());
    return out != nullptr ? 1 : 0;
}

int KVThinDocManager::RedrawAll() {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // Without an application or a journal the status falls back to 1, so both blocks that test for
    // 0 are skipped and the null journal is not dereferenced.
    const int runStatus = journal != nullptr ? journal->GetMacroRunStatus() : 1;
    if (runStatus == 0) {
        CString open(L"'Korvath Block Activate Part");
        journal->RecordLine(open, nullptr);
        CString condition(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN");
        journal->RecordLine(condition, nullptr);
    }

    for (POSITION position = m_ThinDocuments.GetHeadPosition(); position != nullptr;)
        static_cast<KVThinDocument*>(m_ThinDocuments.GetNext(position))->Redraw();

    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document != nullptr) {
        KVThinDocument* ofPart = nullptr;
        if (FindThinDoc(document->GetOriginalModelDoc(), ofPart)) ofPart->ActivateDocument(host);
    }
    // A current document whose model document is null suppresses the activation of the tail;
    // having no current document does not.
    const bool workingDocumentGone = document != nullptr && document->GetModelDoc() == nullptr;
    if (!workingDocumentGone && !m_ThinDocuments.IsEmpty())
        static_cast<KVThinDocument*>(m_ThinDocuments.GetTail())->ActivateDocument(host);

    if (runStatus == 0) {
        CString close(L"#END IF");
        journal->RecordLine(close, nullptr);
        CString done(L"'Korvath Block Activate Doc");
        journal->RecordLine(done, nullptr);
    }
    return 1;
}
