// CViewStateSaver: saves the state of a document's active view and zooms to fit; puts the
// view back when asked and when it goes out of scope. A command that changes what the user
// sees builds one on its stack.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/ViewState.h"

class KVDocument;

class KORVAXFUNC_API CViewStateSaver {
public:
    /// Saves the state of the document's active view, then zooms to fit.
    explicit CViewStateSaver(KVDocument* document);
    /// Restore(0); nothing escapes.
    ~CViewStateSaver();
    CViewStateSaver(const CViewStateSaver&) = delete;
    CViewStateSaver& operator=(const CViewStateSaver&) = delete;

    /// Saves the state of the active view again and zooms to fit; 1.
    int Save();
    /// Puts the saved orientation, scale, translation, display mode and extra flag back on the
    /// active view, then zooms to fit when zoom is 1; 1 (also without an active view).
    int Restore(int zoom);

    const ViewState& GetSavedState() const { return m_state; }

private:
    ViewState m_state;
};
