// The application object and the host's part documents: the current document of a command,
// the thin documents of the parts the host shows, the recognition command and its end,
// recognition when a part is opened, and the host notifications.
#include "core/CKVFeatureControls.h"
#include "core/CKVOption.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "core/KVModelessDlg.h"
#include "core/KVOptionsDlg.h"
#include "core/KVThinDocManager.h"
#include "core/KVThinDocument.h"
#include "core/KVToolBars.h"
#include "core/KorvaxFuncEntryPoints.h"
#include "document/KVDocument.h"
#include "modeler/HostToggles.h"
#include "platform/classlib/CException.h"
#include "platform/classlib/CWinApp.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModeler.h"
#include "platform/modeler/MILSetup.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "verification/KVFeatureCopier.h"

#include <new>

namespace {

// Read through the pointer each time UserPreferences runs: nonzero opens CKVOption, zero opens
// KVOptionsDlg.
int* g_pOldOptionsPage = RegisterDebugVariable(L"KV_OLD_OPTIONS_PAGE");

/// The host's toggle preference that the recognition command switches off while it runs.
constexpr unsigned kRecognitionToggle = 97;

/// The active document's type; 0 (none) when the host does not tell.
LONG TypeOf(IModelDoc* document) {
    LONG type = hostapi::kDocumentNone;
    // A null document and a failed query both end as kDocumentNone, so callers can compare the
    // result with kDocumentPart without a null test of their own.
    if (document == nullptr || FAILED(document->GetType(&type))) return hostapi::kDocumentNone;
    return type;
}

} // namespace

// The caller owns the returned reference. Callers here take it with CComPtr::Attach; a plain
// assignment would add a second reference and leak the first.
IModelDoc* GetHostActiveDoc(IZanthec* host) {
    if (host == nullptr) return nullptr;
    IModelDoc* document = nullptr;
    if (FAILED(host->GetActiveDocument(&document))) {
        // A failed call may still have filled the pointer, so the reference is given back and a
        // null result never leaves one behind.
        if (document != nullptr) document->Release();
        return nullptr;
    }
    return document;
}

KVDocument* GetActiveKVDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

int IsModelessDialogOpen() { return HasActiveModelessDlg(); }

ui_GraphicsView* GetActiveGraphicsView() {
    KVDocument* document = GetActiveKVDocument();
    return document != nullptr ? document->GetGraphicsView() : nullptr;
}

KVFaceColorMgr* GetActiveFaceColorManager() {
    KVDocument* document = GetActiveKVDocument();
    return document != nullptr ? document->GetFaceColorManager() : nullptr;
}

CIAFeat* GetActiveIAFeatDlg() {
    KVDocument* document = GetActiveKVDocument();
    return document != nullptr ? document->GetIAFeatDlg() : nullptr;
}

CPFTreeDialog* GetActivePFTreeObject() {
    KVDocument* document = GetActiveKVDocument();
    CPFTreeMgr* tree = nullptr;
    // The manager comes back through the reference parameter, so both a zero result and an
    // untouched null pointer count as having no tree.
    if (document == nullptr || document->GetParallelFeatureTreeMgr(tree) == 0 || tree == nullptr) return nullptr;
    return tree->GetTreeDialog();
}

CWnd* GetActivePFTreeWindow() { return GetActivePFTreeObject(); }

// ---- the current document ------------------------------------------------------------------------

KVDocument* KVAPP::createDoc() {
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(m_pZanthec));
    // Leaving here, before removeDoc, keeps an existing current document when the host has no
    // active one.
    if (!active) return nullptr;
    // At most one document exists: one left by an earlier command goes with its host references.
    removeDoc();
    m_pCurrentDocument = new KVDocument(active);
    return m_pCurrentDocument;
}

int KVAPP::removeDoc() {
    KVDocument* document = m_pCurrentDocument;
    // The member is cleared before the delete, so code reached from the destructor through
    // GetActiveKVDocument finds no document instead of a half-destroyed one. With no document the
    // delete does nothing.
    m_pCurrentDocument = nullptr;
    delete document;
    return 1;
}

KVDocument* KVAPP::GetCurrentActiveDocument() const { return m_pCurrentDocument; }

// Only records the state. The document stays until PostExtractFeatures sees the 2 and removes it.
int KVAPP::SetRecognitionOver() {
    m_nRecognitionState = 2;
    return 1;
}

// ---- the recognition command -----------------------------------------------------------------------

