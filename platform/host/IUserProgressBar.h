// IUserProgressBar: the progress bar of the host's status area, which the application object
// lends to an add-in for a long operation: a range, a position in it and a title.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IUserProgressBar : IUnknown {
    KORVATH_DECLARE_IID(IUserProgressBar, IUnknown, "{8D136AB8-6AE2-4AFB-B2AC-49705DF8E67C}");

    /// Shows the bar over the range, at its lower end, with the title (which may be empty); a
    /// bar shown already starts again over the new range. started is false for an upper end
    /// below the lower.
    virtual HRESULT Start(LONG lower, LONG upper, BSTR title, VARIANT_BOOL* started) = 0;
    /// Moves the bar; refused (false) while it is not shown and for a position outside the range.
    virtual HRESULT UpdateProgress(LONG position, VARIANT_BOOL* updated) = 0;
    /// The title beside the bar; refused (false) while it is not shown.
    virtual HRESULT UpdateTitle(BSTR title, VARIANT_BOOL* updated) = 0;
    /// Takes the bar away; S_FALSE when it was not shown.
    virtual HRESULT End() = 0;
};
