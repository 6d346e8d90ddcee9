// KVListBox: the list box of the feature-editing page, whose one selected entry moves up or
// down.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CListBox.h"

class KORVAXFUNC_API KVListBox : public CListBox {
    DECLARE_DYNAMIC(KVListBox)
public:
    /// Moves the selected entry one place up (direction 1) or down (-1), keeping it selected
    /// and giving the list the focus. Only with exactly one entry selected: 0 otherwise, and
    /// the list is left as it is; 1 when exactly one is selected (also when it cannot move
    /// further).
    int MoveSelection(int direction);
};