int KVAPP::ExtractFeatures() {
    if (m_pJournalManager != nullptr && m_pJournalManager->GetMacroRunStatus() == 1)
        m_pJournalManager->SetMacroPlaybackStatus();

    KVDocument* document = createDoc();
    if (document == nullptr) return 0;
    if (document->IsZQDocumentViewOnly() == 1) {
        removeDoc();
        return 0;
    }
    KVDocument::m_IsApiCall = 0;

    if (m_pJournalManager != nullptr) m_pJournalManager->BlockKvCommand();
    // The result is kept and tested only after the unblocking, so a refused body does not leave
    // commands blocked.
    const int ready = document->InitBody();
    if (m_pJournalManager != nullptr) m_pJournalManager->UnBlockKvCommand();

    short toggle = 0;
    const bool toggleRead = SUCCEEDED(GetAppToggle(kRecognitionToggle, toggle));
    if (toggleRead && toggle == 1) SetAppToggle(kRecognitionToggle, 0);
    // SetAppToggle above gets a literal 0, so toggle still holds the value read: a host value of 1
    // goes to 0 for the run and back to 1 here. When the read failed there is nothing known to
    // restore, and the host's toggle is left alone. Both exits below must call this.
    auto restoreToggle = [&] {
        if (toggleRead) SetAppToggle(kRecognitionToggle, toggle);
    };

    document->ClearUndoList();
    if (ready == 0) {
        if (m_pFeatureCopier != nullptr) m_pFeatureCopier->Clear();
        restoreToggle();
        removeDoc();
        return 0;
    }

    // Must come before RecognizeFeatures: SetRecognitionOver moves the state to 2, and setting 1
    // afterwards would make PostExtractFeatures keep the finished document.
    m_nRecognitionState = 1;
    document->RecognizeFeatures();
    // May delete the document, so the local pointer must not be used after this call. If the state
    // is still 1, the call changes nothing and the document lives on after the command returns.
    PostExtractFeatures();
    restoreToggle();
    return 1;
}

int KVAPP::PostExtractFeatures() {
    // The result is 1 whether or not anything was ended, so callers cannot tell the cases apart. A
    // repeated call stops at the null document, although the state is still 2.
    if (m_pCurrentDocument == nullptr || m_nRecognitionState != 2 || m_nBodyDiffStatus != 1) return 1;
    if (m_pJournalManager != nullptr) m_pJournalManager->ResetMacroPlaybackStatus();
    // These flags belong to the document, so they have to be read before removeDoc.
    if (m_pCurrentDocument->m_bFreshPartCreated == 1 && m_pCurrentDocument->m_bRestoreOnClose == 1 &&
        m_pThinDocManager != nullptr)
        m_pThinDocManager->RedrawAll();
    removeDoc();
    return 1;
}

int KVAPP::ExtractFeaturesOnOpenPart(bool gate, bool recognise) {
    // The option and the prompt control are updated even when recognise is false; only the
    // recognition itself is skipped.
    m_bExtractFeaturesOnOpenPart = recognise ? 1 : 0;
    CKVFeatureControls::GetInstance()->SetPromptFileOpen(recognise ? 1 : 0);
    if (!recognise) return 1;
    try {
        if (m_bPerformImportedNodeValidation == 1) {
            KVDocument* document = createDoc();
            if (document == nullptr) return 0;
            // The gate counts only while the imported-node check is on. The document made for the
            // check is removed on this path too.
            if (!gate) {
                removeDoc();
                return 0;
            }
            // The count is copied out because the document, and its body manager with it, goes on
            // the next line.
            const int solidBodies = document->GetMultiBodyMgr()->GetNumSolidBodies();
            removeDoc();
            // One solid body passes without a copier; two or more need a copier whose IsNULL is
            // not 1, otherwise recognition is refused with 0.
            if (solidBodies > 1 && (m_pFeatureCopier == nullptr || m_pFeatureCopier->IsNULL() == 1)) return 0;
        }
        m_bOnOpenRecognition = 1;
        UI_OnExtractFeatures();
        m_bOnOpenRecognition = 0;
    } catch (...) {
        // The flag must drop on failure as well. Since every exception from the check or the
        // recognition ends here, the calling notification shows no message box for them.
        m_bOnOpenRecognition = 0;
        return 0;
    }
    return 1;
}

// ---- following the host's documents -------------------------------------------------------------------

