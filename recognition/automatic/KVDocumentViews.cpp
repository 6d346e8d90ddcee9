// KVDocument: the view requests (redraw, isometric view), the preparation of the part before
// the recognised features are created in it, the pick of an up-to face, and the sense test of
// three points about a centre.
#include "document/KVDocument.h"

#include "modeler/CViewStateSaver.h"
#include "modeler/ViewState.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelView.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"

#include <cmath>

namespace {

constexpr SHORT kStateViewMode1 = 1;
constexpr SHORT kStateViewMode6 = 32;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kPickOffsetFactor = 1e-4;
constexpr double kAreaAccuracy = 1e-4;

// The view's display states that the display-state word's extra bits stand for.
constexpr LONG kViewState1 = 1;
constexpr LONG kViewState6 = 6;

// The saved orientation, scale and translation back on the active view (the display mode
// stays), then zoom to fit.
void ApplySavedView(KVDocument& document, CViewStateSaver* saver) {
    if (saver == nullptr) return;
    CComPtr<IModelView> view;
    view.Attach(GetActiveViewOf(&document));
    if (view) {
        const ViewState& saved = saver->GetSavedState();
        view->SetOrientation(saved.orientation);
        view->SetScale(saved.scale);
        view->SetTranslation(saved.translation);
    }
    document.ViewZoomToFit();
}

// The display-mode request for a value of the display-state word; false for any other value.
bool RequestDisplayMode(IModelDoc* model, SHORT value) {
    switch (value) {
    case 2: model->ViewShaded(); return true;
    case 4: model->ViewWireframe(); return true;
    case 8: model->ViewHiddenLinesGreyed(); return true;
    case 16: model->ViewHiddenLinesRemoved(); return true;
    default: return false;
    }
}

double UnsignedAngle(const FRUnitVector& a, const FRUnitVector& b) {
    const FRVector cross = a * b;
    double angle = std::atan2(cross.len(), FRVector(a) % FRVector(b));
    if (angle < 0.0) angle += kTwoPi;
    return angle;
}

}  // namespace

int KVDocument::WindowRedraw() {
    IModelDoc* model = GetModelDoc();
    if (model == nullptr) return 0;
    model->GraphicsRedraw();
    return 1;
}

int KVDocument::ViewIsometric() {
    IModelDoc* model = GetModelDoc();
    if (model == nullptr) return 0;
    // The host's named view "*Isometric": the viewer looks along -(1, 1, 1), model y up.
    CComPtr<IModelView> view;
    model->GetActiveView(&view);
    if (view) {
        const double r2 = std::sqrt(2.0);
        const double r3 = std::sqrt(3.0);
        const double r6 = std::sqrt(6.0);
        const double isometric[16] = {1 / r2,  0,      -1 / r2, 0, -1 / r6, 2 / r6, -1 / r6, 0,
                                      1 / r3,  1 / r3, 1 / r3,  0, 0,       0,      0,       1};
        view->SetOrientation(isometric);
    }
    return 1;
}

int KVDocument::PreparePartForMapping() {
    IModelDoc* model = GetModelDoc();
    if (model == nullptr) return 0;
    const bool keepView = KVDocument::m_bChange_ViewSettings == 0;
    if (keepView) {
        CComPtr<IModelView> view;
        model->GetActiveView(&view);
        if ((m_nViewDisplayState & kStateViewMode6) != 0) {
            m_nViewDisplayState = static_cast<SHORT>(m_nViewDisplayState & ~kStateViewMode6);
            if (view) view->SetDisplayState(kViewState6, 1);
        }
        bool viewMode1 = false;
        if ((m_nViewDisplayState & kStateViewMode1) != 0) {
            m_nViewDisplayState = static_cast<SHORT>(m_nViewDisplayState & ~kStateViewMode1);
            viewMode1 = true;
        }
        RequestDisplayMode(model, m_nViewDisplayState);
        if (viewMode1 && view) view->SetDisplayState(kViewState1, 1);
    } else if (m_pViewStateSaver != nullptr) {
        m_pViewStateSaver->Restore(0);
    }

    if (KVDocument::m_bCreateFreshPartDocument == 1) {
        if (keepView) ApplySavedView(*this, m_pViewStateSaver);
        // The host here shows its documents without a frame of child windows, so there is
        // no child window to fit into the client area.
        CreateFreshPartDoc();
        if (keepView && m_pViewStateSaver != nullptr) m_pViewStateSaver->Restore(0);
    } else {
        if (keepView) ApplySavedView(*this, m_pViewStateSaver);
        DeleteFeatureTree();
        if (keepView && m_pViewStateSaver != nullptr) m_pViewStateSaver->Restore(0);
    }
    AddSysPlanestoRefPlaneList();
    return 1;
}

int KVDocument::PickUptoSurface(const MOD_FACE& face) {
    if (face.isNULL() || face.geometry().type() != MIL_PLANE) return 0;
    const MOD_COEDGE coedge = face.loop().start();
    if (coedge.isNULL()) return 0;
    const double t = coedge.mid_param();
    const double offset = kPickOffsetFactor * std::sqrt(face.area(kAreaAccuracy));
    FRPosition point;
    FRUnitVector tangent;
    coedge.extract_info(t, point, tangent);
    const FRUnitVector normal = face.normal(point);
    FRPosition probe = point + FRVector(normalise(FRVector(normal) * FRVector(tangent))) * offset;
    const int picked = PickFace(probe, 0);
    return picked != 0 ? picked : 0;
}

int KVDocument::get_arc_sense_n_sensibility(FRPosition centre, FRPosition& p1, FRPosition& p2, FRPosition& p3) {
    const FRUnitVector u1 = normalise(p1 - centre);
    const FRUnitVector u2 = normalise(p2 - centre);
    const FRUnitVector u3 = normalise(p3 - centre);
    return UnsignedAngle(u1, u2) > UnsignedAngle(u1, u3) ? 1 : -1;
}
