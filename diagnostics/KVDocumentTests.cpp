// The developer test methods of the document: reference planes, face colouring, view
// orientations, feature names, body extents, the recognition families on their own and the
// bodies and holes made through single host requests.
#include "document/KVDocument.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "diagnostics/DiagnosticDumpFile.h"
#include "diagnostics/MassPropertyCheck.h"
#include "diagnostics/TestPickers.h"
#include "document/KVDocumentSettings.h"
#include "environment/Outcome.h"
#include "geometry/FRUnitVector.h"
#include "modeler/CViewRotator.h"
#include "modeler/CViewStateSaver.h"
#include "modeler/CurveClassification.h"
#include "modeler/DebugDumpSolid.h"
#include "modeler/HostSelectionHelpers.h"
#include "modeler/SimGeomCurve.h"
#include "platform/com/Bstr.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IModelView.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CReferencePlaneFeature.h"

#include <cwchar>
#include <optional>
#include <string>

namespace {

// Without an owner window or caption the box carries the system's default title, and the caller
// waits here until it is dismissed.
void Say(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

// The arguments pass through C varargs unchecked, so each must match its specifier: %ls needs a
// wide character pointer, which is why callers hand over GetString() and not the CString itself.
// The finished text must fit 511 characters and the terminator.
template <class... Arguments>
void SayFormatted(const wchar_t* format, Arguments... arguments) {
    wchar_t text[512] = {};
    std::swprintf(text, 512, format, arguments...);
    Say(text);
}

/// The bracket of the chamfer and fillet reports: settings holder, the view saved (and put
/// back), a mass snapshot.
struct ReportBracket {
    // Members are built in the order they are declared, so the settings holder is in place before
    // the view is saved and the mass is taken last. Destruction runs the other way, so the view
    // goes while the settings holder still exists.
    explicit ReportBracket(KVDocument* document)
        : settings(document), view(document), mass(TakeHostMassSnapshot(document->GetModelDoc())) {}
    KVDocumentSettings settings;
    CViewStateSaver view;
    std::optional<HostMassSnapshot> mass;
};

}  // namespace

int KVDocument::Create3DCircle(FRPosition, double) { return 0; }

// Undoes recognised features on a copy of the body: depressions are filled and protrusions cut
// away. A block with one pocket and one boss thus comes back to the plain block. The body passed
// in is not the one combined, and the caller learns only whether every step worked, 1 or 0.
int KVDocument::add_feature_solids_to_original_body(MOD_BODY body, FEAT_SET* set, int count) {
    if (set == nullptr || body.isNULL()) return 0;
    MOD_BODY combined = body.copy();
    if (combined.isNULL()) return 0;
    for (int i = 0; i < count; ++i) {
        // An entry without a feature, or one whose atomic type cannot be read below, is passed
        // over. A typed feature without a solid, or with a volume of neither kind, fails the whole
        // run instead.
        AFS* afs = set->get_afs(i);
        if (afs == nullptr || afs->get_feature() == nullptr) continue;
        const int id = afs->get_feature()->get_feature_id();
        FEA_TYPE type{};
        int subType = 0;
        VOLUME_TYPE volume{};
        if (afr_get_atomic_feattype(set, id, type, subType, volume) == 0) continue;
        IBody2* solid = afr_get_atomic_featsolid(set, id);
        if (solid == nullptr) return 0;
        // The boolean gets a copy as its tool, so the solid obtained from the feature set is not
        // the operand.
        const MOD_BODY tool = MOD_BODY(solid).copy();
        if (tool.isNULL()) return 0;
        if (volume == VOLUME_DEPRESSION) {
            if (combined.unite(tool) == 0) return 0;
        } else if (volume == VOLUME_PROTRUSION) {
            if (combined.subtract(tool) == 0) return 0;
        } else {
            return 0;
        }
    }
    return 1;
}

// Makes the imported box first, then looks through the feature list for the first feature typed
// "Imported" or "BaseBody" and sets the part's body on it. The result is the host's answer to
// SetBody, and stays 0 when no such feature, part or body is found.
int KVDocument::CreateBoxBody() {
    PreparePartForMapping();
    CreateBoxImportedBody();
    CComPtr<IFeature> feature;
    GetModelDoc()->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR type;
        feature->GetTypeName(&type);
        const std::wstring name = korvath::com::BstrToWString(type.m_str);
        if (name == L"Imported" || name == L"BaseBody") break;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        // The smart pointer assignment releases the feature just visited; a null next feature ends
        // the loop, leaving nothing to set.
        feature = next;
    }
    int result = 0;
    if (feature) {
        CComQIPtr<IPartDoc> part(GetModelDoc());
        CComPtr<IBody2> body;
        if (part) part->GetBody(&body);
        SHORT answer = 0;
        if (body) feature->SetBody(body, &answer);
        result = answer;
    }
    // The rebuild runs on both paths, whether or not a feature was found.
    ForceRebuild();
    return result;
}

