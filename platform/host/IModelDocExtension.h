// IModelDocExtension: the extension of a document (IModelDoc2::GetExtension), for the calls
// the document interfaces do not hold.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDocExtension : IDispatch {
    KORVATH_DECLARE_IID(IModelDocExtension, IDispatch, "{23BF9977-0DF5-49B6-9393-9CB6BC508100}");

    // ---- delete face ---------------------------------------------------------------------------

    /// A delete-face feature ("DelFace") taking the selected faces off the part, by option
    /// (hostapi::kDeleteFace...): healed, the neighbouring faces grown over the gap, or filled
    /// the same way. Deleting without healing would leave a part without a solid and is
    /// refused. done is false, and the history as it was, when it cannot be made.
    virtual HRESULT DeleteFace(LONG option, VARIANT_BOOL* done) = 0;

    // ---- undo ----------------------------------------------------------------------------------

    /// Registers an add-in's undo handler (its IDispatch, which answers IZqUndoAPIHandler) as
    /// one undo step of the document under name. registered is false for an object that is no
    /// such handler.
    virtual HRESULT RegisterUndoHandler(IDispatch* handler, BSTR name, VARIANT_BOOL* registered) = 0;
};
