// CHoleFeature: the parameter array and the creation of a recognised hole in the host, shared
// by the ten hole classes.
#include "features/CHoleFeature.h"
#include "features/BrokenFeature.h"

#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"

namespace {

/// The document error code of a hole the host did not make.
constexpr int kErrorHoleNotCreated = 1004;

}  // namespace

// The hole type is 0 for a simple hole and the kind's own value otherwise, a rule CreateInModeller
// applies again on each run. Holes are marked as creating themselves from the start.
CHoleFeature::CHoleFeature(AFS* afs, KVDocument* document, int kind)
    : m_pAtomicFeature(afs), m_pDocument(document), m_iHostHoleType(kind == HoleSimple ? 0 : kind), m_iKind(kind) {
    SetSelfCreate(1);
}

CHoleFeature::~CHoleFeature() = default;

int CHoleFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

int CHoleFeature::SetEntryPosition(FRPosition position) {
    m_EntryPosition = position;
    return 1;
}

void CHoleFeature::GetHostParameters(double (&parameters)[kParameterCount]) const {
    // The whole array is set to -1 before the hole class fills in its own values, so a slot it
    // does not use reaches the host as -1 and never as an uninitialised number.
    for (double& value : parameters) value = -1.0;
    FillHostParameters(parameters);
}

// The atomic feature, document and kind are not copied, so the target must already have been
// constructed with them.
int CHoleFeature::CopyHoleTo(CHoleFeature* target) {
    if (target == nullptr || CopyTo(target) == 0) return 0;
    target->m_Direction = m_Direction;
    target->m_EntryPosition = m_EntryPosition;
    target->m_iHostFlag1 = m_iHostFlag1;
    target->m_iHostFlag2 = m_iHostFlag2;
    target->m_iHostFlag3 = m_iHostFlag3;
    target->m_iHostHoleType = m_iHostHoleType;
    return 1;
}

int CHoleFeature::CreateInModeller() {
    m_iHostFlag1 = 0;
    m_iHostFlag2 = 0;
    m_iHostFlag3 = 0;
    m_iHostHoleType = m_iKind == HoleSimple ? 0 : m_iKind;
    if (m_pDocument == nullptr) return 0;
    IModelDoc* model = m_pDocument->GetModelDoc();
    if (model == nullptr) return 0;
    // The selection is emptied so that the face picked below is the only one the hole is placed
    // on.
    m_pDocument->ClearSelection();

    const double depth = GetHoleDepth();
    const FRUnitVector d = normalise(m_Direction);
    // The ray starts slightly before the entry point and runs along the hole, so it meets the
    // entry face instead of starting on it. With a depth of 0.02 it starts 0.0002 back and 0.002
    // is passed as the ray's size.
    const FRPosition start = m_EntryPosition - d * (0.01 * depth);
    VARIANT_BOOL picked = VARIANT_FALSE;
    model->SelectByRay(start.x(), start.y(), start.z(), d.x(), d.y(), d.z(), 0.1 * depth, hostapi::kSelectFace,
                       VARIANT_FALSE, 0, &picked);
    // Without a picked face there is nothing to place the hole on. This exit comes before the
    // failure switch below, so it gives 0 whatever that switch says.
    if (picked == VARIANT_FALSE) return 0;

    double parameters[kParameterCount];
    GetHostParameters(parameters);

    CComPtr<IFeatureManager> manager;
    CComPtr<IFeature> made;
    if (model->GetFeatureManager(&manager) == S_OK && manager) {
        if (m_iKind == HoleSimple) {
            // A plain hole is the host's own simple hole: the diameter and a blind depth.
            manager->SimpleHole(parameters[0], 0, depth, 0.0, 0, 0, &made);
        } else {
            // The host's legacy hole takes the kind between the first two values and the rest.
            double values[14];
            values[0] = parameters[0];
            values[1] = parameters[1];
            values[2] = static_cast<double>(m_iKind);
            // Slots from 2 on move up by one to make room for the kind: parameters[2] lands in
            // values[3]. The loop fits a parameter count of 12, ending at values[12]; a smaller
            // count would leave slots unset, and a larger one would run into the last slot, set
            // next.
            for (int i = 2; i < kParameterCount; ++i) values[i + 1] = parameters[i];
            values[13] = -1.0;
            CComBSTR noSize(L"");
            manager->HoleWizard(hostapi::kHoleLegacy, -1, -1, noSize, static_cast<SHORT>(hostapi::kHoleEndBlind),
                                values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                                values[7], values[8], values[9], values[10], values[11], values[12], values[13],
                                &made);
        }
    }
    // Starting from -1 makes a missing manager, a refused call and an unreported error code all
    // count as failure; only an explicit 0 from the host passes.
    LONG error = -1;
    if (made) made->GetErrorCode(&error);
    if (error != 0) {
        // A feature the host made with an error is removed again, so that a failed hole does not
        // stay in the model.
        if (made) DeleteBrokenFeature(model, made);
        m_pDocument->ClearSelection();
        // When failed features are allowed, the caller sees success and a cleared error code
        // although no hole exists, and the naming below is skipped.
        if (KVDocument::m_bAllowFailedFeatureCreation == 1) {
            m_pDocument->m_nErrorCode = 0;
            return 1;
        }
        m_pDocument->m_nErrorCode = kErrorHoleNotCreated;
        return 0;
    }

    m_pDocument->SetCurrentFeatureName();
    if (KVDocument::m_bAddConstraintsToSketch == 1) {
        IFeature* raw = nullptr;
        m_pDocument->GetLastFeature(raw);
        CComPtr<IFeature> last;
        // Attach takes over the reference without adding one, so the smart pointer releases it
        // exactly once. A null raw pointer simply skips the fixing of points.
        last.Attach(raw);
        if (last) {
            // A simple hole's sketch holds its centre first; that point alone is fixed.
            if (m_iKind == HoleSimple) FixHoleSketchPoint(model, last);
            else FixFeatureSketchPoints(model, last);
        }
        m_pDocument->EditRebuild();
    }
    return 1;
}
