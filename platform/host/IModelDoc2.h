// IModelDoc2: the newer form of the document interface, reached by a query on the document;
// it offers what IModelDoc offers, and the undo history, the rebuild of what changed and the
// edit-delete of the selection.
#pragma once

#include "platform/host/IModelDoc.h"

struct IModelDoc2 : IModelDoc {
    KORVATH_DECLARE_IID(IModelDoc2, IModelDoc, "{B90793FB-EF3D-4B80-A5C4-99959CDB6CEB}");

    /// Forgets the document's undo history.
    virtual HRESULT ClearUndoList() = 0;
    /// Rebuilds what changed (ForceRebuild with option 0); succeeded is false when a feature failed.
    virtual HRESULT EditRebuild(VARIANT_BOOL* succeeded) = 0;
    /// Deletes the selected features as the host's edit menu does; S_FALSE when nothing was deleted.
    virtual HRESULT EditDelete() = 0;
    /// Switches the active view's section view off; removed is false when the host could not.
    virtual HRESULT RemoveSectionView(VARIANT_BOOL* removed) = 0;

    // ---- editing a feature's definition, and the undo records of an edit --------------------
    /// Opens the definition of the one selected feature for editing; opened is false when no
    /// single feature is selected.
    virtual HRESULT EditDefinition(VARIANT_BOOL* opened) = 0;
    /// Opens an undo record that gathers what follows until it is ended.
    virtual HRESULT StartUndoRecord() = 0;
    /// Ends the open undo record under the name; ended is false when none is open.
    virtual HRESULT EndUndoRecord(BSTR name, VARIANT_BOOL* ended) = 0;
};