// On success the caller owns the array and one reference on each edge in it, so it must release
// every entry and then use delete[]. The count is set as soon as the host gives it, so it can be
// non-zero when the result is 0.
int KVDocument::GetEdgesFromSelectionManager(IEdge**& edges, long& count) {
    edges = nullptr;
    count = 0;
    CComPtr<ISelectionMgr> selection;
    LONG n = 0;
    if (GetModelDoc()->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&n) != S_OK)
        return 0;
    count = n;
    if (n <= 0) return 0;
    // Host selection indices start at 1. The whole selection is checked before anything is
    // allocated, so a single face among the edges refuses it with the array still null.
    for (LONG i = 1; i <= n; ++i) {
        LONG type = 0;
        if (selection->GetSelectedObjectType(i, &type) != S_OK || type != hostapi::kSelectEdge) return 0;
    }
    // The parentheses zero the array, so entries not yet filled are null if a later edge fails.
    edges = new IEdge*[n]();
    for (LONG i = 1; i <= n; ++i) {
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object ||
            object->QueryInterface(IID_PPV_ARGS(&edges[i - 1])) != S_OK)
            return 0;
    }
    return 1;
}

int KVDocument::GenerateFilletFeaturesCatalog(CObList&, IEdge**, long) { return 1; }

int KVDocument::ShowVertexChamfils() {
    ReportBracket bracket(this);
    return 1;
}

int KVDocument::ShowChamfils() {
    ReportBracket bracket(this);
    return 1;
}

int KVDocument::HighlightFilletChains() {
    ReportBracket bracket(this);
    return 1;
}

int KVDocument::ShowFilletChains() {
    ReportBracket bracket(this);
    CComQIPtr<IModelDoc2> model(GetModelDoc());
    CComPtr<IFace> face;
    // Attach takes over the reference that comes with the selected face without adding another, so
    // the smart pointer's release balances it.
    if (model) face.Attach(GetSelectedFace(model));
    return 1;
}

// Paints the face red, then follows its first loop: from each co-edge to its partner, to the
// partner's loop and to the face that owns it. The result is 1 even when the topology cannot be
// read.
int KVDocument::HighlightAdjoiningFaces(MOD_FACE face) {
    IFace* own = face.data();
    ChangeFaceColorLow(own, FaceColor_Red, 0);
    LONG count = 0;
    CComPtr<ILoop2> loop;
    CComPtr<ICoEdge> coedge;
    if (own == nullptr || own->GetEdgeCount(&count) != S_OK || own->GetFirstLoop(&loop) != S_OK || !loop ||
        loop->GetFirstCoEdge(&coedge) != S_OK || !coedge)
        return 1;
    // Co-edges of a loop form a ring, so the walk needs a count to stop. The face's edge count
    // serves as the bound: with four outer edges and one hole edge it is 5, and the fifth step
    // just paints the first neighbour again.
    for (LONG i = 0; i < count && coedge; ++i) {
        CComPtr<ICoEdge> partner;
        CComPtr<ILoop2> across;
        CComPtr<IFace2> neighbour;
        // Any failed link skips this neighbour only; a co-edge on the open border of a sheet, for
        // instance, has no partner.
        if (coedge->GetPartner(&partner) == S_OK && partner && partner->GetLoop(&across) == S_OK && across &&
            across->GetFace(&neighbour) == S_OK && neighbour) {
            IFace* painted = neighbour.p;
            ChangeFaceColorLow(painted, FaceColor_Red, 0);
        }
        CComPtr<ICoEdge> next;
        coedge->GetNext(&next);
        coedge = next;
    }
    return 1;
}

