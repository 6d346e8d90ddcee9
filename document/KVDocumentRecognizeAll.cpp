// KVDocument: the all-at-once recognition command. It refuses a part whose sketches the host
// fully constrains or, when imported parts are validated, one that is not a bare imported part;
// runs the generic hole chains and the basic features on the working body; shows the result
// summary modally and creates the features when the user accepts; and says so when the part
// it leaves differs in mass from the part it found (volume, area, centre of mass and moments).
#include "document/KVDocument.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVDocumentSettings.h"
#include "diagnostics/MassPropertyCheck.h"
#include "environment/Outcome.h"
#include "modeler/CViewStateSaver.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/holes/CGenHolesManager.h"
#include "ui/CStep2.h"

#include <optional>

namespace {

using document_detail::kMessageCaptionId;

constexpr UINT kNoImportedFeatureTextId = 25102;
constexpr UINT kFeatureCountTextId = 25103;
constexpr UINT kMassChangedTextId = 25108;
/// A bare imported part: the host's three planes and origin, and the imported feature.
constexpr int kBareImportedPartFeatures = 5;

void ShowMessage(UINT textId) {
    CResourceSwitch resources;
    Outcome(0, SeverityInformation).Display(textId, kMessageCaptionId);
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
    const std::optional<HostMassSnapshot> before = TakeHostMassSnapshot(GetModelDoc());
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

    if (m_bPerformMassPropertiesCheck != 0 && CompareHostMassSnapshots(before, TakeHostMassSnapshot(GetModelDoc())) != 0)
        ShowMessage(kMassChangedTextId);
    view.Restore(1);
    return 1;
}
