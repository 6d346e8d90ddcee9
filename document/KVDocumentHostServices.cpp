// KVDocument: small operations on the host document: the fully-constrained-sketch check,
// edit-delete, rebuilds in journal blocks, the base extrusion, the fresh part document, the
// preparation for interactive recognition, body volume, face and edge counts, the edge
// display, the base-feature test, the section view, and the title of a model document.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/SettingsRegistry.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVJournalBlock.h"
#include "environment/Outcome.h"
#include "modeler/CViewStateSaver.h"
#include "modeler/PartLinks.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelView.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cstdio>
#include <string>

namespace {

using document_detail::IsDoingEditFeature;
using document_detail::kMessageCaptionId;

constexpr UINT kFullyConstrainedSketchTextId = 25112;
constexpr UINT kSectionViewQuestionId = 33339;
constexpr UINT kSectionViewFailedId = 33340;

/// The body of the document's part; null when the part or its body is missing.
MOD_BODY PartBodyOf(IModelDoc* model) {
    CComQIPtr<IPartDoc> part(model);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return {};
    return MOD_BODY(body.p);
}

}  // namespace

// Answers the setting's value itself, or 0 when it cannot be read. The warning is shown for the
// value 1 only.
int KVDocument::CheckFullyConstrainedSketchStatus() {
    int value = 0;
    if (GetHostRegistryValue(CString(L"General"), CString(L"Fully Constrained Sketch"), 0, nullptr, &value, nullptr) == 0)
        return 0;
    if (value == 1) {
        CResourceSwitch resources;
        Outcome(0, SeverityWarning).Display(kFullyConstrainedSketchTextId, kMessageCaptionId);
    }
    return value;
}

// Only S_OK counts as done; another success code such as S_FALSE answers 0.
int KVDocument::EditDelete() {
    IModelDoc2* model = GetModelDoc2();
    return model != nullptr && model->EditDelete() == S_OK ? 1 : 0;
}

// The call must return S_OK and the host must also set its flag; either alone answers 0.
int KVDocument::SketchTrim(long mode, long reserved, double x, double y) {
    if (!m_pModelDoc) return 0;
    VARIANT_BOOL trimmed = VARIANT_FALSE;
    return m_pModelDoc->SketchTrim(mode, reserved, x, y, &trimmed) == S_OK && trimmed != VARIANT_FALSE ? 1 : 0;
}

// Answers 1 whatever the host reports, so the result says nothing about the rebuild. The block
// lives to the end of the method and so encloses the host call.
int KVDocument::ForceRebuild() {
    KVJournalBlock block(L"ForceRebuild");
    if (m_pModelDoc) {
        VARIANT_BOOL succeeded = VARIANT_FALSE;
        m_pModelDoc->ForceRebuild(1, &succeeded);
    }
    return 1;
}

// Like ForceRebuild, but through the IModelDoc2 interface and its EditRebuild call; here too the
// outcome is not passed on.
int KVDocument::EditRebuild() {
    KVJournalBlock block(L"EditRebuild");
    if (IModelDoc2* model = GetModelDoc2()) {
        VARIANT_BOOL succeeded = VARIANT_FALSE;
        model->EditRebuild(&succeeded);
    }
    return 1;
}

// Answers 1 even without a part or when the host makes nothing. A caller that needs to know
// whether a solid came out can ask DoesBaseFeatureExist.
int KVDocument::CreateBaseExtrusion(double depth) {
    IPartDoc* part = GetPartDoc();
    if (part == nullptr) return 1;
    const CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    // Without a manager the flag passed to the host is 0.
    const SHORT viaPlane = manager != nullptr && manager->m_bSketchViaPlane == 1 ? 1 : 0;
    part->CreateBaseExtrusion(1, 0, viaPlane, 0, 0, depth, 0.0, 0, 0, 0, 0, 0.0, 0.0, 0, 0);
    return 1;
}

