// The creation of a thicken in the host from the solid of an engine atomic feature, shared by
// the boss and the cut thicken features.
#pragma once

class AFS;
class KVDocument;

namespace thickendetail {

/// Inserts a copy of the atomic feature's solid as a surface feature, selects it and asks the
/// host to thicken it (a boss or a cut). 0 when the solid is missing or the host refuses the
/// surface or the thicken; a refused thicken takes its surface feature out again. With the
/// feature-count check, error 1004 (or, with failed creations allowed, error 0 and 1).
int CreateThicken(KVDocument* document, AFS* afs, bool boss);

}  // namespace thickendetail
