// ViewTurner: turns the active view of a document about its X or Y axis from where it stands,
// so that a pick at a stored point can look at the point from another side.
#pragma once

#include "copyaddin/frame/ViewStateGuard.h"

class ViewTurner {
public:
    explicit ViewTurner(IModelDoc* document);
    ViewTurner(const ViewTurner&) = delete;
    ViewTurner& operator=(const ViewTurner&) = delete;

    /// Turns the view by the angle (degrees) about its X axis; 1.
    int TurnAboutX(double degrees);
    /// The same about its Y axis.
    int TurnAboutY(double degrees);
    /// Records the view again and redraws; 1.
    int Refresh();

private:
    int Turn(double degrees, double x, double y, double z);

    RecordedViewState m_state;
};
