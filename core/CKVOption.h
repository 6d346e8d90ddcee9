// CKVOption: the older, single-page recognition options dialog. It holds the dialog's saved
// window rectangle, which start-up fills from the setting "uiCKVOption_c" and the dialog
// stores again whenever it moves.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KORVAXFUNC_API CKVOption {
public:
    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;
};
