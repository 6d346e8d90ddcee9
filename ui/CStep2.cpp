// CStep2: the result dialog's layout, its placement, and the terminate stage it leads to.
#include "ui/CStep2.h"

#include "core/DialogPlacement.h"
#include "core/SettingOperations.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/CResourceSwitch.h"
#include "environment/KVHelpSystem.h"
#include "features/KVFeature.h"
#include "geometry/AFR_Lin_List.h"
#include "document/KVDocument.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

CString Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

// The automatic count starts from the manager's totals, engine features less put-back ones plus
// hole chains, and the feature list then corrects it for features made of several atoms. With
// totals 10, 3 and 1 the start is 8; one listed feature of four atoms brings it to 5. Interactive
// features are counted from the list alone. A null document, or one without a manager, leaves the
// totals at zero.
CString CStep2::SummaryText(KVDocument* document) {
    CResourceSwitch resources;
    const CString features = Text(25125);
    const CString interactiveHeading = Text(25126);
    const CString interactive = Text(25127);
    const CString ribs = Text(26040);
    CAutomaticRecogMgr* automatic = document != nullptr ? document->m_pAutomaticRecogMgr : nullptr;
    int recognised = 0, applied = 0, chains = 0, ribCount = 0, blends = 0;
    if (automatic != nullptr) {
        recognised = automatic->m_nTotalEngineFeatures;
        applied = automatic->m_nTotalPutBack;
        chains = automatic->m_nTotalGenHoleChains;
        ribCount = automatic->m_nTotalRibs;
        blends = automatic->m_nTotalChamFils;
    }
    // A feature made of several atomic features counts once.
    int count = recognised - applied + chains;
    int interactiveCount = 0;
    if (document != nullptr) {
        CObList& list = document->GetFeatureList();
        for (POSITION at = list.GetTailPosition(); at != nullptr;) {
            auto* feature = dynamic_cast<KVFeature*>(list.GetPrev(at));
            // The cast gives null for a list entry that is not a KVFeature, and pass separators
            // only mark places in the list, so neither may reach the counts.
            if (feature == nullptr || feature->m_iStageTag == KVStagePassSeparator) continue;
            if (feature->m_bInteractivePass == 1) {
                // Interactive features have their own line in the summary; leaving the loop step
                // here keeps their atoms from lowering the automatic count.
                ++interactiveCount;
                continue;
            }
            if (feature->HasAtomicFeatureList() != 0) {
                AFR_Lin_List atoms;
                feature->GetAtomicFeatureList(atoms);
                // The atoms are already in the total one by one, so the feature takes them all out
                // and puts itself back once: three atoms change the count by -2.
                count += 1 - atoms.num_entry();
            }
        }
    }
    CString text;
    // Chamfers and fillets have no line of their own in the text. They matter only here: with two
    // blends and nothing else, the summary shows its zero counts instead of the "nothing
    // recognised" text.
    if (count == 0 && ribCount == 0 && blends == 0 && interactiveCount == 0) {
        text.Format(L"%s\n", static_cast<const wchar_t*>(Text(25101)));
    } else {
        // The casts are needed because Format takes variable arguments and its %s expects a plain
        // character pointer, not a CString object.
        text.Format(L"%d %s\n\n%d %s\n\n%s\n\n%s\n\n%d %s", count, static_cast<const wchar_t*>(features), ribCount,
                    static_cast<const wchar_t*>(ribs), L"", static_cast<const wchar_t*>(interactiveHeading),
                    interactiveCount, static_cast<const wchar_t*>(interactive));
    }
    return text;
}

IMPLEMENT_DYNAMIC(CStep2, KVModelessDlg)

BEGIN_MESSAGE_MAP(CStep2, KVModelessDlg)
    ON_WM_MOVE()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CStep2::OnHelpButton)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

void CStep2::OnHelpButton() {
    if (KVHelpSystem* help = KVHelpSystem::Instance()) help->ShowHelp(kHelpTopic, 1);
}

BOOL CStep2::OnHelpInfo(HELPINFO*) {
    OnHelpButton();
    return TRUE;
}

CRect CStep2::m_rcSavedPosition(0, 0, 0, 0);

