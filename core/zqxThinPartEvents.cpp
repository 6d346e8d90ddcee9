// The thin document's part-event sink.
#include "core/zqxThinPartEvents.h"

#include "core/KVAPP.h"
#include "core/KVModelessDlg.h"
#include "platform/classlib/CException.h"
#include "platform/host/HostConstants.h"

// Turns the host's notice that a part is closing into the removal of its thin document, after the
// active modeless dialog has been closed.
IMPLEMENT_DYNAMIC(zqxThinPartEvents, CControlItem)

BEGIN_EVENTSINK_MAP(zqxThinPartEvents, CControlItem)
    ON_EVENT(zqxThinPartEvents, AFX_ANY_CONTROL_ID, hostapi::kPartEventAboutToClose, OnAboutToClose)
END_EVENTSINK_MAP()

zqxThinPartEvents::zqxThinPartEvents(KVThinDocument* thinDocument) : m_pThinDocument(thinDocument) {}

zqxThinPartEvents::~zqxThinPartEvents() = default;

BOOL zqxThinPartEvents::OnAboutToClose() {
    CloseActiveModelessDlg();
    try {
        // Copied to a local because the call below can destroy this sink; no member is touched
        // after it.
        KVThinDocument* thinDocument = m_pThinDocument;
        if (g_pKVApp != nullptr && thinDocument != nullptr) g_pKVApp->OnFileClosePreNotify(thinDocument);
    } catch (CException&) {
    }
    return FALSE;
}
