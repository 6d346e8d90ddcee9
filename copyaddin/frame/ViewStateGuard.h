// ViewStateGuard: the view of a document recorded when the guard is made (orientation, scale,
// translation, display mode and display state 1) and put back when it ends, on every way out
// of the selection code that changed it.
#pragma once

struct IModelDoc;

/// What a view looks like: read by the guard and by the turner.
struct RecordedViewState {
    IModelDoc* document = nullptr;
    double orientation[16] = {};
    double scale = 0.0;
    double translation[3] = {};
    /// 1 wireframe, 2 hidden lines greyed, 3 hidden lines removed, 4 shaded; 0 none of them.
    int viewMode = 0;
    int displayState1 = 0;
    bool hasView = false;

    /// Reads the active view of the document (not counted as a reference).
    void Capture(IModelDoc* model);
};

class ViewStateGuard {
public:
    explicit ViewStateGuard(IModelDoc* document);
    ~ViewStateGuard();
    ViewStateGuard(const ViewStateGuard&) = delete;
    ViewStateGuard& operator=(const ViewStateGuard&) = delete;

    /// Puts the recorded view back (and redraws with 1); 1.
    int Restore(int redraw);

private:
    RecordedViewState m_state;
};

/// Makes the document's active view show in a mode (1 to 4) through the document's own call.
void ApplyViewMode(IModelDoc* document, int mode);
