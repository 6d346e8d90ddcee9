// The layer's face draft: faces of a temporary body tilted about their hinge edges in place,
// the attributes of every face and edge carried on to what it became.
#pragma once

#include "platform/modeler/MILDefs.h"

#include <vector>

class FRVector;
class MOD_BODY;
class MOD_EDGE;
class MOD_FACE;

/// Tilts each face (of the temporary body) about its hinge (hinges[i], an edge of faces[i]) to
/// angle (radians) from the pull direction, as the host's face draft does, and carries the
/// attributes (part links, markers) of the body's faces and edges to their images. 1 when
/// drafted; 0, the body as it was, otherwise.
MIL_API int DraftBodyFaces(MOD_BODY& body, const std::vector<MOD_FACE>& faces, const std::vector<MOD_EDGE>& hinges,
                           double angle, const FRVector& pull);
