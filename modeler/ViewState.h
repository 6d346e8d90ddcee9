// The state of a document's active view that the view helpers save and put back: orientation,
// scale, translation, display mode and the extra display flag.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;
struct IModelView;

struct KORVAXFUNC_API ViewState {
    /// Not owned.
    KVDocument* document = nullptr;
    /// The host's 4 x 4 orientation row by row; its upper-left 3 x 3 block is the rotation.
    double orientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double scale = 1.0;
    double translation[3] = {0, 0, 0};
    /// 0 none, 1 wireframe, 2 hidden lines greyed, 3 hidden lines removed, 4 shaded, 6 the
    /// view's own display mode 5.
    int displayMode = 0;
    /// 1 when the view's display state 1 is on.
    int extraFlag = 0;
};

/// The document's active view with a reference for the caller; null without one.
KORVAXFUNC_API IModelView* GetActiveViewOf(KVDocument* document);

/// Reads the active view of state.document into state; nothing without an active view.
KORVAXFUNC_API void CaptureViewState(ViewState& state);
