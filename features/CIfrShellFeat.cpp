// CIfrShellFeat: the shell description and its creation in the host.
#include "features/CIfrShellFeat.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/host/IModelDoc.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

namespace {
// Creates a shell by picking its lip faces in the host through stored points and then asking for
// the shell on that selection. The lip face list is only carried along; creation reads the points
// and the thickness. One failed pick abandons the whole shell.
constexpr int kErrorFeatureCount = 1004;
}  // namespace

CIfrShellFeat::CIfrShellFeat() = default;

CIfrShellFeat::~CIfrShellFeat() = default;

int CIfrShellFeat::SetLipFaces(const MODENT_LIST& faces) {
    m_LipFaces = faces;
    return 1;
}

int CIfrShellFeat::SetLipFacePoints(const std::vector<FRPosition>& points) {
    m_LipFacePoints = points;
    return 1;
}

int CIfrShellFeat::SetThickness(double thickness) {
    m_dThickness = thickness;
    return 1;
}

int CIfrShellFeat::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrShellFeat;
    copy->m_LipFaces = m_LipFaces;
    copy->m_LipFacePoints = m_LipFacePoints;
    copy->m_dThickness = m_dThickness;
    int base = 1;
    GetBaseFlag(base);
    copy->SetBaseFlag(base);
    clone = copy;
    return 1;
}

int CIfrShellFeat::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || document->GetModelDoc() == nullptr) return 0;
    // Whatever the user or an earlier creation left selected is no lip face of this shell.
    document->ClearSelection2();
    // The loop works on copies, so the stored points stay as they were for a later attempt or a
    // clone.
    for (FRPosition point : m_LipFacePoints) {
        if (document->PickFace(point, 0) == 0) {
            document->ClearSelection2();
            return 0;
        }
    }
    const bool counting = KVDocument::m_bPerformFeatCountCheck == 1 && document->GetRefPlaneMgr() != nullptr;
    // Read directly before the host call, so that the difference afterwards belongs to the shell
    // alone.
    const int before = counting ? document->GetRefPlaneMgr()->CountHostFeatures() : 0;
    if (document->GetModelDoc()->InsertFeatureShell(m_dThickness, 0) != S_OK) {
        document->ClearSelection2();
        return 0;
    }
    document->SetCurrentFeatureName();
    // The host's S_OK is not enough: the count must grow by exactly one. From 12 features, 13
    // passes, while 12 or 14 is an error unless failed creations are allowed.
    if (counting && document->GetRefPlaneMgr()->CountHostFeatures() != before + 1) {
        if (KVDocument::m_bAllowFailedFeatureCreation != 0) {
            document->m_nErrorCode = 0;
            return 1;
        }
        document->m_nErrorCode = kErrorFeatureCount;
        return 0;
    }
    return 1;
}
