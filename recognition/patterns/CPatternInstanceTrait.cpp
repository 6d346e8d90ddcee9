// CPatternInstanceTrait: the position and parameter of one recognised feature.
#include "recognition/patterns/CPatternInstanceTrait.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "features/KVFeature.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/KorvathPatternFeatureParameter.h"

namespace {

// Turns one recognised feature into a position and a parameter that pattern fits can compare. The
// solid supplies the position and six invariant mass values; the kind of feature then decides
// which parameter is built from them. Interactive holes take a branch of their own, which depends
// on the pattern kind chosen on the property page, and other features are described by mass values
// and body.
constexpr int kMirrorKind = 4;

}  // namespace

CPatternInstanceTrait::CPatternInstanceTrait(KVFeature* feature, int unused) : m_pFeature(feature) {
    (void)unused;
    PatternRealList values;
    MOD_BODY simplified;
    if (feature != nullptr) {
        MOD_BODY solid;
        if (feature->GetFeatureSolid(solid) == 1 && solid.notNULL()) {
            // The redundant topology is removed from a copy, so the feature's own solid keeps its
            // faces and edges.
            simplified = solid.copy();
            simplified.removeRedundantTopology();
            double invariant[6] = {};
            // The call fills the position as well as the six values. If it is not reached or does
            // not give 1, the position stays at the origin and the value list stays empty.
            if (GetInvariantMassValues(simplified, invariant, m_Position) == 1)
                for (double value : invariant) values.push(value);
        }
    }
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    if (feature != nullptr && feature->GetType() == KVFeatureHole && interactive != nullptr) {
        const int kind = CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetPatternFeatureGroup();
        if (kind == kMirrorKind) {
            m_pParameter = new KorvathHolePatternFeatureParameter(feature);
            return;
        }
        // A hole is its radius and its axis besides its mass values; the hole object keeps
        // both. Without one, holes of one size on axes apart would still match.
        PatternVectorList vectors;
        if (auto* hole = dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature())) {
            const double radius = hole->GetRadius();
            bool present = false;
            for (int i = 0; i < values.num_entry(); ++i) present = present || values[i] == radius;
            // The radius is added only when no value equals it exactly. Six mass values and a new
            // radius give seven entries.
            if (!present) values.push(radius);
            FRUnitVector direction;
            hole->GetDirection(direction);
            vectors.push(PVect{direction.x(), direction.y(), direction.z()});
        }
        m_pParameter = new KorvathPatternFeatureParameter(&values, &vectors, nullptr);
        return;
    }
    PatternBodyList bodies;
    // The body is listed only when a solid was obtained; otherwise the parameter gets an empty
    // body list.
    if (simplified.notNULL()) bodies.push(simplified.data());
    m_pParameter = new KorvathPatternFeatureParameter(&values, nullptr, &bodies);
}

// The trait owns its parameter, so a pointer from GetFeatureParameter must not be used after the
// trait is gone.
CPatternInstanceTrait::~CPatternInstanceTrait() { delete m_pParameter; }