int KVDocument::RecognizeChamfersFillets() {
    // Both refusals below apply only while this switch is 1; each shows its message and returns 0
    // before the settings or the view are touched.
    if (KVAPP::m_bPerformImportedNodeValidation == 1) {
        CResourceSwitch resources;
        if (DoesImportedNodeExist() == 0) {
            Outcome(0, SeverityInformation).Display(25102, 26000);
            return 0;
        }
        // A bare imported part: the host's three planes and origin, and the imported feature.
        if (m_pAutomaticRecogMgr == nullptr || m_pAutomaticRecogMgr->CountHostFeatures() != 5) {
            Outcome(0, SeverityInformation).Display(25103, 26000);
            return 0;
        }
    }
    KVDocumentSettings settings(this);
    CViewStateSaver view(this);
    const std::optional<HostMassSnapshot> before = TakeHostMassSnapshot(GetModelDoc());
    if (m_bPerformMassPropertiesCheck != 0 && CompareHostMassSnapshots(before, TakeHostMassSnapshot(GetModelDoc())) != 0) {
        CResourceSwitch resources;
        Outcome(0, SeverityInformation).Display(25108, 26000);
    }
    view.Restore(1);
    return 1;
}

// Writes 144 view matrices, 12 by 12, while turning the view in steps of 15 degrees. The first one
// is the view as found, since each matrix is written before its turn.
int KVDocument::DumpOrientationData() {
    DiagnosticDumpFile dump(L"orientnew.dat");
    std::FILE* file = dump.File();
    if (file == nullptr) return 0;
    GetModelDoc()->ViewShaded();
    CViewRotator rotator(this);
    for (int outer = 0; outer < 12; ++outer) {
        for (int inner = 0; inner < 12; ++inner) {
            CComPtr<IModelView> view;
            double m[16] = {};
            // Leaving here skips the Commit at the end, which is what supplies the result of a
            // full run.
            if (GetModelDoc()->GetActiveView(&view) != S_OK || !view || view->GetOrientation(m) != S_OK) return 0;
            std::fprintf(file, "%lf %lf %lf %lf\n%lf %lf %lf %lf\n%lf %lf %lf %lf\n%lf %lf %lf %lf\n\n\n", m[0], m[1],
                         m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
            rotator.RotateAboutY(15.0);
        }
        // Twelve inner steps add up to 180 degrees about Y and are not turned back. The matrix for
        // outer 1, inner 0 therefore follows a half turn about Y and 15 degrees about X.
        rotator.RotateAboutX(15.0);
    }
    return dump.Commit();
}

int KVDocument::CreatePlanes() {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr) return 0;
    CObList& planes = manager->GetReferencePlaneList();
    planes.AddTail(new CReferencePlaneFeature(FRPosition(100, 0, 0), FRUnitVector(0, 0, 1), this));
    planes.AddTail(new CReferencePlaneFeature(FRPosition(0, 0, 100), FRUnitVector(0, 1, 0), this));
    // Both loops cover the manager's whole list, so planes already in it are created and shown
    // along with the two new ones. All are created before the first one shows its information. The
    // unchecked cast requires that the list hold nothing but reference plane features.
    for (POSITION at = planes.GetHeadPosition(); at != nullptr;)
        static_cast<CReferencePlaneFeature*>(planes.GetNext(at))->CreateInModeller();
    for (POSITION at = planes.GetHeadPosition(); at != nullptr;)
        static_cast<CReferencePlaneFeature*>(planes.GetNext(at))->ShowInfo();
    return 1;
}

int KVDocument::DisplayFeatName() {
    CString name;
    CString type;
    if (GetLastFeatureName(name, type) != 1) return 0;
    SayFormatted(L"Feature Name = %ls\nFeature Type Name = %ls", name.GetString(), type.GetString());
    return 1;
}

int KVDocument::SelectFeatureByNameUIF() {
    CString name;
    CString type;
    SelectFeatureByName(name, type, 1);
    return 0;
}

// Revolves a sketch line lying on the edge shared by two selected planar faces, through the angle
// between them. The sketch goes on the first face, so the order of the pick matters.
int KVDocument::CreateRevolvedBaseBody() {
    IFace* first = nullptr;
    IFace* second = nullptr;
    if (PickTwoSelectedFaces(GetModelDoc(), first, second) == 0) return 0;
    CComPtr<IFace> a;
    // The picker returns raw pointers that carry references; attaching them at once covers every
    // early return below.
    a.Attach(first);
    CComPtr<IFace> b;
    b.Attach(second);
    double angle = 0.0;
    if (GetAngleBetweenPlanarFaces(a, b, angle) == 0) return 0;
    KVDocumentSettings settings(this);
    CViewStateSaver view(this);
    PreparePartForMapping();
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr || manager->CreateSketchOnFaceAlternate(MOD_FACE(a.p), 0) != 1) return 0;
    const MOD_COEDGE common = MOD_FACE(a.p).find_common_coedge(MOD_FACE(b.p));
    if (common.isNULL()) return 0;
    CSimGeomCurve* fitted = nullptr;
    const int code = RecognizeCurveGeometry(common, 0, fitted);
    // The fitted curve is only a by-product of the classification. It is freed before the code is
    // tested so that no return leaks it, and deleting null is allowed when none was made.
    delete fitted;
    // Only code 1 goes on, because the sketch line is built from nothing but the two end
    // positions.
    if (code != 1) return 0;
    FRPosition start = common.start_pos();
    FRPosition end = common.end_pos();
    if (manager->CreateSketchLine(start, end) != 1) return 0;
    GetPartDoc()->FeatureRevolve(angle, 1, 0.0, 0);
    return 1;
}

