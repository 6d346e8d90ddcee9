// CFilletManager: the check, before the suppressed body is handed on, that every chamfer and
// fillet entry can be made again on it, in a scratch part; and the chains left in the body when
// one cannot.
#include "recognition/chamfil/CFilletManager.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"
#include "recognition/automatic/detail/DocumentAccess.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace automaticdetail;

namespace {

constexpr double kRehearsalTolerance = 1e-7;

double PartVolume(IModelDoc* model) {
    CComQIPtr<IPartDoc> part(model);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return 0.0;
    return MOD_BODY(body.p).volume();
}

}  // namespace

std::vector<KVFeature*> CFilletManager::GetConstructedEntries() const {
    std::vector<KVFeature*> entries;
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    if (document == nullptr) return entries;
    CObList& list = CommonFeatureList(*document);
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        auto* feature = static_cast<KVFeature*>(list.GetNext(at));
        for (const auto& constructed : m_Constructed)
            if (constructed.first == feature) {
                entries.push_back(feature);
                break;
            }
    }
    return entries;
}

int CFilletManager::RehearseCreation(const MOD_BODY& suppressed, double volume, std::vector<KVFeature*>& failed) {
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (document == nullptr || host == nullptr || suppressed.isNULL()) return 0;
    const std::vector<KVFeature*> entries = GetConstructedEntries();
    if (entries.empty()) return 1;

    const CComPtr<IModelDoc> original = document->m_pModelDoc;
    std::wstring originalTitle;
    if (original) GetModelDocTitle(original, originalTitle);
    CComPtr<IModelDoc> scratch;
    if (host->NewPart(&scratch) != S_OK || !scratch) return 0;
    std::wstring scratchTitle;
    GetModelDocTitle(scratch, scratchTitle);
    const auto restore = [&] {
        document->m_pModelDoc = original;
        host->CloseDocument(CComBSTR(scratchTitle));
        if (!originalTitle.empty()) {
            CComPtr<IModelDoc> active;
            host->ActivateDocument(CComBSTR(originalTitle), &active);
        }
    };

    CComQIPtr<IPartDoc> part(scratch.p);
    MOD_BODY copy = suppressed.copy();
    CComPtr<IFeature> base;
    if (!part || copy.isNULL() || part->CreateFeatureFromBody(copy.data(), &base) != S_OK) {
        restore();
        return 0;
    }

    // The entries are made as the creation pass makes them; what the check changes of the
    // document (the names taken from the host, the error code) is put back afterwards.
    document->m_pModelDoc = scratch;
    const int errorCode = document->m_nErrorCode;
    KVFeature* current = document->GetCurrentFeature();
    const int pickTolerance = document->m_bChamFilPickTolerance;
    for (KVFeature* entry : entries) {
        const CString name = entry->GetName();
        document->SetCurrentFeature(entry);
        int made = 0;
        try {
            made = entry->CreateInModeller();
        } catch (...) {
            made = 0;
        }
        if (made != 1) failed.push_back(entry);
        entry->SetName(name);
    }
    const double rebuilt = PartVolume(scratch);
    document->SetCurrentFeature(current);
    document->m_nErrorCode = errorCode;
    document->m_bChamFilPickTolerance = pickTolerance;
    restore();

    if (failed.empty() && !(std::fabs(rebuilt - volume) <= kRehearsalTolerance * std::fabs(volume)))
        failed = entries;
    return 1;
}
