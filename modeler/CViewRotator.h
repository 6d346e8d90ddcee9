// CViewRotator: turns a document's active view about a world axis. It captures the view's
// state when built but never puts it back: the view keeps every rotation made.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRVector.h"
#include "modeler/ViewState.h"

class KVDocument;

class KORVAXFUNC_API CViewRotator {
public:
    /// Captures the state of the document's active view; no zoom.
    explicit CViewRotator(KVDocument* document);
    /// Does nothing: the view stays as rotated.
    ~CViewRotator();
    CViewRotator(const CViewRotator&) = delete;
    CViewRotator& operator=(const CViewRotator&) = delete;

    /// Rotate about (1, 0, 0), (0, 1, 0) or (0, 0, 1); 1.
    int RotateAboutX(double degrees);
    int RotateAboutY(double degrees);
    int RotateAboutZ(double degrees);
    /// The view's rotation block becomes R · M, R the rotation by degrees about axis; the fourth
    /// row and column are reset to (0, 0, 0, 1). 1 (also without an active view).
    int Rotate(double degrees, const FRVector& axis);

    const ViewState& GetCapturedState() const { return m_state; }

private:
    ViewState m_state;
};
