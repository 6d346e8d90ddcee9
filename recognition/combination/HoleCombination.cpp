// The checks that recognised holes may be merged into one hole feature: the same axis, a
// mirror relation for the engine between the first hole and each other one, and the same
// surroundings where the hole-wizard holes are placed.
#include "recognition/combination/HoleCombination.h"

#include "geometry/FRConstants.h"
#include "modeler/PatternLists.h"
#include "platform/engine/FRMirrorPattern.h"
#include "platform/engine/FRPatternData.h"
#include "platform/engine/FRPatternRecognition.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

CInteractiveFeature* MemberAt(CObList& members, POSITION& position) {
    return dynamic_cast<CInteractiveFeature*>(members.GetNext(position));
}

CIfrWizardHole* WizardHoleOf(CInteractiveFeature* member) {
    if (member == nullptr || member->GetFeatureList().IsEmpty()) return nullptr;
    return dynamic_cast<CIfrWizardHole*>(member->GetFeatureList().GetHead());
}

FRUnitVector AxisOf(CInteractiveFeature* member) {
    FRUnitVector axis;
    if (CIfrWizardHole* hole = WizardHoleOf(member)) hole->GetDirection(axis);
    return axis;
}

bool Mirrored(CPatternInstanceTrait& first, CPatternInstanceTrait& other) {
    PatternTraitList one;
    PatternTraitList two;
    one.push(&first);
    two.push(&other);
    FRMirrorPatternData data;
    data.SetFeaturelist(one);
    data.SetOtherFeaturelist(two);
    FRMirrorPattern* raw = nullptr;
    const FROutcome outcome = RecogniseMirrorPattern(data, raw);
    std::unique_ptr<FRMirrorPattern> mirror(raw);
    if (mirror) {
        MirrorFeatureList pairs = mirror->GetMirrorFeatureList();
        for (int i = 0; i < pairs.num_entry(); ++i) delete pairs[i];
    }
    return outcome.ok();
}

}  // namespace

int ValidateHoleAxesAndMirror(CObList& members, FRUnitVector& axis, int& reason) {
    int answer = 1;
    FRUnitVector reference;
    POSITION position = members.GetHeadPosition();
    CInteractiveFeature* first = position != nullptr ? MemberAt(members, position) : nullptr;
    if (first != nullptr) {
        reference = AxisOf(first);
        CPatternInstanceTrait firstTrait(first, 1);
        while (position != nullptr) {
            CInteractiveFeature* member = MemberAt(members, position);
            if (member == nullptr) continue;
            const FRUnitVector direction = AxisOf(member);
            CPatternInstanceTrait trait(member, 1);
            // Opposite or tilted axes cannot share one hole feature. Axes that agree are still
            // allowed the rounding of their computation.
            if (1.0 - reference % direction > FR_RESNOR) {
                reason = HoleCombinationAxesDiffer;
                answer = 0;
                break;
            }
            if (!Mirrored(firstTrait, trait)) {
                reason = HoleCombinationNotMirrored;
                answer = 0;
                break;
            }
        }
    }
    axis = reference;
    return answer;
}

int ValidateHolePlacements(CObList& members, FRUnitVector&, int& reason) {
    std::optional<int> reference;
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        CIfrWizardHole* hole = WizardHoleOf(MemberAt(members, position));
        if (hole == nullptr) continue;
        // The probe in its ring-only form answers 2 when the part is met round the hole, 1
        // when not, and 0 without a body, and writes nothing to the hole.
        const int placement = hole->ComputeEndCondition(hole->GetRadius(), 1);
        if (!reference) {
            reference = placement;
        } else if (placement != *reference) {
            reason = HoleCombinationPlacementsDiffer;
            return 0;
        }
    }
    return 1;
}

int ValidateHoleCombination(CObList& members, FRUnitVector& axis, int& reason) {
    if (ValidateHoleAxesAndMirror(members, axis, reason) == 0) return 0;
    return ValidateHolePlacements(members, axis, reason);
}

int AreSameWizardHoles(CIfrWizardHole& first, CIfrWizardHole& other) {
    if (first.GetKind() != other.GetKind() || first.GetEndCondition() != other.GetEndCondition() ||
        first.GetTemplateName() != other.GetTemplateName() || first.GetSizeText() != other.GetSizeText())
        return 0;
    double a[CIfrWizardHole::kWizardParameterCount] = {};
    double b[CIfrWizardHole::kWizardParameterCount] = {};
    int countA = 0;
    int countB = 0;
    first.GetWizardParameters(a, countA);
    other.GetWizardParameters(b, countB);
    if (countA != countB) return 0;
    for (int i = 0; i < countA; ++i)
        if (std::fabs(a[i] - b[i]) > FR_KERN_RESABS) return 0;
    double depthA = 0.0;
    double depthB = 0.0;
    const int hasA = first.GetDepth(depthA);
    const int hasB = other.GetDepth(depthB);
    return hasA == hasB && std::fabs(depthA - depthB) <= FR_KERN_RESABS ? 1 : 0;
}