void KVAPP::initLoadActiveDoc() {
    // Runs at every notification, ahead of the one-time test, because the toolbar and thin
    // documents must follow each change of active document.
    CheckNCreateThinDocuments();
    InitializeEditFeatNotify();
    if (m_bPartInitDone) return;

    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(m_pZanthec));
    if (!active) return;
    const LONG type = TypeOf(active);
    try {
        // Building a document registers the host attribute definitions once for the process.
        delete new KVDocument(active);
    } catch (std::bad_alloc&) {
        // The done flag stays 0, so a later notification tries the initialisation again.
        return;
    }
    active.Release();
    // With another document type active the flag also stays 0, and the steps above repeat until a
    // part is active.
    if (type == hostapi::kDocumentPart) {
        OneTimeInitOnPartPresent();
        m_bPartInitDone = 1;
    }
}

void KVAPP::CheckNCreateThinDocuments() {
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(m_pZanthec));
    if (active && TypeOf(active) == hostapi::kDocumentPart) {
        // The same part can be active at many notifications; this lookup keeps it from getting a
        // second thin document.
        if (m_pThinDocManager != nullptr && m_pThinDocManager->IsModelAlreadyExisting(active) == 0)
            m_pThinDocManager->AddThinDocument(new KVThinDocument(active));
        ShowKVToolbar();
    } else {
        HideKVToolbar();
    }
}

int KVAPP::OneTimeInitOnPartPresent() {
    if (!m_pZanthec) return 1;
    CComPtr<IModeler> modeler;
    if (SUCCEEDED(m_pZanthec->GetModeler(&modeler)) && modeler) {
        MIL_MODELER layer;
        layer.init(modeler);
    }
    return 1;
}

void KVAPP::InitializeEditFeatNotify() {}

void KVAPP::ShowKVToolbar() {
    if (m_pToolBar != nullptr) m_pToolBar->Show();
}

void KVAPP::HideKVToolbar() {
    if (m_pToolBar != nullptr) m_pToolBar->Hide();
}

int KVAPP::UserPreferences() {
    // Stays in scope until the return, so it covers the construction and the modal run of either
    // dialog.
    CResourceSwitch productResources;
    if (*g_pOldOptionsPage != 0) {
        CComPtr<IModelDoc> active;
        active.Attach(GetHostActiveDoc(m_pZanthec));
        CKVOption dialog(active, nullptr);
        dialog.DoModal();
    } else {
        KVOptionsDlg dialog;
        dialog.DoModal();
    }
    return 1;
}

// ---- host notifications ---------------------------------------------------------------------------------

void KVAPP::OnFileNewNotify() {
    try {
        initLoadActiveDoc();
    } catch (CException&) {
        AfxMessageBox(L"OnFileNew Failed", MB_OK);
    }
}

void KVAPP::OnFileOpenNotify2(bool gate, bool recognise) {
    try {
        // Comes first so that, for the first part opened, the modeler layer is set up before
        // recognition starts.
        initLoadActiveDoc();
        ExtractFeaturesOnOpenPart(gate, recognise);
    } catch (CException&) {
        AfxMessageBox(L"OnFileOpen Failed", MB_OK);
    }
}

void KVAPP::OnNonNativeFileOpenNotify(bool gate, bool recognise) {
    try {
        initLoadActiveDoc();
        ExtractFeaturesOnOpenPart(gate, recognise);
    } catch (CException&) {
        AfxMessageBox(L"OnFileOpen Failed", MB_OK);
    }
}

void KVAPP::OnActiveDocChange() {
    try {
        initLoadActiveDoc();
    } catch (CException&) {
        AfxMessageBox(L"OnActiveDocChangeNotify Failed", MB_OK);
    }
}

void KVAPP::OnFileClosePreNotify(KVThinDocument* thinDocument) {
    try {
        if (m_pThinDocManager != nullptr) m_pThinDocManager->RemoveThinDocument(thinDocument);
    } catch (CException&) {
        AfxMessageBox(L"OnFileClosePreNotify Failed", MB_OK);
    }
}

void KVAPP::OnAppExitNotify() {
    try {
        terminateApp();
        // Requires an object made with new, and no member may be touched afterwards; the next line
        // writes only a global. A CException from terminateApp skips both lines, leaving the
        // object and the global in place.
        delete this;
        g_pKVApp = nullptr;
    } catch (CException&) {
        AfxMessageBox(L"OnAppExit Failed", MB_OK);
    }
}
