// CPFTreeDialog: the dialog around the parallel feature tree. It holds the dialog's saved
// window rectangle, which start-up fills from the setting "uiCPFTreeDialog_c" and the dialog
// stores again whenever it moves.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KORVAXFUNC_API CPFTreeDialog {
public:
    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;
};
