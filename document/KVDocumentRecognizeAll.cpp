// KVDocument: the all-at-once recognition command. It refuses a part whose sketches the host
// fully constrains or, when imported parts are validated, one that is not a bare imported part;
// runs the generic hole chains and the basic features on the working body; shows the result
// summary modally and creates the features when the user accepts; and says so when the part
// it leaves differs in mass from the part it found.
#include "document/KVDocument.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVDocumentSettings.h"
#include "environment/Outcome.h"
#include "modeler/CViewStateSaver.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/holes/CGenHolesManager.h"
#include "ui/CStep2.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

using document_detail::kMessageCaptionId;

constexpr UINT kNoImportedFeatureTextId = 25102;
constexpr UINT kFeatureCountTextId = 25103;
constexpr UINT kMassChangedTextId = 25108;
/// A bare imported part: the host's three planes and origin, and the imported feature.
constexpr int kBareImportedPartFeatures = 5;
constexpr double kMassTolerance = 1e-6;

/// Volume, surface area and centroid of the part's body at unit density; none without a body.
struct MassSnapshot {
    double volume = 0.0;
    double area = 0.0;
    std::array<double, 3> centroid{};
};

std::optional<MassSnapshot> TakeMassSnapshot(IModelDoc* model) {
    CComQIPtr<IPartDoc> part(model);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return std::nullopt;
    double values[12] = {};
    if (body->GetMassProperties(1.0, values) != S_OK) return std::nullopt;
    return MassSnapshot{values[3], values[4], {values[0], values[1], values[2]}};
}

/// 0 when the two snapshots agree within the tolerance, relative to the part's size.
int CompareMass(const std::optional<MassSnapshot>& before, const std::optional<MassSnapshot>& after) {
    if (!before || !after) return before.has_value() == after.has_value() ? 0 : 1;
    const double size = std::cbrt(std::fabs(before->volume));
    if (std::fabs(after->volume - before->volume) > kMassTolerance * std::fabs(before->volume)) return 1;
    if (std::fabs(after->area - before->area) > kMassTolerance * std::fabs(before->area)) return 1;
    for (std::size_t k = 0; k < 3; ++k)
        if (std::fabs(after->centroid[k] - before->centroid[k]) > kMassTolerance * size) return 1;
    return 0;
}

void ShowMessage(UINT textId) {
    CResourceSwitch resources;
    Outcome(0, SeverityWarning).Display(textId, kMessageCaptionId);
}

}  // namespace

int KVDocument::RecognizeAll() {
    if (CheckFullyConstrainedSketchStatus() == 1) return 0;
    if (KVAPP::m_bPerformImportedNodeValidation == 1) {
        if (DoesImportedNodeExist() == 0) {
            ShowMessage(kNoImportedFeatureTextId);
            return 0;
        }
        if (m_pAutomaticRecogMgr == nullptr || m_pAutomaticRecogMgr->CountHostFeatures() != kBareImportedPartFeatures) {
            ShowMessage(kFeatureCountTextId);
            return 0;
        }
    }

    KVDocumentSettings settings(this);
    CViewStateSaver view(this);
    const std::optional<MassSnapshot> before = TakeMassSnapshot(GetModelDoc());
    std::optional<CStep2> summary;
    {
        CResourceSwitch resources;
        summary.emplace(nullptr);
    }

    CAutomaticRecogMgr* automatic = m_pAutomaticRecogMgr;
    if (automatic != nullptr && automatic->RecognizeGenericHoleChains() == 1 && automatic->RecognizeBasicFeatures() == 1) {
        const int base = RecognizeBaseFeatureInModeller();
        if (summary->DoModal() == IDOK && base != 0) {
            // The creation loop has no pass of its own for the generic hole chains: they are
            // cut after the rest, so that the part keeps the holes they stand for.
            if (CreateFeaturesInModeller() == 1 && GetGenHolesManager() != nullptr)
                GetGenHolesManager()->CreateInModeller();
            CleanupFeaturesInModeller();
        }
    }

    if (m_bPerformMassPropertiesCheck != 0 && CompareMass(before, TakeMassSnapshot(GetModelDoc())) != 0)
        ShowMessage(kMassChangedTextId);
    view.Restore(1);
    return 1;
}
