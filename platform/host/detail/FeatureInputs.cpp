// What the feature calls of a document read from it before they make their feature: the
// sketch they are built on and the objects selected with a mark.
#include "platform/host/detail/HostDocument.h"

namespace hoststandin::detail {

CComPtr<HostFeature> HostDocument::SketchToBuildOn() {
    CComPtr<HostFeature> sketch(m_part->openSketch);
    if (sketch) {
        CloseSketch();
        return sketch;
    }
    for (const SelectedObject& selected : m_part->selection) {
        auto* candidate = dynamic_cast<HostFeature*>(selected.object.p);
        if (candidate != nullptr && candidate->Sketch() != nullptr && m_part->PositionOf(candidate) >= 0)
            return CComPtr<HostFeature>(candidate);
    }
    return nullptr;
}

std::vector<SelectedObject> HostDocument::SelectedWithMark(LONG mark) const {
    std::vector<SelectedObject> marked;
    for (const SelectedObject& selected : m_part->selection)
        if (selected.mark == mark) marked.push_back(selected);
    return marked;
}

}  // namespace hoststandin::detail
