// FaceLocator: the faces of a body with their boxes, to find the face of the body that holds a
// face made elsewhere (a face of a feature's solid) by asking only the faces whose box holds
// its point, not every face of the body.
#pragma once

#include "geometry/FRBox.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

namespace automaticdetail {

class FaceLocator {
public:
    /// The faces of body in the body's order, each with its box; none for a null body.
    explicit FaceLocator(const MOD_BODY& body);

    /// The first face of the body, in the body's order, that the point of face (its point on
    /// face) lies on and whose geometry is the same as face's; a null face when none is.
    MOD_FACE Find(const MOD_FACE& face) const;

    bool empty() const { return m_faces.empty(); }

private:
    struct Entry {
        MOD_FACE face;
        FRBox box;
        bool bounded = false;  ///< false when the face gave no box: it is always asked
    };
    std::vector<Entry> m_faces;
};

}  // namespace automaticdetail
