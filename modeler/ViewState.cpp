// Capturing the state of a document's active view.
#include "modeler/ViewState.h"

#include "document/KVDocument.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelView.h"

namespace {

/// 1 when the view answers that the display state is on.
bool StateIsOn(IModelView* view, LONG id) {
    LONG on = 0;
    // A failed query counts as off.
    return SUCCEEDED(view->GetDisplayState(id, &on)) && on == 1;
}

} // namespace

IModelView* GetActiveViewOf(KVDocument* document) {
    if (document == nullptr) return nullptr;
    IModelDoc2* model = document->GetModelDoc2();
    if (model == nullptr) return nullptr;
    IModelView* view = nullptr;
    if (FAILED(model->GetActiveView(&view))) {
        // A reference handed out along with a failure code is still given back.
        if (view != nullptr) view->Release();
        return nullptr;
    }
    return view;
}

void CaptureViewState(ViewState& state) {
    CComPtr<IModelView> view;
    // Attach takes over the reference from GetActiveViewOf without adding one, and the smart
    // pointer releases it on every return.
    view.Attach(GetActiveViewOf(state.document));
    if (!view) return;
    view->GetOrientation(state.orientation);
    view->GetScale(&state.scale);
    view->GetTranslation(state.translation);

    // Later answers override earlier ones.
    state.displayMode = 0;
    // The order sets the priority: with states 5 and 2 both on, the mode becomes 3 and then 4, so
    // shaded wins.
    if (StateIsOn(view, 3)) state.displayMode = 1;
    if (StateIsOn(view, 4)) state.displayMode = 2;
    if (StateIsOn(view, 5)) state.displayMode = 3;
    if (StateIsOn(view, 2)) state.displayMode = 4;
    LONG mode = 0;
    // Tested last, so the view's own mode 5 overrides whatever the display states gave.
    if (SUCCEEDED(view->GetDisplayMode(&mode)) && mode == 5) state.displayMode = 6;
    state.extraFlag = StateIsOn(view, 1) ? 1 : 0;
}