// Runs to the end once per document: later calls return 1 at the flag. A failed attempt leaves the
// flag unset, so the next call tries again.
int KVDocument::CreateFreshPartDoc() {
    if (m_bFreshPartCreated == 1) return 1;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return 0;
    CComPtr<IModelDoc> created;
    {
        // The inner scope ends this block before the journal line below is recorded.
        KVJournalBlock block(L"NewPart");
        host->NewPart(&created);
    }
    // The host may make no document: the working document then stays the part, rather than
    // becoming whatever happens to be active.
    CComQIPtr<IPartDoc> createdPart(created.p);
    if (!created || !createdPart) return 0;
    KVJournalBlock::RecordLineUnlessMacroRuns(L"Set Part = zqApp.ActiveDoc");
    CComPtr<IModelDoc> active;
    // The active document is preferred, matching the journal line just recorded; the created one
    // stands in when the host names none.
    if (host->GetActiveDocument(&active) != S_OK || !active) active = created;
    m_pModelDoc = active;
    // The cached interfaces still belong to the former document. Each is released before it is
    // filled again, because writing through the address of a held pointer would lose its
    // reference.
    m_pModelDoc2.Release();
    m_pModelDoc.QueryInterface(&m_pModelDoc2);
    m_pPartDoc.Release();
    m_pModelDoc.QueryInterface(&m_pPartDoc);
    // These steps come after the members are switched: the name transfer, for one, compares
    // m_pOriginalModelDoc with m_pModelDoc and writes into the latter.
    ProcessNewPartDocument();
    TransferSettingsAcrossZQDocument();
    TransferInitialFeatureNames();
    m_bFreshPartCreated = 1;
    return 1;
}

// Builds the base body for interactive recognition in the part, with part notifications off from
// the first step until the body, edit faces and view are in place.
int KVDocument::PreparePartForIFR() {
    DisablePartNotifications();
    const bool editing = IsDoingEditFeature();
    if (!editing) PreparePartForMapping();
    // A repeated preparation first removes the feature tree that the earlier one left, before the
    // new base body is made.
    if (m_bInteractivePrepared == 1) DeleteFeatureTree();
    // An edit run needs a copy whose faces can be traced back to the working body, because the
    // edit faces are looked up on it below; otherwise a plain copy will do.
    MOD_BODY copy = editing ? CopyBodyWithLocalPartLinks(m_WorkingBody) : m_WorkingBody.copy();
    CreateFinalBaseBodyInPlace(copy);
    m_bInteractivePrepared = 1;
    if (editing) {
        MODENT_LIST carried;
        for (int i = 0; i < m_EditFaces.num_ents(); ++i) {
            // Each edit face is exchanged for its counterpart on the copy. A face without one is
            // dropped, so the list can become shorter.
            const MOD_FACE linked = FindBodyFaceLocallyLinkedTo(copy, MOD_FACE(m_EditFaces[i]));
            if (linked.notNULL()) carried.push(linked);
        }
        // Assigned after the loop, since the loop still reads the old list.
        m_EditFaces = carried;
    }
    // Picking uses the same copy that the edit faces now lie on.
    m_PickBody = copy;
    if (m_bChange_ViewSettings == 1) {
        if (m_pViewStateSaver != nullptr) m_pViewStateSaver->Restore(1);
        if (m_pModelDoc) m_pModelDoc->ViewShaded();
        ViewIsometric();
        ViewZoomToFit();
    }
    EnablePartNotifications();
    InitFaceColorManager();
    return 1;
}

// On a missing part or body the answer is 0 and volume is not touched.
int KVDocument::GetMainBodyVolume(double& volume) {
    const MOD_BODY body = PartBodyOf(m_pModelDoc);
    if (body.isNULL()) return 0;
    return GetBodyVolume(body, volume);
}

// The count is written only when a body was found.
int KVDocument::GetMainBodyNoFaces(int& count) {
    const MOD_BODY body = PartBodyOf(m_pModelDoc);
    if (body.isNULL()) return 0;
    count = body.num_faces();
    return 1;
}

int KVDocument::DisplayEdgeData(MOD_EDGE& edge) {
    // The end points are taken from the coedge when the edge has one, and from the edge itself
    // otherwise.
    const MOD_COEDGE coedge = edge.coedge();
    const FRPosition start = coedge.notNULL() ? coedge.start_pos() : edge.start_pos();
    const FRPosition end = coedge.notNULL() ? coedge.end_pos() : edge.end_pos();
    wchar_t text[256] = {};
    std::swprintf(text, 256, L"Start Point = {%lf, %lf, %lf}\nEnd Point = {%lf, %lf, %lf}", start.x(), start.y(),
                  start.z(), end.x(), end.y(), end.z());
    AfxMessageBox(text, MB_OK);
    return 1;
}

