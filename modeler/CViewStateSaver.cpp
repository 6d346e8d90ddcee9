// Saving and restoring the state of a document's active view.
#include "modeler/CViewStateSaver.h"

#include "document/KVDocument.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelView.h"

#include <exception>

// Captures the active view's state, zooms to fit, and puts the state back through Restore, which
// the destructor also calls. Restore writes to whichever view is active at that time.
CViewStateSaver::CViewStateSaver(KVDocument* document) {
    m_state.document = document;
    CaptureViewState(m_state);
    if (document != nullptr) document->ViewZoomToFit();
}

CViewStateSaver::~CViewStateSaver() {
    try {
        Restore(0);
    } catch (...) {
        // A destructor that runs while the command unwinds must not throw again.
    }
}

// The capture comes before the zoom, or the fitted view would be saved; it replaces the state
// saved earlier.
int CViewStateSaver::Save() {
    CaptureViewState(m_state);
    if (m_state.document != nullptr) m_state.document->ViewZoomToFit();
    return 1;
}

int CViewStateSaver::Restore(int zoom) {
    CComPtr<IModelView> view;
    view.Attach(GetActiveViewOf(m_state.document));
    if (!view) return 1;
    view->SetOrientation(m_state.orientation);
    view->SetScale(m_state.scale);
    view->SetTranslation(m_state.translation);

    IModelDoc2* model = m_state.document->GetModelDoc2();
    // A saved mode outside these cases leaves the display mode as it is.
    switch (m_state.displayMode) {
    case 1: model->ViewWireframe(); break;
    case 2: model->ViewHiddenLinesGreyed(); break;
    case 3: model->ViewHiddenLinesRemoved(); break;
    case 4: model->ViewShaded(); break;
    case 6: view->SetDisplayMode(5); break;
    default: break;
    }
    if (m_state.extraFlag == 1) view->SetDisplayState(1, 1);
    // Last, because fitting changes the scale and translation written above.
    if (zoom == 1) m_state.document->ViewZoomToFit();
    return 1;
}
