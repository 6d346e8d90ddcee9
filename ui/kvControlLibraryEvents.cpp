// The tree control's event sink on the recognition page.
#include "ui/kvControlLibraryEvents.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "ui/CKVNewPropertyPage.h"

// Passes the tree control's events on to the property page. The map takes events 1 to 4 from
// whichever control id raises them; clicks show the features of the item, the two buttons check or
// uncheck the automatic types, and a double click is accepted without effect. Without a page the
// handlers do nothing and still return TRUE.
IMPLEMENT_DYNAMIC(kvControlLibraryEvents, CControlItem)

BEGIN_EVENTSINK_MAP(kvControlLibraryEvents, CControlItem)
    ON_EVENT(kvControlLibraryEvents, AFX_ANY_CONTROL_ID, 1, OnClick)
    ON_EVENT(kvControlLibraryEvents, AFX_ANY_CONTROL_ID, 2, OnDblClick)
    ON_EVENT(kvControlLibraryEvents, AFX_ANY_CONTROL_ID, 3, OnSelectButtonPressed)
    ON_EVENT(kvControlLibraryEvents, AFX_ANY_CONTROL_ID, 4, OnDeSelectButtonPressed)
END_EVENTSINK_MAP()

kvControlLibraryEvents::kvControlLibraryEvents(CKVNewPropertyPage* page) : m_pPage(page) {}

kvControlLibraryEvents::~kvControlLibraryEvents() = default;

BOOL kvControlLibraryEvents::OnClick(long item) {
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    // Guards against re-entry: a click event that arrives while ShowSelectedListFeatures is still
    // working finds the flag at 1 and is dropped.
    if (m_pPage == nullptr || controls->IsTreeClickRunning() != 0) return TRUE;
    controls->SetTreeClickRunning(1);
    m_pPage->ShowSelectedListFeatures(static_cast<int>(item));
    controls->SetTreeClickRunning(0);
    return TRUE;
}

BOOL kvControlLibraryEvents::OnDblClick(long) { return TRUE; }

BOOL kvControlLibraryEvents::OnSelectButtonPressed() {
    if (m_pPage != nullptr) {
        // The types are changed before UpdatePage, so that the refresh follows the new state.
        m_pPage->CheckAllAutomaticTypes(VARIANT_TRUE);
        m_pPage->UpdatePage(0, 0);
    }
    return TRUE;
}

BOOL kvControlLibraryEvents::OnDeSelectButtonPressed() {
    if (m_pPage != nullptr) {
        m_pPage->CheckAllAutomaticTypes(VARIANT_FALSE);
        m_pPage->UpdatePage(0, 0);
    }
    return TRUE;
}
