// The checks that recognised holes may be merged into one hole feature: the same axis, a
// mirror relation for the engine between the first hole and each other one, and the same
// surroundings where the hole-wizard holes are placed.
#include "recognition/combination/HoleCombination.h"

#include "geometry/FRConstants.h"
#include "modeler/PatternLists.h"
#include "platform/engine/FRMirrorPattern.h"
#include "platform/engine/FRPatternData.h"
#include "platform/engine/FRPatternRecognition.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "feature_tree/CCombinedHoleFeature.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

/// A member of a hole combination: a recognised hole, or a node that combined holes before.
struct HoleMember {
    /// The feature that stands for the member in the mirror test.
    KVFeature* standIn = nullptr;
    FRUnitVector axis;
    /// The hole-wizard hole whose surroundings tell its placement; null for a plain hole.
    CIfrWizardHole* wizard = nullptr;
};

CIfrWizardHole* FirstHoleOf(CInteractiveFeature* feature) {
    if (feature == nullptr || feature->GetFeatureList().IsEmpty()) return nullptr;
    return dynamic_cast<CIfrWizardHole*>(feature->GetFeatureList().GetHead());
}

/// A plain hole is read as a hole for its axis but has no placement of a hole-wizard hole.
CIfrWizardHole* WizardOnly(CIfrWizardHole* hole) {
    return hole != nullptr && dynamic_cast<CIfrSimpleHole*>(hole) == nullptr ? hole : nullptr;
}

std::optional<HoleMember> MemberOf(CObject* entry) {
    HoleMember member;
    if (auto* combined = dynamic_cast<CCombinedHoleFeature*>(entry)) {
        // An earlier combination: its common axis, and the holes it was made of through its seed.
        member.axis = combined->GetAxis();
        KVFeature* result = nullptr;
        combined->GetResultFeature(result);
        member.standIn = result;
        member.wizard = WizardOnly(FirstHoleOf(dynamic_cast<CInteractiveFeature*>(result)));
        return member.standIn != nullptr ? std::optional<HoleMember>(member) : std::nullopt;
    }
    auto* interactive = dynamic_cast<CInteractiveFeature*>(entry);
    CIfrWizardHole* hole = FirstHoleOf(interactive);
    if (hole == nullptr) return std::nullopt;
    member.standIn = interactive;
    hole->GetDirection(member.axis);
    member.wizard = WizardOnly(hole);
    return member;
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
    std::optional<HoleMember> first;
    while (position != nullptr && !first) first = MemberOf(members.GetNext(position));
    if (first) {
        reference = first->axis;
        CPatternInstanceTrait firstTrait(first->standIn, 1);
        while (position != nullptr) {
            const std::optional<HoleMember> member = MemberOf(members.GetNext(position));
            if (!member) continue;
            CPatternInstanceTrait trait(member->standIn, 1);
            // Opposite or tilted axes cannot share one hole feature. Axes that agree are still
            // allowed the rounding of their computation.
            if (1.0 - reference % member->axis > FR_RESNOR) {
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
        const std::optional<HoleMember> member = MemberOf(members.GetNext(position));
        CIfrWizardHole* hole = member ? member->wizard : nullptr;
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
