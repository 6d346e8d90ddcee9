// CIfrBossRevolveFeature2 and CIfrCutRevolveFeature2: creation of a sketched revolve in the host.
#include "features/CIfrRevolveFeature2.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/HostHistoryRollback.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"

// Rebuilds a revolve in the host from a ready sketch: the sketch is drawn, selected and then
// revolved as a boss or a cut. The two derived classes differ in their type and in the flag they
// pass to the shared creation. The axis point and direction are kept for callers to read and are
// not passed to the host, which takes the axis from the sketch. The object owns the sketch from
// construction to destruction.
CIfrSketchRevolveFeature::CIfrSketchRevolveFeature(CSketch* sketch, double angle, const FRPosition& axisPoint,
                                                   const FRUnitVector& axisDirection, int reverse)
    : m_AxisDirection(axisDirection), m_AxisPoint(axisPoint), m_dAngle(angle), m_pSketch(sketch), m_bReverse(reverse) {}

CIfrSketchRevolveFeature::~CIfrSketchRevolveFeature() {
    delete m_pSketch;
    m_pSketch = nullptr;
}

int CIfrSketchRevolveFeature::CreateRevolution(bool cut) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    // Everything needed is checked before the host is touched, so these early returns have nothing
    // to undo.
    if (document == nullptr || host == nullptr || m_pSketch == nullptr) return 0;
    CComPtr<IModelDoc> active;
    if (host->GetActiveDocument(&active) != S_OK || !active) return 0;
    CComPtr<IFeatureManager> features;
    if (active->GetFeatureManager(&features) != S_OK || !features) return 0;
    // Must be noted before the sketch is drawn, because the trims below cut the history back to
    // this length.
    const long historyBefore = HostHistoryLength(active);
    // Selection is tried only after the sketch was created; the revolve works on what is selected.
    if (m_pSketch->CreateInModeller() == 0 || m_pSketch->Select() == 0) {
        TrimHostHistory(active, historyBefore);
        return 0;
    }
    // Only the low byte of the flag counts, so 1 gives 1 and 256 gives 0.
    const SHORT reverse = static_cast<unsigned char>(m_bReverse) != 0 ? 1 : 0;
    CComPtr<IFeature> made;
    const HRESULT status = cut ? features->FeatureRevolveCut(m_dAngle, reverse, 0.0, 0, 1, 1, 1, &made)
                               : features->FeatureRevolve(m_dAngle, reverse, 0.0, 0, 1, 1, 1, 1, &made);
    document->SetCurrentFeatureName();
    // Success needs both the status and the feature itself, since the error code is read from that
    // feature next.
    if (status != S_OK || !made) {
        TrimHostHistory(active, historyBefore);
        return 0;
    }
    LONG error = 0;
    made->GetErrorCode(&error);
    if (error == 0) return 1;
    // With failed features allowed, one that carries an error stays in the model and counts as
    // made, so the document's error code is cleared.
    if (KVDocument::m_bAllowFailedFeatureCreation != 0) {
        document->m_nErrorCode = 0;
        return 1;
    }
    // Lets a caller tell a feature made with an error from the other cases that return 0, which
    // assign no code here.
    document->m_nErrorCode = 1004;
    return 0;
}

CIfrBossRevolveFeature2::CIfrBossRevolveFeature2(CSketch* sketch, double angle, const FRPosition& axisPoint,
                                                 const FRUnitVector& axisDirection, int reverse)
    : CIfrSketchRevolveFeature(sketch, angle, axisPoint, axisDirection, reverse) {
    SetType(KVFeatureBossRevolve);
}

CIfrBossRevolveFeature2::~CIfrBossRevolveFeature2() = default;

int CIfrBossRevolveFeature2::CreateInModeller() { return CreateRevolution(false); }

CIfrCutRevolveFeature2::CIfrCutRevolveFeature2(CSketch* sketch, double angle, const FRPosition& axisPoint,
                                               const FRUnitVector& axisDirection, int reverse)
    : CIfrSketchRevolveFeature(sketch, angle, axisPoint, axisDirection, reverse) {
    SetType(KVFeatureCutRevolve);
}

CIfrCutRevolveFeature2::~CIfrCutRevolveFeature2() = default;

int CIfrCutRevolveFeature2::CreateInModeller() { return CreateRevolution(true); }
