// KVDocument: the host helpers the feature objects call: clearing the selection, naming a
// feature after the newest host feature, picking a face.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "features/KVFeature.h"
#include "modeler/SimGeomCurve.h"
#include "modeler/CurveClassification.h"
#include "modeler/FacePredicates.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

namespace {
// When the newest feature has this type name, GetLastFeature hands back the feature at position 1
// from the end instead.
constexpr const wchar_t* kFlatPatternType = L"FlatPattern";
}

// Works on this document's own model and answers 1 even when there is none.
int KVDocument::ClearSelection() {
    if (m_pModelDoc) m_pModelDoc->ClearSelection(hostapi::kClearWholeSelection);
    return 1;
}

// Clears the selection of whichever document the host has active, which need not be m_pModelDoc;
// without a host or an active document it does nothing.
void KVDocument::ClearSelection2() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return;
    CComPtr<IModelDoc> active;
    if (host->GetActiveDocument(&active) == S_OK && active) active->ClearSelection(hostapi::kClearWholeSelection);
}

// Answers 0 and leaves the current feature's name alone when there is no current feature or no
// readable host feature.
int KVDocument::SetCurrentFeatureName() {
    KVFeature* current = m_pCurrentFeature;
    if (current == nullptr) return 0;
    CString name;
    CString typeName;
    if (GetLastFeatureName(name, typeName) == 0) return 0;
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1)
        m_strEditedFeatureName = name;
    current->SetName(name);
    return 1;
}

// On 1 the caller owns a reference to the feature and must release it; on every 0 the output is
// null.
int KVDocument::GetLastFeature(IFeature*& feature) {
    feature = nullptr;
    if (!m_pModelDoc) return 0;
    LONG position = 0;
    CComPtr<IFeature> candidate;
    if (m_pModelDoc->GetFeatureFromEnd(position, &candidate) != S_OK || !candidate) return 0;
    // In an edit-feature run the history may be rolled back: the last feature is the last one
    // that is not.
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1) {
        // Positions count back from the end. With the two newest features rolled back, positions 0
        // and 1 are passed over and position 2 is taken. A state that cannot be read counts as not
        // rolled back, and running out of features answers 0.
        for (;;) {
            SHORT rolledBack = 0;
            if (FAILED(candidate->IsRolledBack(&rolledBack)) || rolledBack == 0) break;
            CComPtr<IFeature> earlier;
            if (m_pModelDoc->GetFeatureFromEnd(++position, &earlier) != S_OK || !earlier) return 0;
            candidate = earlier;
        }
    }
    CComBSTR typeName;
    if (candidate->GetTypeName(&typeName) != S_OK) return 0;
    if (typeName.ToWString() == kFlatPatternType) {
        CComPtr<IFeature> before;
        if (m_pModelDoc->GetFeatureFromEnd(1, &before) != S_OK || !before) return 0;
        candidate = before;
    }
    feature = candidate.Detach();
    return 1;
}

// Both outputs are written together at the end, so a failed read leaves the caller's strings as
// they were. An unnamed feature counts as a failure.
int KVDocument::GetLastFeatureName(CString& name, CString& typeName) {
    CComPtr<IFeature> last;
    IFeature* raw = nullptr;
    if (GetLastFeature(raw) == 0) return 0;
    // Attach takes over the reference that GetLastFeature detached, without adding another, so it
    // is released once on every way out.
    last.Attach(raw);
    CComBSTR hostName;
    if (last->GetName(&hostName) != S_OK || hostName.Length() == 0) return 0;
    CComBSTR hostType;
    if (last->GetTypeName(&hostType) != S_OK) return 0;
    name = CString(hostName.ToWString());
    typeName = CString(hostType.ToWString());
    return 1;
}

// With largest nonzero the biggest face holding the point wins; with zero each match replaces the
// one before, so the last match wins.
int KVDocument::ChamFilPickFace(FRPosition& point, int, IFace2*& face, int largest) {
    face = nullptr;
    MOD_BODY body;
    if (GetActivePartBody(body) == 0) return 0;
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE chosen;
    // Below any real area, so the first matching face is accepted. For matches of area 4, 9 and 9
    // the second is chosen.
    double bestArea = -1.0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE candidate(faces[i]);
        if (candidate.isOnFace(point, 0) != 1) continue;
        if (largest != 0) {
            // Strictly larger only: the first of equally large faces stays the choice.
            const double area = candidate.area(0.1);
            if (!(area > bestArea)) continue;
            bestArea = area;
        }
        chosen = candidate;
    }
    if (chosen.isNULL()) return 0;
    face = chosen.data();
    // The caller's own reference. From here face stays set even if the selection below fails and
    // the answer is 0, so the caller must release it in that case too.
    face->AddRef();
    CComQIPtr<IEntity> entity(static_cast<IUnknown*>(chosen.data()));
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (!entity || FAILED(entity->Select(VARIANT_FALSE, 0, &selected))) return 0;
    return selected != VARIANT_FALSE ? 1 : 0;
}

// Answers 1 for a planar face whose loops hold only coedges of curve kinds 0 to 5; one coedge
// outside that range rejects the whole face.
int KVDocument::IsSketchMappable(MOD_FACE& face) {
    // A profile is drawn in the plane of its face.
    if (!IsPlanarFace(face)) return 0;
    MODENT_LIST loops;
    face.all_loops(loops);
    for (int l = 0; l < loops.num_ents(); ++l) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[l]));
        if (loop.isNULL()) return 0;
        const MOD_COEDGE start = loop.start();
        // The comparison with the start comes after the step to the next coedge, so a loop of a
        // single coedge, such as a full circle, is still examined once. An open chain ends at a
        // null coedge.
        for (MOD_COEDGE coedge = start; coedge.notNULL();) {
            const int kind = coedge.curve_type();
            if (kind < 0 || kind > 5) return 0;
            if (kind >= 2) {
                // Whatever the curve fits, or none, it is drawn: as a line, arc or ellipse, or
                // as a spline through the curve.
                CSimGeomCurve* fitted = nullptr;
                RecognizeCurveGeometry(coedge, 0, fitted);
                delete fitted;
            }
            coedge = coedge.next();
            if (coedge == start) break;
        }
    }
    return 1;
}