void CStep2::RegisterTemplate() {
    // Every constructor call comes through here, so a layout already registered under this number
    // is kept and the rest is skipped.
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Recognised Features";
    layout.rect = {0, 0, 300, 120};
    layout.items = {Placed(classlib::Label(IDC_SUMMARY, L""), {10, 10, 290, 70}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {120, 80, 200, 105}),
                    Placed(classlib::PushButton(IDCANCEL, L"Close"), {210, 80, 290, 105}),
                    Placed(classlib::PushButton(IDC_HELP_BUTTON, L"Help"), {30, 80, 110, 105})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

CStep2::CStep2(KVDocument* document) : KVModelessDlg(IDD, nullptr), m_pDocument(document) { RegisterTemplate(); }

CStep2::~CStep2() {
    // The document deletes its dialog: the window goes without touching the document.
    m_pDocument = nullptr;
    // The qualified call goes straight to the base and passes by CStep2::DestroyWindow, which
    // would end the display stage.
    if (m_hWnd != nullptr) KVModelessDlg::DestroyWindow();
}

int CStep2::CreateModeless() {
    if (!Create(IDD, nullptr)) return 0;
    ShowWindow(SW_SHOW);
    return 1;
}

BOOL CStep2::OnInitDialog() {
    if (CWnd* summary = GetDlgItem(IDC_SUMMARY)) summary->SetWindowText(SummaryText(m_pDocument));
    KVModelessDlg::OnInitDialog();
    PlaceDialogAtSavedPosition(*this, m_rcSavedPosition, m_bIgnoreNextMove);
    return TRUE;
}

void CStep2::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    KeepDialogPosition(m_rcSavedPosition, m_bIgnoreNextMove, x, y, L"uiCStep2_c");
}

INT_PTR CStep2::DoModal() {
    // The flag holds just for the length of the modal loop. OnOK, OnCancel, OnClose and
    // DestroyWindow read it to leave the document alone, so it must be set before the base call
    // and cleared after it.
    m_bModalRun = 1;
    const INT_PTR result = KVModelessDlg::DoModal();
    m_bModalRun = 0;
    return result;
}

BOOL CStep2::DestroyWindow() {
    // The stage is ended while the window still exists. The handle test keeps a second call, made
    // once the window is gone, from ending the stage again.
    if (m_bModalRun == 0 && m_pDocument != nullptr && m_hWnd != nullptr) m_pDocument->PostProcessDisplayFeaturesStage();
    m_bIgnoreNextMove = 1;
    return KVModelessDlg::DestroyWindow();
}

void CStep2::OnOK() {
    if (m_bModalRun == 1) {
        EndDialog(IDOK);
        return;
    }
    KVModelessDlg::OnOK();
    m_bIgnoreNextMove = 1;
    // The document is held in a local, and no member of the dialog is read after ProcessNextStage,
    // because the document owns this dialog.
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    // Whatever the getter's name suggests, it answers the automatic recognition manager, whose
    // pass number decides about the journal line below.
    CAutomaticRecogMgr* automatic = document->GetRefPlaneMgr();
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // The command is journalled only for pass 1, only when no fresh part was created, and not
    // while a macro runs. A second pass writes nothing but still goes on to the next stage.
    if (automatic != nullptr && automatic->m_nPassNumber == 1 && document->m_bFreshPartCreated == 0 &&
        journal != nullptr && journal->GetMacroRunStatus() == 0)
        journal->WriteCommand(CString(L"RecognizeFeatures"));
    document->ProcessNextStage();
}

void CStep2::OnCancel() {
    if (m_bModalRun == 1) {
        EndDialog(IDCANCEL);
        return;
    }
    // Notifications go off first, so they are already disabled when the window closes and Abandon
    // cleans up in the modeller.
    if (m_pDocument != nullptr) m_pDocument->DisablePartNotifications();
    KVModelessDlg::OnCancel();
    Abandon();
}

void CStep2::OnClose() {
    if (m_bModalRun == 1) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_pDocument != nullptr) m_pDocument->DisablePartNotifications();
    KVModelessDlg::OnClose();
    Abandon();
}

// Common end of Cancel and the close box. The modeller is cleaned up while the document still
// exists; the document is then removed only if it is the application's active one.
void CStep2::Abandon() {
    m_bIgnoreNextMove = 1;
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    document->CleanupFeaturesInModeller();
    // The document owns this dialog: nothing touches it after the document is gone.
    if (g_pKVApp != nullptr && g_pKVApp->GetCurrentActiveDocument() == document) g_pKVApp->removeDoc();
}

void CStep2::CloseDialog() {
    KVModelessDlg::CloseDialog();
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    document->DisablePartNotifications();
    // The stage has to be set before ProcessNextStage, so that the machine runs on from
    // termination. Unlike Abandon, this path does not call the modeller cleanup itself, and its
    // last step goes through the global application, not through the dialog.
    document->m_nStage = KvStageTerminate;
    document->ProcessNextStage();
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
}
