// Recording and restoring the active view of a document.
#include "copyaddin/frame/ViewStateGuard.h"

#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelView.h"

// Reads the active view's placement and display mode into a plain record, from which they can be
// written back later. The guard captures when it is made and restores when it is destroyed, so
// early returns are covered too. The document pointer is not counted, so the document must outlive
// the record.
void RecordedViewState::Capture(IModelDoc* model) {
    document = model;
    hasView = false;
    if (model == nullptr) return;
    CComPtr<IModelView> view;
    if (model->GetActiveView(&view) != S_OK || !view) return;
    hasView = true;
    view->GetOrientation(orientation);
    view->GetScale(&scale);
    view->GetTranslation(translation);
    LONG on = 0;
    view->GetDisplayState(1, &on);
    displayState1 = on == 1 ? 1 : 0;
    viewMode = 0;
    // The place in this list is the view mode less one: if display state 2 alone answers 1, code 4
    // is kept and ApplyViewMode calls ViewShaded.
    const LONG states[4] = {3, 4, 5, 2};
    for (int code = 1; code <= 4; ++code) {
        on = 0;
        view->GetDisplayState(states[code - 1], &on);
        if (on == 1) viewMode = code;
    }
}

void ApplyViewMode(IModelDoc* document, int mode) {
    if (document == nullptr) return;
    switch (mode) {
    case 1: document->ViewWireframe(); break;
    case 2: document->ViewHiddenLinesGreyed(); break;
    case 3: document->ViewHiddenLinesRemoved(); break;
    case 4: document->ViewShaded(); break;
    default: break;
    }
}

ViewStateGuard::ViewStateGuard(IModelDoc* document) { m_state.Capture(document); }

ViewStateGuard::~ViewStateGuard() { Restore(0); }

int ViewStateGuard::Restore(int redraw) {
    IModelDoc* document = m_state.document;
    // Without a recorded view there is nothing to write back, and zeros must not reach the view.
    if (document == nullptr || !m_state.hasView) return 1;
    CComPtr<IModelView> view;
    if (document->GetActiveView(&view) != S_OK || !view) return 1;
    view->SetOrientation(m_state.orientation);
    view->SetScale(m_state.scale);
    view->SetTranslation(m_state.translation);
    ApplyViewMode(document, m_state.viewMode);
    if (m_state.displayState1 == 1) view->SetDisplayState(1, 1);
    if (redraw == 1) document->GraphicsRedraw();
    return 1;
}
