// Turning a document's active view about a world axis.
#include "modeler/CViewRotator.h"

#include "geometry/FRMatrix.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelView.h"

// Turns the active view by reading its orientation, multiplying it by a rotation and writing the
// product back. The axis methods hand a unit axis to Rotate, which asks for the active view again
// on each call and does not use the captured orientation.
CViewRotator::CViewRotator(KVDocument* document) {
    m_state.document = document;
    CaptureViewState(m_state);
}

CViewRotator::~CViewRotator() = default;

int CViewRotator::RotateAboutX(double degrees) { return Rotate(degrees, FRVector(1.0, 0.0, 0.0)); }

int CViewRotator::RotateAboutY(double degrees) { return Rotate(degrees, FRVector(0.0, 1.0, 0.0)); }

int CViewRotator::RotateAboutZ(double degrees) { return Rotate(degrees, FRVector(0.0, 0.0, 1.0)); }

int CViewRotator::Rotate(double degrees, const FRVector& axis) {
    // The product's pi of 13 decimals.
    const double radians = degrees * 3.1415926535898 / 180.0;
    CComPtr<IModelView> view;
    // Attach adds no reference; the smart pointer releases the one it was handed when the method
    // ends.
    view.Attach(GetActiveViewOf(m_state.document));
    if (!view) return 1;
    double o[16] = {};
    view->GetOrientation(o);
    const FRMatrix m(FRVector(o[0], o[1], o[2]), FRVector(o[4], o[5], o[6]), FRVector(o[8], o[9], o[10]));
    // The rotation multiplies the current orientation, so turns add up: 30 and then 60 degrees
    // about one axis make 90.
    const FRMatrix n = GetRotationMatrix(radians, axis) * m;
    const double turned[16] = {n.element(0, 0), n.element(0, 1), n.element(0, 2), 0.0,
                               n.element(1, 0), n.element(1, 1), n.element(1, 2), 0.0,
                               n.element(2, 0), n.element(2, 1), n.element(2, 2), 0.0,
                               0.0,             0.0,             0.0,             1.0};
    view->SetOrientation(turned);
    return 1;
}
