// CEditRunProgress: starting, stepping and ending the host's progress bar.
#include "verification/CEditRunProgress.h"

#include "core/KVAPP.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IZanthec.h"

CEditRunProgress::CEditRunProgress(LONG steps) {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    // Without a host or a lent bar, m_bStarted stays false, and that turns Restart, Step and the
    // destructor into no-ops.
    if (host == nullptr || host->GetUserProgressBar(&m_Bar) != S_OK || !m_Bar) return;
    VARIANT_BOOL started = VARIANT_FALSE;
    // Both the call's result and its out flag must agree before the bar counts as started.
    m_bStarted = m_Bar->Start(0, steps, CComBSTR(L""), &started) == S_OK && started != VARIANT_FALSE;
    m_nSteps = steps;
}

CEditRunProgress::~CEditRunProgress() {
    if (!m_bStarted) return;
    VARIANT_BOOL moved = VARIANT_FALSE;
    m_Bar->UpdateProgress(m_nSteps, &moved);
    m_Bar->End();
}

int CEditRunProgress::Restart(LONG steps) {
    // When the new start is refused, m_bStarted and the old step count stay as they were, so the
    // destructor still moves the bar to that count and ends it.
    if (!m_bStarted) return 0;
    VARIANT_BOOL started = VARIANT_FALSE;
    if (m_Bar->Start(0, steps, CComBSTR(L""), &started) != S_OK || started == VARIANT_FALSE) return 0;
    m_nSteps = steps;
    return 1;
}

int CEditRunProgress::Step(LONG step, const CString& title) {
    if (!m_bStarted) return 0;
    VARIANT_BOOL moved = VARIANT_FALSE;
    if (m_Bar->UpdateProgress(step, &moved) != S_OK || moved == VARIANT_FALSE) return 0;
    VARIANT_BOOL titled = VARIANT_FALSE;
    // The title's outcome is not looked at: only a refused position makes the step fail.
    m_Bar->UpdateTitle(CComBSTR(title.GetString()), &titled);
    return 1;
}
