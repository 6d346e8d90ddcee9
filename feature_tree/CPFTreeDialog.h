// CPFTreeDialog: the dialog around the parallel feature tree. It holds the dialog's saved
// window rectangle, which start-up fills from the setting "uiCPFTreeDialog_c" and the dialog
// stores again whenever it moves, and the operations through which a replayed macro presses
// its buttons. The dialog's window and actions are not part of this library yet: a replayed
// button answers 0.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KORVAXFUNC_API CPFTreeDialog {
public:
    CPFTreeDialog();
    virtual ~CPFTreeDialog();
    CPFTreeDialog(const CPFTreeDialog&) = delete;
    CPFTreeDialog& operator=(const CPFTreeDialog&) = delete;

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    // While a replayed command runs, each runs the button's action and answers its result;
    // otherwise each does nothing and answers 1.
    virtual int PlayMapFeatures();
    virtual int PlayOnCancel();
    virtual int PlayOnContinueRecognition();
};
