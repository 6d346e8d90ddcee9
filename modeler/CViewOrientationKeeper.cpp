// Keeping and writing back the orientation of a document's active view.
#include "modeler/CViewOrientationKeeper.h"

// Reads the active view's placement when built and writes it back to that same view when
// destroyed, even if another view is active by then; an empty m_view means nothing is written.
CViewOrientationKeeper::CViewOrientationKeeper(IModelDoc2*& document) {
    if (document == nullptr || FAILED(document->GetActiveView(&m_view)) || !m_view) {
        m_view.Release();
        return;
    }
    m_view->GetOrientation(m_orientation);
    m_view->GetScale(&m_scale);
    m_view->GetTranslation(m_translation);
}

CViewOrientationKeeper::~CViewOrientationKeeper() {
    if (!m_view) return;
    m_view->SetOrientation(m_orientation);
    m_view->SetScale(m_scale);
    m_view->SetTranslation(m_translation);
    m_view.Release();
}