int KVDocument::DisplayFaceData(MOD_FACE&) { return 1; }

// Sorts the edges by the convexity code at their middle. Codes outside both groups and edges
// without a coedge count for neither, so the two totals can add up to less than the number of
// edges: codes 1, 5 and 4 give one concave and one convex.
int KVDocument::GetNumberOfConcaveConvexEdgesInBody(MOD_BODY& body, int& concave, int& convex) {
    int concaveCount = 0;
    int convexCount = 0;
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_COEDGE coedge = MOD_EDGE(edges[i]).coedge();
        if (coedge.isNULL()) continue;
        double angle = 0.0;
        switch (coedge.edge_mid_convexity(angle)) {
        case 1:
        case 3:
        case 6:
            ++concaveCount;
            break;
        case 0:
        case 2:
        case 5:
            ++convexCount;
            break;
        default:
            break;
        }
    }
    // Written after the loop from local counters, so earlier values in the outputs are replaced,
    // not added to.
    concave = concaveCount;
    convex = convexCount;
    return 1;
}

// The test is whether the part has a body; the feature tree is not looked at.
int KVDocument::DoesBaseFeatureExist() {
    IPartDoc* part = GetPartDoc();
    CComPtr<IBody2> body;
    return part != nullptr && part->GetBody(&body) == S_OK && body ? 1 : 0;
}

namespace {

/// 1 when the document's active view shows a section view.
bool ShowsSectionView(IModelDoc* model) {
    CComPtr<IModelView> view;
    if (model == nullptr || model->GetActiveView(&view) != S_OK || !view) return false;
    LONG state = 0;
    // A failed query counts as no section view, as does a state other than 1.
    return SUCCEEDED(view->GetSectionViewState(0, &state)) && state == 1;
}

/// Asks the host's active document to switch its section view off; -1 when there is no
/// active document to ask, else whether it did.
int SwitchOffSectionView() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModelDoc> active;
    if (host == nullptr || host->GetActiveDocument(&active) != S_OK || !active) return -1;
    CComQIPtr<IModelDoc2> active2(active.p);
    if (!active2) return -1;
    VARIANT_BOOL removed = VARIANT_FALSE;
    // A failed call is reported as -1, like a missing document; 0 is kept for a host that answered
    // but did not remove the view.
    if (FAILED(active2->RemoveSectionView(&removed))) return -1;
    return removed != VARIANT_FALSE ? 1 : 0;
}

}  // namespace

// Answers 0 when no section view is shown or the host could not be asked, 1 when the user
// declines, 2 when the view was removed, and 3 when the host did not remove it and the user was
// told. The check looks at m_pModelDoc, while the removal goes to the host's active document.
int KVDocument::removeSectionView() {
    if (!ShowsSectionView(m_pModelDoc)) return 0;
    {
        CResourceSwitch resources;
        // Only an explicit No stops here; other answers go on to the removal.
        if (Outcome(0, SeverityWarningYesNo).Display(kSectionViewQuestionId, kMessageCaptionId) == IDNO) return 1;
    }
    int switched = 0;
    {
        // The question's resource switch has ended with its scope, so the two switches are never
        // nested.
        CHostResourceSwitch hostResources;
        switched = SwitchOffSectionView();
    }
    if (switched < 0) return 0;
    if (switched == 1) return 2;
    CResourceSwitch resources;
    Outcome(0, SeverityWarning).Display(kSectionViewFailedId, kMessageCaptionId);
    return 3;
}

// The silent variant: no question, no warning and no result for the caller.
void KVDocument::removeSectionView2() {
    if (!ShowsSectionView(m_pModelDoc)) return;
    SwitchOffSectionView();
}

// Answers 1 in every case. A null document or a failed call shows only as an empty title.
int GetModelDocTitle(IModelDoc* document, std::wstring& title) {
    title.clear();
    if (document == nullptr) return 1;
    CComBSTR text;
    if (SUCCEEDED(document->GetTitle(&text))) title = text.ToWString();
    return 1;
}
