// The script recogniser and the choice of recogniser: the script first, then the engine's own.
#include "platform/engine/EngineScript.h"

#include "geometry/FRBox.h"
#include "platform/engine/FeatureRecogniser.h"

#include <cmath>

namespace enginestandin {

namespace {

std::unique_ptr<Recogniser>& Installed() {
    static std::unique_ptr<Recogniser> recogniser;
    return recogniser;
}

bool Alike(const MOD_BODY& a, const MOD_BODY& b) {
    if (a.isNULL() || b.isNULL()) return false;
    if (a == b) return true;
    if (a.num_faces() != b.num_faces()) return false;
    const double va = a.volume();
    const double vb = b.volume();
    if (std::fabs(va - vb) > 1e-9 * std::max(1.0, std::fabs(va))) return false;
    const FRBox boxA = a.get_box();
    const FRBox boxB = b.get_box();
    return boxA.low().distance(boxB.low()) < 1e-6 && boxA.high().distance(boxB.high()) < 1e-6;
}

/// What a test stated for the body; for any other body, what the engine finds on it.
class ScriptThenFeatures : public Recogniser {
public:
    bool Recognise(const MOD_BODY& body, std::vector<FoundFeature>& features, MOD_BODY& remaining) override {
        if (Script::Instance().Recognise(body, features, remaining)) return true;
        return FeatureRecogniser().Recognise(body, features, remaining);
    }
};

}  // namespace

void SetRecogniser(std::unique_ptr<Recogniser> recogniser) { Installed() = std::move(recogniser); }

Recogniser& ActiveRecogniser() {
    if (Installed()) return *Installed();
    static ScriptThenFeatures standard;
    return standard;
}

Script& Script::Instance() {
    static Script script;
    return script;
}

void Script::Add(const MOD_BODY& body, std::vector<FoundFeature> features, const MOD_BODY& remaining) {
    m_entries.push_back({body, std::move(features), remaining});
}

void Script::Clear() { m_entries.clear(); }

bool Script::Recognise(const MOD_BODY& body, std::vector<FoundFeature>& features, MOD_BODY& remaining) {
    // The latest statement about a body wins.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!Alike(it->body, body)) continue;
        features = it->features;
        remaining = it->remaining;
        return true;
    }
    return false;
}

}  // namespace enginestandin
