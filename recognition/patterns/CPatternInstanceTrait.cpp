// CPatternInstanceTrait: the position and parameter of one recognised feature.
#include "recognition/patterns/CPatternInstanceTrait.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "features/KVFeature.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/KorvathPatternFeatureParameter.h"

namespace {

constexpr int kMirrorKind = 4;

}  // namespace

CPatternInstanceTrait::CPatternInstanceTrait(KVFeature* feature, int unused) : m_pFeature(feature) {
    (void)unused;
    PatternRealList values;
    MOD_BODY simplified;
    if (feature != nullptr) {
        MOD_BODY solid;
        if (feature->GetFeatureSolid(solid) == 1 && solid.notNULL()) {
            simplified = solid.copy();
            simplified.removeRedundantTopology();
            double invariant[6] = {};
            if (GetInvariantMassValues(simplified, invariant, m_Position) == 1)
                for (double value : invariant) values.push(value);
        }
    }
    const bool interactive = dynamic_cast<CInteractiveFeature*>(feature) != nullptr;
    if (feature != nullptr && feature->GetType() == KVFeatureHole && interactive) {
        const int kind = CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetPatternFeatureGroup();
        if (kind == kMirrorKind) {
            m_pParameter = new KorvathHolePatternFeatureParameter(feature);
        } else {
            // Holes are described by their radius and axis, which the hole objects keep; the
            // hole objects are not part of this library, so only the mass values stand.
            m_pParameter = new KorvathPatternFeatureParameter(&values, nullptr, nullptr);
        }
        return;
    }
    PatternBodyList bodies;
    if (simplified.notNULL()) bodies.push(simplified.data());
    m_pParameter = new KorvathPatternFeatureParameter(&values, nullptr, &bodies);
}

CPatternInstanceTrait::~CPatternInstanceTrait() { delete m_pParameter; }
