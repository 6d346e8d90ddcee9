// CInteractiveRecogMgr: the interactive rib features of the automatic rib stage.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "document/KVDocument.h"
#include "features/CIfrRibFeature.h"
#include "platform/classlib/CObList.h"
#include "platform/engine/FRRibFeature.h"
#include "recognition/families/CRibsManager.h"
#include "recognition/families/RibFeatureData.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

// Turns recognised ribs into interactive rib features. Each rib that passes validation and yields
// its data gets a new feature, which goes to both the caller's list and the feature manager, while
// the rib itself is queued in ribsToSuppress. The result is the input count, not the number
// created: with five ribs and two skipped it returns 5, though three features were added.
int CInteractiveRecogMgr::CreateRibFeatureObjects(AFRList<FRRibFeature*>& ribs, AFRList<FRRibFeature*>& ribsToSuppress,
                                                  CObList& features) {
    CRibsManager* manager = m_pDocument != nullptr ? m_pDocument->GetRibsManager() : nullptr;
    // Without a ribs manager or feature manager nothing is created and both output lists stay
    // untouched, yet the count is still returned.
    if (manager == nullptr || m_pFeatureManager == nullptr) return ribs.num_entry();
    for (int i = 0; i < ribs.num_entry(); ++i) {
        FRRibFeature* rib = ribs[i];
        if (manager->ValidateRibFeatureForProtrusionFaces(rib) == 0) continue;
        MOD_BODY body;
        MOD_FACE profileFace;
        double thickness = -1.0;
        double draft = -1.0;
        int side = 0;
        int id = -1;
        FRUnitVector direction;
        MODENT_LIST faces;
        int separate = 0;
        // A zero result drops the rib before anything is allocated or queued, so the starting
        // values above never reach a description.
        if (GetRibFeatureData(rib, body, profileFace, thickness, draft, side, id, direction, faces, separate) == 0)
            continue;
        auto* feature = new CInteractiveFeature(m_pFeatureManager);
        // Both face lists go in empty; the feature gets its faces from the highlight list below.
        auto* description = new CIfrRibFeature(body, profileFace, thickness, draft, side, id, MODENT_LIST(), direction,
                                               MODENT_LIST(), separate, 0);
        ribsToSuppress.add(rib);
        features.AddTail(feature);
        feature->SetType(KVFeatureRib);
        feature->SetInteractiveType(0);
        feature->SetBossFlag(1);
        feature->GetFeatureList().AddTail(description);
        m_pFeatureManager->Add(feature);
        MODENT_LIST highlight;
        manager->GetRibFacesForHiliting(rib, highlight);
        feature->AddFeatureFaces(highlight);
    }
    return ribs.num_entry();
}
