// IZqUndoAPIHandler: an add-in's handler of one of the host's undo steps. The add-in registers
// it through the document extension's RegisterUndoHandler under a name; when the user undoes
// that step the host calls OnUndo, and when the host drops the step it calls ReleaseHandler.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IZqUndoAPIHandler : IUnknown {
    KORVATH_DECLARE_IID(IZqUndoAPIHandler, IUnknown, "{CE926859-CD92-4BC6-A0AF-1079544AC3EA}");

    /// The user undid the step. The host does not read the answer.
    virtual HRESULT OnUndo() = 0;
    /// The host drops the step: the handler lets go of what it holds.
    virtual HRESULT ReleaseHandler() = 0;
};
