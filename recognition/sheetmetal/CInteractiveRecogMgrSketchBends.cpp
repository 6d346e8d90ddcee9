// CInteractiveRecogMgr: the wrapper that puts a recognised sketched bend into the common
// feature list.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "document/KVDocument.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/sheetmetal/CIfrSketchBendFeat.h"
#include "recognition/sheetmetal/SketchBendData.h"

using namespace automaticdetail;

// Takes ownership of record: it is deleted on both paths, so the caller must not touch it
// afterwards. The result is 1 whether or not a feature was listed.
int CInteractiveRecogMgr::AddSketchedBendFeature(CSketchBendData* record, int bendCount, FRPosition point) {
    (void)point;
    if (record == nullptr) return 1;
    if (m_pDocument == nullptr) {
        delete record;
        return 1;
    }
    // The bend is built from the record's SketchBendData part, and the record has to outlive this
    // constructor call, hence the delete after it.
    auto* bend = new CIfrSketchBendFeat(static_cast<const SketchBendData&>(*record), bendCount);
    delete record;
    AppendSheetMetalEntry(bend, KVFeatureSketchedBend);
    return 1;
}

int CInteractiveRecogMgr::RegisterFurtherSketchBends(CObList& records) {
    // Drains the list completely: it is empty on return and its records are deleted, even when
    // there is no document or feature manager to receive the bends.
    while (!records.IsEmpty()) {
        auto* record = static_cast<CSketchBendData*>(records.RemoveHead());
        if (m_pDocument == nullptr || m_pFeatureManager == nullptr) {
            delete record;
            continue;
        }
        auto* bend = new CIfrSketchBendFeat(static_cast<const SketchBendData&>(*record), 1);
        delete record;
        auto* feature = new CInteractiveFeature(m_pFeatureManager);
        feature->GetFeatureList().AddTail(bend);
        feature->SetType(KVFeatureSketchedBend);
        m_pFeatureManager->Add(feature);
        // Whatever the edit-base flag: each is a bend of its own to create.
        feature->m_bInteractivePass = 1;
        CommonFeatureList(*m_pDocument).AddTail(feature);
    }
    return 1;
}
