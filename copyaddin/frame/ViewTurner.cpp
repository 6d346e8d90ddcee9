// Turning the active view of a document in steps about its X and Y axes.
#include "copyaddin/frame/ViewTurner.h"

#include "geometry/FRMatrix.h"
#include "geometry/FRVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelView.h"

// Rotates the active view of a document by an angle about a fixed axis. Turn reads the orientation
// from the view afresh, so turns add up: two of 45 degrees about X make 90. The captured state
// supplies the document, which must outlive the turner.
ViewTurner::ViewTurner(IModelDoc* document) { m_state.Capture(document); }

int ViewTurner::TurnAboutX(double degrees) { return Turn(degrees, 1.0, 0.0, 0.0); }

int ViewTurner::TurnAboutY(double degrees) { return Turn(degrees, 0.0, 1.0, 0.0); }

int ViewTurner::Refresh() {
    m_state.Capture(m_state.document);
    if (m_state.document != nullptr) m_state.document->GraphicsRedraw();
    return 1;
}

int ViewTurner::Turn(double degrees, double x, double y, double z) {
    IModelDoc* document = m_state.document;
    if (document == nullptr) return 1;
    const double angle = degrees * 3.141592653589793 / 180.0;
    CComPtr<IModelView> view;
    if (document->GetActiveView(&view) != S_OK || !view) return 1;
    double orientation[16] = {};
    view->GetOrientation(orientation);
    const FRMatrix current(FRVector(orientation[0], orientation[1], orientation[2]),
                           FRVector(orientation[4], orientation[5], orientation[6]),
                           FRVector(orientation[8], orientation[9], orientation[10]));
    const FRMatrix turned = GetRotationMatrix(angle, FRVector(x, y, z)) * current;
    double next[16] = {};
    // The 3 by 3 part goes into an array with four elements to a row: row 1, column 2 lands at 4 *
    // 1 + 2 = 6. The others stay 0 except the last, set to 1 below.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) next[4 * i + j] = turned.element(i, j);
    next[15] = 1.0;
    view->SetOrientation(next);
    return 1;
}
