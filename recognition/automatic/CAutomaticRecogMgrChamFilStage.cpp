// CAutomaticRecogMgr: the chamfer and fillet stage, its creation pass and its counters, all
// driven through the document's fillet manager.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/KVAPP.h"
#include "document/KVCancelDialog.h"
#include "document/KVDocument.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "features/KVFeature.h"
#include "recognition/chamfil/CFilletManager.h"

#include <vector>

using namespace automaticdetail;

namespace {

constexpr int kTextChamfersFillets = 0;
/// Runs of the stage, each leaving in the body the chains whose entries failed in the one before.
constexpr int kChamFilAttempts = 3;

template <class Body>
int Guarded(KVDocument* document, Body&& body) {
    try {
        return body();
    } catch (...) {
        if (document != nullptr) document->m_nErrorCode = kErrorException;
        return 0;
    }
}

}  // namespace

int CAutomaticRecogMgr::RecognizeChamfersFillets() {
    if (KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeChamFil == 0) return 1;
    return Guarded(m_pDocument, [&] {
        if (m_pDocument == nullptr || m_pFilletManager == nullptr) return 0;
        KVDocument& document = *m_pDocument;
        MOD_BODY& working = WorkingBody(document);
        if (working.isNULL()) return 0;
        ShowStage(kTextChamfersFillets, 5);
        const double volume = working.volume();

        CFilletManager& manager = *m_pFilletManager;
        for (int attempt = 0; attempt < kChamFilAttempts; ++attempt) {
            manager.SetCopyBodyFlag(1);
            manager.SetStageFlag(1);
            manager.SetBody(working);
            manager.Recognize();
            manager.ChainFeatures();
            manager.Suppress();
            if (document.m_bCancelled != 0) {
                manager.DeleteEngineLists();
                return 0;
            }
            MOD_BODY suppressed;
            manager.GetSuppressedBody(suppressed);
            if (suppressed.isNULL() || suppressed.check() != 1) {
                // The working body keeps its chamfers and fillets, and the later stages go on.
                manager.DeleteEngineLists();
                return 1;
            }
            CObList& list = CommonFeatureList(document);
            const INT_PTR before = list.GetCount();
            const int constructed = manager.ConstructChamfilObjects();
            int count = 0;
            manager.GetChamfilCount(count);
            m_nTotalChamFils += count;
            manager.DeleteEngineLists();
            // Only a run whose every suppressed chain became an entry hands on the suppressed body.
            if (constructed != 1 || list.GetCount() <= before) return 1;

            // The suppressed body goes on only when its entries make the part again: a chain
            // whose entry the host cannot make stays in the body, and the run is made again
            // without it.
            std::vector<KVFeature*> failed;
            if (manager.RehearseCreation(suppressed, volume, failed, working) == 0 || failed.empty()) {
                working = suppressed;
                m_ChamFilBody = suppressed;
                return 1;
            }
            manager.ExcludeChainsOf(failed);
            const std::vector<KVFeature*> entries = manager.GetConstructedEntries();
            for (KVFeature* entry : entries) {
                const POSITION at = list.Find(entry);
                if (at == nullptr) continue;
                list.RemoveAt(at);
                delete entry;
            }
            // Nothing would be left to suppress in another run.
            if (failed.size() >= entries.size()) return 1;
        }
        return 1;
    });
}

int CAutomaticRecogMgr::CreateChamfersFilletsInModeller() {
    try {
        KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
        if (current == nullptr || CflFilletFlag(*current) == 0 || m_pFilletManager == nullptr) return 1;
        return m_pFilletManager->CreateInModeller();
    } catch (...) {
        if (m_pDocument != nullptr) m_pDocument->m_nErrorCode = kErrorException;
        return 0;
    }
}

int CAutomaticRecogMgr::GetChamFilCounts(int (&counts)[14]) const {
    for (int& count : counts) count = 0;
    if (m_pFilletManager == nullptr) return 0;
    int values[kChamFilCountSize] = {};
    m_pFilletManager->GetCounts(values);
    for (int i = 0; i < 14 && i < kChamFilCountSize; ++i) counts[i] = values[i];
    return 1;
}
