// CEditRunProgress: the host's progress bar over the steps of one recognition of an edited
// feature. It is started when the host lends the bar and, on every way out of the run, set to
// its end, ended and released.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IUserProgressBar.h"

class KORVAXFUNC_API CEditRunProgress {
public:
    /// Asks the host application for its progress bar and starts it over the steps, untitled.
    explicit CEditRunProgress(LONG steps);
    ~CEditRunProgress();
    CEditRunProgress(const CEditRunProgress&) = delete;
    CEditRunProgress& operator=(const CEditRunProgress&) = delete;

    /// 1 while the bar is shown.
    int IsShown() const { return m_bStarted ? 1 : 0; }
    /// Starts the shown bar again over other steps; 0 when it is not shown or does not start.
    int Restart(LONG steps);
    /// Moves the shown bar to the step and titles it; 0 when the host refuses the step (or no
    /// bar is shown).
    int Step(LONG step, const CString& title);

private:
    CComPtr<IUserProgressBar> m_Bar;
    bool m_bStarted = false;
    LONG m_nSteps = 0;
};
