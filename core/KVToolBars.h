// KVToolBars: the add-in's toolbar in the host window. The application object holds one when
// it is handed one; its show and hide requests leave the toolbar as the host shows it.
#pragma once

#include "core/KorvaxFuncExport.h"

class KORVAXFUNC_API KVToolBars {
public:
    KVToolBars();
    virtual ~KVToolBars();
    KVToolBars(const KVToolBars&) = delete;
    KVToolBars& operator=(const KVToolBars&) = delete;

    /// Nothing.
    void Show();
    /// Nothing.
    void Hide();
};