// Shows the box of the original body, its three minimums followed by its three maximums, then
// dumps the solids of a trial cut. Once the extents are shown, a missing modeller or cutter still
// gives 1.
int KVDocument::DisplayBodyExtents() {
    if (m_OriginalBody.isNULL()) return 0;
    double box[6] = {};
    if (m_OriginalBody.data()->GetBox(box) != S_OK) return 0;
    SayFormatted(L"Extents = { %lf, %lf, %lf }\n          { %lf, %lf, %lf }", box[0], box[1], box[2], box[3], box[4],
                 box[5]);
    // In the frame of the direction (0, 0, 1) the box is the world's.
    SayFormatted(L"Transformed Extents = { %lf, %lf, %lf }\n          { %lf, %lf, %lf }", box[0], box[1], box[2], box[3],
                 box[4], box[5]);
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModeler> modeler;
    if (host == nullptr || host->GetModeler(&modeler) != S_OK || !modeler) return 1;
    CComPtr<IBody2> cutter;
    // The block starts at the middle in x and y and just below the lowest z. For a body from (0,
    // 0, 10) to (100, 50, 30) the values are 50, 25, 9 and 110, 55, 33, so it overshoots the upper
    // sides and takes one quarter through the full height.
    modeler->CreateBox(0.5 * (box[0] + box[3]), 0.5 * (box[1] + box[4]), 0.9 * box[2], 1.1 * box[3], 1.1 * box[4],
                       1.1 * box[5], &cutter);
    if (!cutter) return 1;
    const MOD_BODY cutBody(cutter.p);
    DebugDumpSolid(cutBody, 1);
    MOD_BODY difference = m_OriginalBody.copy();
    // The cut receives a copy because the cutter itself is needed again for the second
    // subtraction.
    difference.kv_subtract(cutBody.copy());
    DebugDumpSolid(difference, 1);
    MOD_BODY rest = cutBody.copy();
    // What remains of the body shares no volume with the cutter, so taking it away should leave
    // the cutter's own shape; the dump allows the two to be compared.
    rest.kv_subtract(difference);
    DebugDumpSolid(rest, 1);
    return 1;
}

namespace {

/// The host's feature manager of the document; null without one.
CComPtr<IFeatureManager> FeatureManagerOf(IModelDoc* model) {
    CComPtr<IFeatureManager> manager;
    // A failed call is turned into a null pointer, so callers need to test only one thing.
    if (model != nullptr && model->GetFeatureManager(&manager) != S_OK) manager.Release();
    return manager;
}

}  // namespace

int KVDocument::CreateModifiedSimpleHole(int endCondition, double depth, FRPosition& point, double radius) {
    if (PickFace(point, 1) == 0) return 0;
    CComPtr<IFeatureManager> manager = FeatureManagerOf(GetModelDoc());
    if (!manager) return 0;
    // A straight hole: the draft the command names stays switched off.
    CComPtr<IFeature> made;
    // The host takes a diameter, so a radius of 2.5 is passed as 5. Success is judged by the
    // feature returned, not by the call's status.
    manager->SimpleHole(2.0 * radius, endCondition, depth, 0.0, 0, 0, &made);
    return made ? 1 : 0;
}

int KVDocument::CreateHWSimpleHole(int endCondition, double depth, FRPosition& point, double radius) {
    if (PickFace(point, 1) == 0) return 0;
    CComPtr<IFeatureManager> manager = FeatureManagerOf(GetModelDoc());
    if (!manager) return 0;
    // The wizard's legacy plain hole: the diameter and the depth, every other value unset.
    CComPtr<IFeature> made;
    manager->HoleWizard(hostapi::kHoleLegacy, -1, -1, CComBSTR(L""), static_cast<SHORT>(endCondition), 2.0 * radius,
                        depth, 0.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, &made);
    // Starting from -1 makes an unreadable error code count as a failure; unlike the simple hole,
    // a feature that exists but reports an error is refused too.
    LONG error = -1;
    if (made) made->GetErrorCode(&error);
    return made && error == 0 ? 1 : 0;
}
