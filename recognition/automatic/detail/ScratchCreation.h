// Entries made in a scratch part of the host before a stage hands on the body it took them
// out of: what the host will not make there it will not make in the rebuild either.
#pragma once

#include "platform/modeler/MOD_BODY.h"

#include <vector>

class IZanthec;
class KVDocument;
class KVFeature;

namespace automaticdetail {

/// Makes the entries, in their order and as the creation pass makes them, in a scratch part of
/// the host that holds a copy of body, then closes it. What that changes of the document (its
/// current feature, its error code, its pick tolerance, the names the host gave the entries) is
/// put back. Appends to failed the entries the host refused; rebuilt is the scratch part's
/// volume, and made (when asked) a copy of its body. False when no scratch part could be made.
bool CreateInScratchPart(KVDocument& document, IZanthec& host, const MOD_BODY& body,
                         const std::vector<KVFeature*>& entries, std::vector<KVFeature*>& failed, double& rebuilt,
                         MOD_BODY* made = nullptr);

}  // namespace automaticdetail
