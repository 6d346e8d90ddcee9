// The engine's own recogniser: it finds the atomic form features of a body on its B-rep
// (cylindrical holes, pockets, slots, steps, through cut-outs and bosses with walls square
// to a planar floor or open at both ends), builds each feature's solid and the body left
// without them. Features nested in others come first, so that each can be taken out of the
// remaining body in turn; what it cannot take out stays in the remaining body.
#pragma once

#include "platform/engine/EngineScript.h"

namespace enginestandin {

class FeatureRecogniser : public Recogniser {
public:
    /// false for a body that is not one solid, for a body without features, and when the
    /// notification callback stops the run (it is polled with AFR 1 before each pass).
    bool Recognise(const MOD_BODY& body, std::vector<FoundFeature>& features, MOD_BODY& remaining) override;
};

}  // namespace enginestandin
