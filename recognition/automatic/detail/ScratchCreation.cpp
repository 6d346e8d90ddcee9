// Entries made in a scratch part of the host.
#include "recognition/automatic/detail/ScratchCreation.h"

#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <string>
#include <unordered_set>

namespace automaticdetail {

bool CreateInScratchPart(KVDocument& document, IZanthec& host, const MOD_BODY& body,
                         const std::vector<KVFeature*>& entries, std::vector<KVFeature*>& failed, double& rebuilt,
                         MOD_BODY* made) {
    const CComPtr<IModelDoc> original = document.m_pModelDoc;
    std::wstring originalTitle;
    if (original) GetModelDocTitle(original, originalTitle);
    CComPtr<IModelDoc> scratch;
    if (host.NewPart(&scratch) != S_OK || !scratch) return false;
    std::wstring scratchTitle;
    GetModelDocTitle(scratch, scratchTitle);
    const auto restore = [&] {
        document.m_pModelDoc = original;
        host.CloseDocument(CComBSTR(scratchTitle));
        if (!originalTitle.empty()) {
            CComPtr<IModelDoc> active;
            host.ActivateDocument(CComBSTR(originalTitle), &active);
        }
    };

    CComQIPtr<IPartDoc> part(scratch.p);
    MOD_BODY copy = body.copy();
    CComPtr<IFeature> base;
    if (!part || copy.isNULL() || part->CreateFeatureFromBody(copy.data(), &base) != S_OK) {
        restore();
        return false;
    }

    // The entries are made as the creation pass makes them; what that changes of the document
    // (the names taken from the host, the error code) is put back afterwards.
    document.m_pModelDoc = scratch;
    // The reference planes the entries' sketches make are the scratch part's: those the manager
    // learns of meanwhile go with it, so that no later sketch of the document looks for one.
    CAutomaticRecogMgr* planes = document.GetRefPlaneMgr();
    std::unordered_set<const CObject*> planesBefore;
    if (planes != nullptr)
        for (POSITION at = planes->GetReferencePlaneList().GetHeadPosition(); at != nullptr;)
            planesBefore.insert(planes->GetReferencePlaneList().GetNext(at));
    const int errorCode = document.m_nErrorCode;
    KVFeature* current = document.GetCurrentFeature();
    const int pickTolerance = document.m_bChamFilPickTolerance;
    for (KVFeature* entry : entries) {
        const CString name = entry->GetName();
        document.SetCurrentFeature(entry);
        int result = 0;
        try {
            result = entry->CreateInModeller();
        } catch (...) {
            result = 0;
        }
        if (result != 1) failed.push_back(entry);
        entry->SetName(name);
    }
    // The document stands for the scratch part until it is put back.
    MOD_BODY scratchBody;
    rebuilt = document.GetActivePartBody(scratchBody) == 1 ? scratchBody.volume() : 0.0;
    if (made != nullptr) *made = scratchBody.notNULL() ? scratchBody.copy() : MOD_BODY();
    document.SetCurrentFeature(current);
    document.m_nErrorCode = errorCode;
    document.m_bChamFilPickTolerance = pickTolerance;
    if (planes != nullptr) {
        CObList& list = planes->GetReferencePlaneList();
        for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
            const POSITION here = at;
            CObject* plane = list.GetNext(at);
            if (planesBefore.count(plane) != 0) continue;
            list.RemoveAt(here);
            delete plane;
        }
    }
    restore();
    return true;
}

}  // namespace automaticdetail
