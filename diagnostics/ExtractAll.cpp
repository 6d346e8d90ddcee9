// The ExtractAll dispatcher and the developer test routines it runs on the active part: the
// feature-tree, feature-creation and document tests, the geometry query and colouring tests,
// and the body dumps. Switch 1, the pattern-definition test, is the one on.
#include "diagnostics/CDebugSettings.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "diagnostics/EdgeChainCurves.h"
#include "diagnostics/FurtherDeveloperTests.h"
#include "diagnostics/TestPickers.h"
#include "geometry/FRPosition.h"
#include "geometry/FRTransf.h"
#include "modeler/BodyTransform.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/DebugDumpSolid.h"
#include "document/KVDocument.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IDimension.h"
#include "platform/host/IAttribute.h"
#include "platform/host/IAttributeDef.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFrame.h"
#include "platform/host/ISurface.h"
#include "platform/host/IUserProgressBar.h"
#include "platform/modeler/MOD_CURVE.h"
#include "recognition/automatic/ProfileSketchFunctions.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/ILinearPatternFeatureData.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IZanthec.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketchSegment.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/windows/MessageBox.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

// One entry for each routine of the kRoutines table: entry i turns on the routine numbered i + 1,
// and the value 1 alone counts as on. The initializer sets entry 0 and leaves the rest at 0, so
// switch 1 runs until it is set back. ExtractAll reads the array at each call, so a change takes
// effect at the next run.
int gExtractAllSwitches[kExtractAllSwitchCount] = {1};
// Read by TestCreateFeatureByMode, which switch 7 runs. The values 1 to 8 each choose a feature;
// the initial 2 makes the thin boss, and a value outside that range makes nothing.
int gCreateFeatureModeSwitch = 2;

namespace {

using Document = IModelDoc*;

// The box has no owner window and blocks until it is closed, so whatever a routine does after a
// call to Say waits for the user.
void Say(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

// The arguments travel through a C variable argument list, so they must be plain values that match
// the format. That is why callers pass c_str() for %ls and cast LONG to int or long before the
// call.
template <class... Arguments>
void SayFormatted(const wchar_t* format, Arguments... arguments) {
    // The text, its terminating null included, has to fit in 512 wide characters; swprintf is
    // given the same bound and does not write past it.
    wchar_t text[512] = {};
    std::swprintf(text, 512, format, arguments...);
    Say(text);
}

std::wstring Text(BSTR text) { return korvath::com::BstrToWString(text); }

// A null feature or a failed call gives an empty string rather than an error. ShowLastHoleFeature
// relies on this when a hole has fewer than two sub-features.
std::wstring NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || feature->GetName(&name) != S_OK) return {};
    return Text(name);
}

// The type name is what the routines compare with literals such as HoleWzd or Imported. An empty
// result matches none of them, so a feature whose type cannot be read is passed over.
std::wstring TypeNameOf(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || feature->GetTypeName(&name) != S_OK) return {};
    return Text(name);
}

// The step of the feature-tree walks. A null feature gives an empty pointer, and an empty result
// is what ends loops of the form for (; feature; feature = Next(feature)).
CComPtr<IFeature> Next(IFeature* feature) {
    CComPtr<IFeature> next;
    if (feature != nullptr) feature->GetNextFeature(&next);
    return next;
}

/// The feature reached from the first by at most five steps (the last of a shorter tree).
CComPtr<IFeature> FifthStep(Document document) {
    // With features F0 to F9 the loop takes five steps and gives F5; with F0 to F2 alone it stops
    // at F2. A document without a first feature gives an empty pointer, which callers test for.
    CComPtr<IFeature> feature;
    if (document->GetFirstFeature(&feature) != S_OK || !feature) return {};
    for (int step = 0; step < 5; ++step) {
        CComPtr<IFeature> next = Next(feature);
        // Leaving before the assignment keeps the last feature found; assigning first would turn a
        // short tree into an empty result.
        if (!next) break;
        feature = next;
    }
    return feature;
}

// The query for IPartDoc doubles as a type test: a document that does not offer it leaves the body
// empty, and the callers return 0 on that.
CComPtr<IBody2> PartBody(Document document) {
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    if (part) part->GetBody(&body);
    return body;
}

// The interface that carries the rebuild is queried from the document here, and a document without
// it is passed over silently. The done flag is needed for the call but is not handed to the
// caller.
void EditRebuild(Document document) {
    CComQIPtr<IModelDoc2> model(document);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (model) model->EditRebuild(&done);
}

void ForceRebuild(Document document) {
    VARIANT_BOOL done = VARIANT_FALSE;
    document->ForceRebuild(0, &done);
}

bool IsImported(const std::wstring& type) { return type == L"Imported" || type == L"BaseBody"; }

// ---- feature-tree tests ---------------------------------------------------------------------

int TestModifyPatternDefinition(Document document) {
    // The part interface is not used further down; the query keeps the routine from touching a
    // document that is not a part.
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    LONG code = 0;
    CComPtr<IFeature> feature;
    // Attach takes over the reference the picker hands out without adding one, so the smart
    // pointer releases it once. Plain assignment would add a second reference that nothing gives
    // back. The other pickers' results are held in the same way.
    feature.Attach(PickSelectedFeature(document, code));
    if (!feature) return 0;
    CComPtr<IDispatch> definition;
    if (feature->GetDefinition(&definition) != S_OK || !definition) return 0;
    // The picked feature may be of another kind; its definition then does not answer for
    // ILinearPatternFeatureData and the routine ends with nothing changed.
    CComQIPtr<ILinearPatternFeatureData> pattern(definition);
    if (!pattern) return 0;
    LONG count = 0;
    // A pattern that skips no instance is left alone: the test replaces an existing list of
    // skipped items and does not start one.
    if (pattern->GetSkippedItemCount(&count) != S_OK || count <= 0) return 0;
    CComVariant items;
    pattern->GetSkippedItems(&items);
    // The new list holds a single entry, item 1, whatever the old list held.
    const LONG first = 1;
    pattern->SetSkippedItems(1, &first);
    VARIANT_BOOL modified = VARIANT_FALSE;
    // SetSkippedItems works on the definition object. ModifyDefinition then hands that object to
    // the feature, so it has to come after the change and before the rebuild.
    feature->ModifyDefinition(definition, document, nullptr, &modified);
    EditRebuild(document);
    return 1;
}

int ShowFeatureCount(Document document) {
    LONG count = 0;
    document->GetFeatureCount(&count);
    SayFormatted(L"Number of features = %d", static_cast<int>(count));
    return 1;
}

int ShowLastHoleFeature(Document document) {
    CComPtr<IFeature> hole;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    // The walk goes on after a match and overwrites it, so the last one stands: with HoleWzd
    // features at places 6 and 9 the one at 9 is reported.
    for (; feature; feature = Next(feature))
        if (TypeNameOf(feature) == L"HoleWzd") hole = feature;
    // A part with no such feature counts as success and shows no message.
    if (!hole) return 1;
    CComPtr<IFeature> first;
    CComPtr<IFeature> second;
    hole->GetFirstSubFeature(&first);
    // The second sketch is the sub-feature after the first, whatever its type. If either is
    // missing its pointer stays empty and NameOf prints nothing for it.
    if (first) first->GetNextSubFeature(&second);
    SayFormatted(L"Last Hole Feature = %ls\nFirst Sketch = %ls\nSecond Sketch = %ls", NameOf(hole).c_str(),
                 NameOf(first).c_str(), NameOf(second).c_str());
    return 1;
}

int TestRenameFeature(Document document) {
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    // The feature is chosen by place in the tree, not by selection or type: the one FifthStep
    // reaches, or the last of a shorter tree.
    CComPtr<IFeature> feature = FifthStep(document);
    if (!feature) return 0;
    SetFeatureName(feature, CString(L"Imported"));
    EditRebuild(document);
    return 1;
}

int ShowImportedFeature(Document document) {
    // The body is copied before the tree is searched, and the copy is what SetBody receives, so
    // the feature is not given the very object the part handed out.
    CComPtr<IBody2> body = PartBody(document);
    CComPtr<IBody2> copy;
    if (!body || body->Copy(&copy) != S_OK || !copy) return 0;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    for (; feature; feature = Next(feature)) {
        const std::wstring type = TypeNameOf(feature);
        // The first feature of type Imported or BaseBody takes the body and ends the search;
        // further ones are not touched. A tree with neither falls through to the 0 at the end.
        if (!IsImported(type)) continue;
        Say(type.c_str());
        SHORT result = 0;
        feature->SetBody(copy, &result);
        ForceRebuild(document);
        return 1;
    }
    return 0;
}

/// The selection type of DeleteAllFeatures by the feature's type name; null for none.
const wchar_t* SelectionTypeOf(const std::wstring& type) {
    static const wchar_t* const kBodyFeatures[] = {
        L"Imported", L"BaseBody", L"Boss", L"Cut", L"Chamfer", L"Fillet", L"Cavity", L"Draft", L"MirrorSolid",
        L"CirPattern", L"LPattern", L"MirrorPattern", L"Shell", L"Blend", L"BlendCut", L"Extrusion", L"RefCurve",
        L"Revolution", L"RevCut", L"Sweep", L"SweepCut", L"Stock", L"SurfCut", L"Thicken", L"ThickenCut",
        L"VarFillet", L"SketchHole", L"HoleWzd"};
    // The match is exact and case-sensitive. A type that belongs to the body features has to be in
    // this list to be deleted; one that matches neither here nor below gives null, and
    // DeleteAllFeatures leaves it in the tree.
    for (const wchar_t* name : kBodyFeatures)
        if (type == name) return L"BODYFEATURE";
    if (type == L"RefPlane") return L"PLANE";
    if (type == L"RefAxis") return L"AXIS";
    if (type == L"ReferenceCurve") return L"REFCURVE";
    if (type == L"RefSurface") return L"REFSURFACE";
    return nullptr;
}

int DeleteAllFeatures(Document document) {
    document->GraphicsRedraw();
    // The old selection is cleared first, since the delete at the end acts on whatever is
    // selected.
    document->ClearSelection(0);
    CComPtr<IFeature> feature;
    if (document->GetFirstFeature(&feature) != S_OK || !feature) return 0;
    // Four steps from F0 reach F4, so the first four features of the tree are never selected. A
    // tree of four or fewer features ends here with 0 and nothing deleted.
    for (int step = 0; step < 4; ++step) {
        feature = Next(feature);
        if (!feature) return 0;
    }
    bool first = true;
    for (; feature; feature = Next(feature)) {
        const wchar_t* selectionType = SelectionTypeOf(TypeNameOf(feature));
        if (selectionType == nullptr) continue;
        CComBSTR name(NameOf(feature).c_str());
        CComBSTR type(selectionType);
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The append flag is false for the first feature that is selected and true for the later
        // ones, so three deletable features are selected with false, true, true. Skipped types do
        // not use up the false, because the loop continues before first is cleared.
        document->SelectByID(name, type, 0.0, 0.0, 0.0, first ? VARIANT_FALSE : VARIANT_TRUE, 0, &selected);
        first = false;
    }
    VARIANT_BOOL deleted = VARIANT_FALSE;
    // One delete covers the whole selection after the walk has ended. Deleting inside the loop
    // would remove the feature that Next has to step from.
    document->DeleteSelection(0, &deleted);
    document->GraphicsRedraw();
    return 1;
}

int TestHostSketchEllipse(Document document) {
    CComPtr<ISketchSegment> segment;
    // The nine numbers are three points as x, y, z triples: (0, 0, 0), (0.05, 0, 0) and (0, 0.02,
    // 0). Success needs both S_OK and a segment that really came back.
    const HRESULT status =
        document->CreateSketchEllipse(0, 0, 0, 0.05, 0, 0, 0, 0.02, 0, &segment);
    return status == S_OK && segment ? 1 : 0;
}

int ShowHostText(IZanthec* application) {
    CComBSTR text;
    if (application == nullptr || application->GetRevisionText(&text) != S_OK) return 0;
    Say(Text(text).c_str());
    return 1;
}

/// A message box while the active document is held as the modeless dialogs hold it when they
/// open; the hold is given back as they give it back when they close.
int ShowMessageInDialogMode(IZanthec* application) {
    if (application == nullptr) return 0;
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(application));
    CComQIPtr<IModelDoc2> model(active);
    if (!model) return 0;
    // The hold of 2 is matched by the two ReleaseDocument calls after the message box; if one side
    // is changed, the other has to follow or the document stays out of balance.
    model->HoldDocument(2);
    Say(L"A message box shown while the document is held for a modeless dialog.");
    model->ReleaseDocument();
    model->ReleaseDocument();
    return 1;
}

// Keeps place 8 of the routine table filled. The table is read by position, so taking an entry out
// would shift the number of each routine after it.
int EmptyTest(Document) { return 1; }

/// The document's request that takes an out flag alone: an edit rebuild.
int SingleHostCallTest3(Document document) {
    CComQIPtr<IModelDoc2> model(document);
    if (!model) return 0;
    VARIANT_BOOL done = VARIANT_FALSE;
    model->EditRebuild(&done);
    return 1;
}

/// Mode 1: a linear pattern of the selection, two instances 0.02 apart and four 0.04 apart;
/// mode 2: a circular pattern of two instances a quarter turn apart.
int TestTwoHostCalls(Document document) {
    // The mode is fixed at compile time; with the value 1 the linear pattern runs, and another
    // value takes the circular one.
    constexpr int kMode = 1;
    if (kMode == 1) {
        CComBSTR none;
        document->FeatureLinearPattern(2, 0.02, 4, 0.04, VARIANT_FALSE, VARIANT_FALSE, none, none);
    } else {
        CComBSTR none;
        document->FeatureCircularPattern(2, 0.78539816339745, VARIANT_FALSE, none);
    }
    return 1;
}

int TestInsertRib(Document document) {
    // 50.0 / 1000.0 is 50 mm in metres, 0.05. The decimal points matter: with integers the
    // division would give 0.
    document->InsertRib(1, 0, 50.0 / 1000.0, 1, 0, 0, 0, 0.0);
    return 1;
}

int TestAddRemoveMenu(IZanthec* application) {
    constexpr bool kRemoveAfterAdd = true;
    CComPtr<IFrame> frame;
    if (application == nullptr || application->GetFrame(&frame) != S_OK || !frame) return 0;
    CComBSTR item(L"Hello World");
    CComBSTR callback(L"");
    // Each round adds the item and takes it away again, so a successful run leaves the menu as it
    // was. Removal names the item by the same menu number, text and callback as the add. A round
    // that fails shows its own box, which can mean up to 1024 of them.
    for (int round = 0; round < 1024; ++round) {
        LONG id = 0;
        application->AddMenuItem(6, item, -1, callback, &id);
        if (!kRemoveAfterAdd) continue;
        VARIANT_BOOL removed = VARIANT_FALSE;
        if (application->RemoveMenuItem(6, item, callback, &removed) != S_OK || removed != VARIANT_TRUE)
            Say(L"RemoveMenu Failed");
    }
    return 1;
}

int TestCopyFeatureNames(IZanthec* application, Document document) {
    if (application == nullptr) return 0;
    CComPtr<IUserProgressBar> kept;
    application->GetUserProgressBar(&kept);
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(application));
    if (!active) return 0;
    CComPtr<IFeature> from;
    CComPtr<IFeature> to;
    document->GetFirstFeature(&from);
    active->GetFirstFeature(&to);
    // The two walks advance in step and stop after four features or when either tree runs out. A
    // name that cannot be read skips the rename for that pair, but both walks still move on, so
    // the pairing is kept.
    for (int k = 0; k < 4 && from && to; ++k) {
        CComBSTR name;
        VARIANT_BOOL renamed = VARIANT_FALSE;
        if (from->GetName(&name) == S_OK) to->SetName(name, &renamed);
        from = Next(from);
        to = Next(to);
    }
    if (kept) kept->End();
    return 1;
}

// ---- geometry query and colouring tests -------------------------------------------------------

int ShowFaceEdgeLoopCount(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    LONG edges = 0;
    LONG loops = 0;
    // Both counts have to be had before anything is shown, so a box never mixes a real count with
    // a default 0.
    if (face->GetEdgeCount(&edges) != S_OK || face->GetLoopCount(&loops) != S_OK) return 0;
    SayFormatted(L"Edge count = %ld\nLoop count = %ld\n", static_cast<long>(edges), static_cast<long>(loops));
    return 1;
}

int ShowClosestPointOnFace(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    double point[3] = {};
    // The point of the face nearest to the origin. It is found first because ReverseEvaluate below
    // takes a point on the surface back to its u and v parameters.
    if (face->GetClosestPoint(0.0, 0.0, 0.0, point) != S_OK) return 0;
    CComPtr<ISurface> surface;
    double uv[2] = {};
    if (face->GetSurface(&surface) != S_OK || !surface ||
        surface->ReverseEvaluate(point[0], point[1], point[2], uv) != S_OK)
        return 0;
    SayFormatted(L"Closest point = %lf, %lf, %lf\n UVParams = %lf, %lf", point[0], point[1], point[2], uv[0], uv[1]);
    return 1;
}

int ShowEdgeMidPoint(Document document) {
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    if (!edge) return 0;
    const FRPosition middle = MOD_EDGE(edge.p).mid_pos();
    SayFormatted(L"Mid point = %lf, %lf, %lf", middle.x(), middle.y(), middle.z());
    return 1;
}

int ShowFaceFeature(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    CComPtr<IFeature> feature;
    if (face->GetFeature(&feature) != S_OK || !feature) return 0;
    LONG id = 0;
    // The number shown as the feature id is the id of the picked face, and it stays 0 when the
    // call does not set it.
    face->GetFaceId(&id);
    SayFormatted(L"Feature Name %ls, Feature Id %d", NameOf(feature).c_str(), static_cast<int>(id));
    return 1;
}

int ColorIndexedFace(Document document) {
    constexpr int kFaceIndex = 45;
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    MODENT_LIST faces;
    MOD_BODY(body.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // The index counts from 0, so a body needs at least 46 faces for one to be painted. The
        // walk also ends at the first face with an inner loop, so such a face earlier in the list
        // keeps face 45 from being reached. Painting comes before that test, so face 45 may itself
        // have inner loops.
        if (i == kFaceIndex) PaintEntityRed(document, face.data());
        if (face.num_internal_loops() > 0) break;
    }
    return 0;
}

/// The radius of a rounded face from the two curvatures of its surface at the middle of its
/// parameter range: 1/|k1| when k1 is the larger by more than the distance tolerance, else
/// 1/|k2|. 0 (radius -1) for a null face, and 0 for a flat one.
int GetFaceRadius(const MOD_FACE& face, double& radius) {
    constexpr double kDistanceTolerance = 1e-4;
    // Set before the first test, so a failing path leaves -1 and not a stale value from the
    // caller.
    radius = -1.0;
    if (face.isNULL()) return 0;
    const MOD_SURFACE surface = face.geometry();
    FRParBox range;
    double k1 = 0.0;
    double k2 = 0.0;
    // The order of the tests counts: the parameter range has to be filled before its middle is
    // used, and the surface must exist before either call.
    if (surface.isNULL() || surface.getUVRange(range) == 0 || surface.get_curvatures(range.mid(), k1, k2) == 0)
        return 0;
    // Both curvatures under 1e-6 mean a radius above 1e6 in each direction, which is treated as
    // flat; there is no useful radius to report.
    if (std::abs(k1) < 1e-6 && std::abs(k2) < 1e-6) return 0;
    // The stronger curvature gives the smaller radius. A cylinder of radius 0.005 has curvatures
    // 200 and 0 and gives 1/200 = 0.005 whichever of the two comes first. For a torus it is
    // normally the tube that decides, not the larger ring. On a sphere the two are equal and the
    // second is used.
    radius = std::abs(k1) > std::abs(k2) + kDistanceTolerance ? 1.0 / std::abs(k1) : 1.0 / std::abs(k2);
    return 1;
}

/// A rounded face (the host calls it a cylinder or a torus, or the modeler has no kind for it
/// and the analytic fit finds none, a cylinder or a torus) of the radius.
int IsBlendFaceOfRadius(const MOD_FACE& face, double radius) {
    double own = 0.0;
    // The radius is compared first, which spares most faces the surface tests below. The margin is
    // absolute: against 0.005, a face of 0.0050005 passes and one of 0.005002 does not.
    if (GetFaceRadius(face, own) == 0 || std::abs(own - radius) >= 1e-6) return 0;
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) return 0;
    SHORT cylinder = 0;
    SHORT torus = 0;
    surface.data()->IsCylinder(&cylinder);
    surface.data()->IsTorus(&torus);
    if (cylinder != 0 || torus != 0) return 1;
    // A surface the modeler layer has already given a kind is settled by the two host flags above;
    // the fit is tried for unclassified ones alone.
    if (surface.type() != MIL_TO_BE_CLASSIFIED) return 0;
    CSimGeomSurface* fitted = nullptr;
    const int code = RecognizeFaceGeometry(face, 1, fitted);
    // The fit hands back an object along with its code. The code is all that is needed here, so
    // the object is deleted at once; deleting null does no harm when none was made.
    delete fitted;
    return code == 0 || code == 2 || code == 5 ? 1 : 0;
}

// A linear search by the equality of MOD_FACE, so the same face is found again even when it is
// reached through another wrapper object.
bool InChain(const std::vector<MOD_FACE>& chain, const MOD_FACE& face) {
    for (const MOD_FACE& member : chain)
        if (member == face) return true;
    return false;
}

/// The first face across the outer loop's edges that is a blend of the radius and not yet in
/// the chain; 0 when none is.
int FindNextChainFace(const MOD_FACE& face, double radius, MOD_FACE& next, const std::vector<MOD_FACE>& chain) {
    const MOD_LOOP loop = face.external_loop();
    if (loop.isNULL()) return 0;
    const MOD_COEDGE start = loop.start();
    if (start.isNULL()) return 0;
    // The loop goes round the coedges once, beginning with the start one, and ends when it is back
    // there or the ring breaks off with a null. Only the outer loop is walked, so faces across the
    // edges of holes are not found.
    MOD_COEDGE coedge = start;
    do {
        const MOD_FACE across = coedge.owner_face_partner();
        // The tests run from cheap to dear: a null partner, then membership, then the curvature
        // and surface tests. next is written on a match alone, so the caller's value survives a 0.
        if (across.notNULL() && !InChain(chain, across) && IsBlendFaceOfRadius(across, radius) == 1) {
            next = across;
            return 1;
        }
        coedge = coedge.next();
    } while (coedge.notNULL() && !(coedge == start));
    return 0;
}

int ColorFilletChain(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    const MOD_FACE picked(face.p);
    double radius = 0.0;
    if (GetFaceRadius(picked, radius) == 0) return 0;
    std::vector<MOD_FACE> chain{picked};
    MOD_FACE current = picked;
    MOD_FACE next;
    // The search always continues from the newest face, so the chain is a single path and not a
    // flood. If the picked face has matching neighbours A and B, A is taken first, and B joins
    // only if a later face borders it. The loop ends because a face already in the chain is
    // refused and the body has finitely many.
    while (FindNextChainFace(current, radius, next, chain) == 1) {
        chain.push_back(next);
        current = next;
    }
    for (const MOD_FACE& member : chain) PaintEntityRed(document, member.data());
    return 1;
}

}  // namespace

/// A corner where rounds meet: a sphere to the modeler layer, or one its fit finds.
int IsChainCandidateFace(const MOD_FACE& face) {
    if (face.isNULL()) return 0;
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) return 0;
    // A surface already known to be a sphere is answered without the fit; other kinds go through
    // RecognizeFaceGeometry, where code 4 stands for a sphere.
    if (surface.type() == MIL_SPHERE) return 1;
    CSimGeomSurface* fitted = nullptr;
    const int code = RecognizeFaceGeometry(face, 1, fitted);
    delete fitted;
    return code == 4 ? 1 : 0;
}

// InChain has internal linkage; this gives the same test to callers outside the file, as 1 or 0.
int ListContainsEntity(const std::vector<MOD_FACE>& list, const MOD_FACE& face) { return InChain(list, face) ? 1 : 0; }

int ColorFilletFaceSet() {
    if (g_pKVApp == nullptr) return 0;
    KVDocument* current = g_pKVApp->createDoc();
    if (current == nullptr) return 0;
    // Each exit after createDoc has succeeded goes through finish, which pairs it with one
    // removeDoc. A new return added below must do the same.
    const auto finish = [&](int result) {
        g_pKVApp->removeDoc();
        return result;
    };
    MODENT_LIST selected;
    if (current->GetAllSelFaces(selected) == 0 || selected.num_ents() == 0) return finish(0);
    double radius = 0.0;
    // The first selected face sets the radius for the whole set; a flat one, or one whose
    // curvature cannot be had, ends the routine with nothing coloured.
    if (GetFaceRadius(MOD_FACE(selected[0]), radius) == 0) return finish(0);
    const auto sameRadius = [&](const MOD_FACE& face) {
        double own = 0.0;
        // The margin is relative, unlike in IsBlendFaceOfRadius: for a radius of 0.005 it is
        // 5e-12, so the faces have to agree almost exactly.
        return GetFaceRadius(face, own) == 1 && std::abs(own - radius) <= 1e-9 * radius;
    };
    std::vector<MOD_FACE> set;
    for (int i = 0; i < selected.num_ents(); ++i) {
        const MOD_FACE face(selected[i]);
        // A single selected face of another radius refuses the whole selection. Faces selected
        // twice are taken once by the line below.
        if (!sameRadius(face)) return finish(0);
        if (ListContainsEntity(set, face) == 0) set.push_back(face);
    }
    // Grow by neighbours of the radius whose corners (the chain candidates beside them) are of
    // the radius too: the set runs on along rounds and through corners of the same rounds only.
    for (std::size_t k = 0; k < set.size(); ++k) {
        MODENT_LIST around;
        set[k].get_adjacent_faces(around, nullptr, nullptr);
        for (int i = 0; i < around.num_ents(); ++i) {
            const MOD_FACE candidate(around[i]);
            if (ListContainsEntity(set, candidate) == 1 || !sameRadius(candidate)) continue;
            MODENT_LIST beside;
            candidate.get_adjacent_faces(beside, nullptr, nullptr);
            bool cornersFit = true;
            for (int j = 0; j < beside.num_ents() && cornersFit; ++j) {
                const MOD_FACE corner(beside[j]);
                // Only spherical neighbours are judged here. A candidate round of 0.005 beside a
                // corner sphere of 0.008 is kept out, while flat faces or cylinders of another
                // radius beside it do not count against it.
                if (IsChainCandidateFace(corner) == 1 && !sameRadius(corner)) cornersFit = false;
            }
            if (cornersFit) set.push_back(candidate);
        }
    }
    IModelDoc* model = current->GetModelDoc();
    CComQIPtr<IPartDoc> part(model);
    if (!part) return finish(0);
    // Colouring waits until the set is complete and the part interface is there, so the failing
    // exits above leave the part's colours as they were.
    for (const MOD_FACE& face : set) SetEntityColor(part, face.data(), 1.0, 0.0, 0.0);
    model->GraphicsRedraw();
    return finish(1);
}

namespace {

int ColorEdgeFaces(Document document) {
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    if (!edge) return 0;
    CComVariant coedges;
    if (edge->GetCoEdges(&coedges) != S_OK || coedges.parray == nullptr) return 0;
    LONG index = 0;
    IDispatch* element = nullptr;
    // SafeArrayGetElement adds a reference to an interface pointer it copies out. Attach below
    // takes that reference over, so it is released once.
    if (SafeArrayGetElement(coedges.parray, &index, &element) != S_OK || element == nullptr) return 0;
    CComPtr<IDispatch> held;
    held.Attach(element);
    CComQIPtr<ICoEdge> first(held);
    CComPtr<ICoEdge> partner;
    // The edge needs a second coedge: one that bounds a single face has no partner to colour, and
    // the result is 0.
    if (!first || first->GetPartner(&partner) != S_OK || !partner) return 0;
    // Goes from the coedge through its loop to the face, and gives an empty pointer when a step
    // fails.
    const auto faceOf = [](ICoEdge* coedge) {
        CComPtr<ILoop2> loop;
        CComPtr<IFace2> face;
        if (coedge->GetLoop(&loop) == S_OK && loop) loop->GetFace(&face);
        return face;
    };
    SHORT reversed = 0;
    first->IsReversed(&reversed);
    CComPtr<IFace2> a = faceOf(first);
    CComPtr<IFace2> b = faceOf(partner);
    // After the swap a belongs to the coedge whose flag is 0 and b to the other, so red and blue
    // do not depend on which coedge the host lists first. If the first one's flag is 1, red goes
    // to its partner's face.
    if (reversed != 0) std::swap(a, b);  // sense 1 is the forward coedge
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    SetEntityColor(part, a, 1.0, 0.0, 0.0);
    SetEntityColor(part, b, 0.0, 0.0, 1.0);
    // The redraw has to come before the message box, which blocks, so that the colours can be seen
    // while the box is open.
    document->GraphicsRedraw();
    Say(L"Faces in blue/red will be restored to part color now");
    document->ClearSelection(0);
    return 1;
}

int TraverseBodyEdges(Document document) {
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    MODENT_LIST edges;
    MOD_BODY(body.p).all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        // The length and the face list are asked for and dropped: the walk exercises these calls
        // on each edge and shows nothing. The variant is declared inside the loop so that its
        // array is freed every round.
        edge.length();
        CComVariant faces;
        if (edge.data() != nullptr) edge.data()->GetFaces(&faces);
    }
    return 1;
}

// ---- body dumps and face operations -----------------------------------------------------------

int DumpPartBody(Document document) {
    CComPtr<IBody2> body = PartBody(document);
    CComPtr<IBody2> copy;
    if (!body || body->Copy(&copy) != S_OK || !copy) return 0;
    DebugDumpSolid(MOD_BODY(copy.p), 1);
    return 1;
}

/// Two temporary bodies of the host's modeler, a pointed cone 1 mm high on a 1 mm circle and a
/// pin 0.5 mm round and 9 mm long, written pin first.
int TestModelerBodies(IZanthec* application, Document) {
    CComPtr<IModeler> modeler;
    if (application == nullptr || application->GetModeler(&modeler) != S_OK || !modeler) return 0;
    CComPtr<IBody2> cone;
    if (modeler->CreateCone(0, 0, 0, 0, 0, 1, 0.001, 0.001, 0, &cone) != S_OK || !cone) return 0;
    // Both bodies are made before either is written, so a failure on the pin leaves no dump of the
    // cone alone.
    CComPtr<IBody2> pin;
    if (modeler->CreateCylinder(0, 0, 0, 0, 0, 1, 0.0005, 0.009, &pin) != S_OK || !pin) return 0;
    DebugDumpSolid(MOD_BODY(pin.p), 1);
    DebugDumpSolid(MOD_BODY(cone.p), 1);
    return 1;
}

/// A copy of the part body twice its size (about the origin) written as a part dump; then the
/// active part is scaled to half its size about the origin by a scale feature.
int TestScaleBody(IZanthec* application, Document document) {
    CComPtr<IBody2> body = PartBody(document);
    if (!body || application == nullptr) return 0;
    // The transform changes the body it is given, so it works on a copy; the part itself is scaled
    // only by the feature inserted at the end.
    MOD_BODY copy = MOD_BODY(body.p).copy();
    if (copy.isNULL() || TransformBody(copy, GetScaleTransf(2.0)) == 0) return 0;
    DebugDumpSolid(copy, 1);
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(application));
    CComQIPtr<IModelDoc2> model(active);
    if (!model) return 0;
    model->InsertScale(1.0 / 2.0, 1.0 / 2.0, 1.0 / 2.0, 1, 0);
    return 1;
}

/// The solid the picked face sweeps in a full turn about the Y axis, as its surface gives it;
/// a copy of it is written.
int TestRevolvedSurfaceBody(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    CComPtr<ISurface> surface;
    if (face->GetSurface(&surface) != S_OK || !surface) return 0;
    const double origin[3] = {0, 0, 0};
    const double alongY[3] = {0, 1, 0};
    CComPtr<IBody2> revolved;
    // The axis runs through the origin along Y, and the angle is in radians: 6.2831853071796 is 2
    // pi, a full turn.
    if (surface->CreateRevolvedBody(origin, alongY, 6.2831853071796, &revolved) != S_OK || !revolved) return 0;
    CComPtr<IBody2> copy;
    if (revolved->Copy(&copy) != S_OK || !copy) return 0;
    DebugDumpSolid(MOD_BODY(copy.p), 1);
    return 1;
}

int DumpFeatureBody(Document document) {
    CComPtr<IFeature> feature = FifthStep(document);
    if (!feature) return 0;
    CComVariant faces;
    if (feature->GetFaces(&faces) != S_OK || faces.parray == nullptr) return 0;
    // A feature leads to its body through its faces: the first face in the array is enough, since
    // GetBody gives the body that face lies on. A feature without a face array ends with 0 above.
    LONG index = 0;
    IDispatch* element = nullptr;
    if (SafeArrayGetElement(faces.parray, &index, &element) != S_OK || element == nullptr) return 0;
    CComPtr<IDispatch> held;
    held.Attach(element);
    CComQIPtr<IFace> face(held);
    CComPtr<IBody2> body;
    CComPtr<IBody2> copy;
    if (!face || face->GetBody(&body) != S_OK || !body || body->Copy(&copy) != S_OK || !copy) return 0;
    DebugDumpSolid(MOD_BODY(copy.p), 1);
    return 1;
}

int TestDeleteFace(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    // The id marks the picked face so that it can be found again in the copy. It has to be set
    // before the copy and reset after it, and the reset comes before the copy is tested so that
    // the part's face loses the mark even when copying fails.
    face->SetFaceId(-1);
    CComPtr<IBody2> copy;
    body->Copy(&copy);
    face->SetFaceId(0);
    if (!copy) return 0;
    MODENT_LIST faces;
    MOD_BODY(copy.p).all_faces(faces);
    IFace2* marked = nullptr;
    for (int i = 0; i < faces.num_ents(); ++i) {
        LONG id = 0;
        IFace2* candidate = MOD_FACE(faces[i]).data();
        // Any id other than 0 counts as the mark. If several faces carry one, the last in the list
        // is deleted.
        if (candidate != nullptr && candidate->GetFaceId(&id) == S_OK && id != 0) marked = candidate;
    }
    // Stays 0 when no marked face was found, so the message below covers that case as well as a
    // refused delete.
    SHORT done = 0;
    if (marked != nullptr) copy->DeleteFaces(1, &marked, 0, &done);
    if (done == 0) Say(L"The IDeleteFace2 failed.");
    LONG faults = 0;
    // The check runs whether or not the delete worked, and its message does not change the result,
    // which is 1 from here on.
    if (copy->Check(&faults) != S_OK || faults != 0) Say(L"The Body Check Failed  on the Copied Body");
    return 1;
}

/// Deletes the picked face from a copy of the part body, finds the edge where two of its
/// neighbours now meet, and asks the part for a fillet of radius 0.01 on that edge. The result
/// is 0 in every case.
int TestDeleteFaceAndFillet(IZanthec* application, Document document) {
    CComPtr<IFace> picked;
    picked.Attach(PickSelectedFace(document));
    if (!picked) return 0;
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    const MOD_BODY part(body.p);
    // The picked face belongs to the part, but the delete is done on a copy, so the copy is made
    // with a mark by which the matching face can be found.
    const MOD_BODY copy = CopyWithFaceMarkedForDeletion(part, MOD_FACE(picked.p));
    if (copy.isNULL()) return 0;
    IBody2* copied = copy.data();
    MODENT_LIST faces;
    copy.all_faces(faces);
    MOD_FACE target;
    for (int i = 0; i < faces.num_ents() && target.isNULL(); ++i)
        if (HasDelFacesMark(MOD_FACE(faces[i]))) target = MOD_FACE(faces[i]);
    // The marks are cleared before the test for a missing target, so the copy is rid of them on
    // both paths and before the delete.
    ClearDelFacesMarks(copy);
    if (target.isNULL()) return 0;
    // Each neighbour with its own neighbours but the face, before the delete.
    MODENT_LIST neighbours;
    // Neighbours have to be collected now; once the face is deleted there is nothing left to ask
    // for them.
    target.get_adjacent_faces(neighbours, nullptr, nullptr);
    std::vector<std::pair<MOD_FACE, int>> before;
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        const MOD_FACE neighbour(neighbours[i]);
        MODENT_LIST around;
        neighbour.get_adjacent_faces(around, nullptr, nullptr);
        int count = 0;
        for (int k = 0; k < around.num_ents(); ++k)
            if (!(MOD_FACE(around[k]) == target)) ++count;
        // The target is left out of the count so that losing it does not by itself look like a
        // change. A neighbour bordering the target and three other faces is noted as 3.
        before.emplace_back(neighbour, count);
    }
    IFace2* doomed = target.data();
    SHORT done = 0;
    copied->DeleteFaces(1, &doomed, 0, &done);
    if (done == 0 || copy.check() == 0) return 0;
    MOD_FACE a;
    MOD_FACE b;
    for (const auto& [neighbour, count] : before) {
        MODENT_LIST around;
        neighbour.get_adjacent_faces(around, nullptr, nullptr);
        // The same count as before means this neighbour gained and lost nothing but the target.
        // One noted as 3 that now has 4 borders a new face and is taken. The first two such faces
        // become a and b, and later ones are ignored.
        if (around.num_ents() == count) continue;
        if (a.isNULL())
            a = neighbour;
        else if (b.isNULL())
            b = neighbour;
    }
    if (a.isNULL() || b.isNULL()) return 0;
    MODENT_LIST common;
    // The two faces must really share an edge now; if they do, the first common coedge gives both
    // the edge and the point for the pick.
    if (a.find_common_coedge_list(b, common) == 0 || common.num_ents() == 0) return 0;
    const MOD_COEDGE shared(common[0]);
    FRPosition middle = shared.mid_pos();
    const MOD_EDGE edge = shared.edge();
    DebugDumpSolid(copy, 1);
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(application));
    // The selection is emptied before ChamFilPickEdge so that the face picked at the start is not
    // still selected when the fillet is asked for.
    if (active) active->ClearSelection(0);
    if (g_pKVApp != nullptr) {
        // createDoc and removeDoc are paired around the pick; removeDoc is called only when a
        // document came back.
        if (KVDocument* current = g_pKVApp->createDoc()) {
            current->ChamFilPickEdge(middle, 1, edge.data());
            g_pKVApp->removeDoc();
        }
    }
    LONG result = 0;
    // The fillet names no edge in its arguments, so it depends on the pick made just before and
    // has to follow it.
    document->FeatureFillet(0.01, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result);
    return 0;
}

/// Bodies made from the part body and left to go: the picked face on its own, and one copy of
/// the body less another; the part is not touched.
int TestBodyFaceOperation(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    CComPtr<IBody2> first;
    if (body->Copy(&first) != S_OK || !first) return 0;
    CComQIPtr<IFace2> picked(face);
    if (!picked) return 0;
    IDispatch* const faces[1] = {picked.p};
    // A plain VARIANT has no destructor, so the array made here is freed by hand right after the
    // call. The CComVariant further down frees its own.
    VARIANT packed = MakeDispatchArrayVariant(faces, 1);
    CComPtr<IBody2> ofFace;
    body->CreateBodyFromFaces(1, packed, &ofFace);
    DestroyVariantArray(packed);
    CComPtr<IBody2> second;
    CComPtr<IBody2> third;
    // Both operands of the subtraction are copies, so the body obtained from the part is not
    // itself handed to the operation.
    if (first->Copy(&second) != S_OK || !second || body->Copy(&third) != S_OK || !third) return 0;
    LONG error = 10;
    CComVariant bodies;
    second->Operations(hostapi::kBodyOperationSubtract, third, &error, &bodies);
    return 1;
}

int TestFaceIds(Document document) {
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    // The picked face is optional: without one the ids are not set, but the copy below is still
    // made and its ids read.
    if (face) {
        face->SetFaceId(5);
        face->SetFaceId(7);
        // The last id set is 0, so the picked face is not left with 5 or 7 when the body is
        // copied.
        face->SetFaceId(0);
        LONG id = 0;
        face->GetFaceId(&id);
    }
    CComPtr<IBody2> copy;
    if (body->Copy(&copy) != S_OK || !copy) return 0;
    MODENT_LIST faces;
    MOD_BODY(copy.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        LONG id = 0;
        if (IFace2* candidate = MOD_FACE(faces[i]).data()) candidate->GetFaceId(&id);
    }
    return 1;
}

int TestFaceLinkAttribute(Document document) {
    CComPtr<IBody2> body = PartBody(document);
    if (!body || g_pKVApp == nullptr || g_pKVApp->GetZanthec() == nullptr) return 0;
    const MOD_FACE face = MOD_BODY(body.p).face();
    CComQIPtr<IEntity> entity(face.data());
    if (!entity) return 0;
    CComPtr<IAttributeDef> definition;
    CComBSTR name(L"FACE_LINK");
    // The definition is needed as the key for the lookups, so it comes first. Both lookups ask for
    // the same thing on the same face, and each result is released at the end of its round.
    if (g_pKVApp->GetZanthec()->DefineAttribute(name, &definition) != S_OK || !definition) return 0;
    for (int k = 0; k < 2; ++k) {
        CComPtr<IAttribute> attribute;
        entity->FindAttribute(definition, 0, &attribute);
    }
    return 1;
}

/// Draws the picked edge's curve as a spline into the active sketch, in the current document's
/// sketch frame; 0 without a current document.
int TestSplineFromEdge(Document document) {
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    if (!edge || g_pKVApp == nullptr || g_pKVApp->GetCurrentActiveDocument() == nullptr) return 0;
    CComPtr<ICurve> curve;
    if (edge->GetCurve(&curve) != S_OK || !curve) return 0;
    int* header = nullptr;
    double* knots = nullptr;
    double* controls = nullptr;
    return CreateSketchSplineFromCurve(document, MOD_CURVE(curve.p, edge.p), header, knots, controls);
}

int EmptyMessage(Document) {
    Say(L"");
    return 1;
}

int JournalTest(Document) {
    // The document is not used, so no selection or part is needed: without the application object
    // or its journal manager the result is 0, and otherwise one clear and three selections are
    // written to the journal.
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal == nullptr) return 0;
    journal->WriteClearSelection();
    FRPosition origin(0, 0, 0);
    FRPosition alongY(0, 10, 0);
    FRPosition alongX(10, 0, 0);
    journal->WriteSelectByID(2, origin, 0);
    journal->WriteSelectByID(1, alongY, 1);
    journal->WriteSelectByID(1, alongX, 1);
    return 1;
}

/// Sets the first dimension of the base revolve and of the first revolved cut to 234, then
/// force-rebuilds the part; 0 when a dimension or the part interface is missing.
int TestSetDimensionValues(Document document) {
    CComQIPtr<IModelDoc2> model(document);
    if (!model) return 0;
    // The dimensions are set one after the other, so a part that has the first but not the second
    // keeps the new value of the first and returns 0 without the rebuild.
    for (const wchar_t* name : {L"d1@Base-Revolve", L"d1@Cut-Revolve1"}) {
        CComPtr<IDimension> dimension;
        if (model->Parameter(CComBSTR(name), &dimension) != S_OK || !dimension) return 0;
        LONG status = 0;
        dimension->SetSystemValue(234, document, &status);
    }
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    ForceRebuild(document);
    return 1;
}

/// A linear pattern of the selected features: two instances 0.02 apart along the first
/// direction, one (the seed alone) 0.01 apart along the second, neither reversed.
int SingleHostCallTest1(Document document) {
    CComQIPtr<IModelDoc2> model(document);
    if (!model) return 0;
    model->FeatureLinearPattern2(2, 0.02, 0, 1, 0.01, 0, 0, 0);
    return 1;
}

/// A forced rebuild of every feature that clears the selection and does not redraw.
int SingleHostCallTest2(Document document) {
    CComQIPtr<IModelDoc2> model(document);
    if (!model) return 0;
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    model->ForceRebuild2(0, 0, 0, &rebuilt);
    return 1;
}

/// The two parameter curves of the picked face's surface through (0, -0.00953), each over the
/// face's own range; both are let go.
int TestSurfaceCall(Document document) {
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    CComPtr<ISurface> surface;
    if (face->GetSurface(&surface) != S_OK || !surface) return 0;
    CComPtr<ICurve> alongV;
    CComPtr<ICurve> alongU;
    surface->CreateIsoCurves(0, -0.00953, 0, 0, &alongV, &alongU);
    return 1;
}

/// The curves through the chain of the selected edges on the planar face they share.
int TestEdgeChainCurves(Document document) {
    CComPtr<ISelectionMgr> selection;
    LONG count = 0;
    if (document->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&count) != S_OK)
        return 0;
    std::vector<CComPtr<IEdge>> kept;
    // Selected objects are numbered from 1, so the loop runs up to and including count. Objects
    // that are not edges are passed over, while one that cannot be fetched ends the routine. The
    // order of selection becomes the order of the chain.
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) return 0;
        if (CComQIPtr<IEdge> edge(object); edge) kept.push_back(CComPtr<IEdge>(edge));
    }
    if (kept.empty()) return 0;
    // Borrowed pointers in the plain array form the helper takes; they stay valid because kept
    // holds the references until the routine returns.
    std::vector<IEdge*> edges;
    for (const auto& edge : kept) edges.push_back(edge.p);
    const int n = static_cast<int>(edges.size());
    // Sized beforehand because the helper writes one coedge per edge through the bare pointer and
    // cannot grow the vector.
    std::vector<CComPtr<ICoEdge>> coedges(edges.size());
    CComPtr<IFace2> common;
    if (GetCoEdgesOnCommonFace(n, edges.data(), coedges.data(), common) == 0) return 0;
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 1;
    std::vector<ICoEdge*> chain;
    for (const auto& coedge : coedges) chain.push_back(coedge.p);
    LONGLONG planes[2] = {};
    std::vector<CComPtr<ICurve>> curves(256);
    std::vector<double> coordinates(512);
    // n edges need n + 1 curves and 3 * (n + 1) doubles, and the helper is not told the sizes, so
    // they are checked here. The coordinates set the limit: 169 edges need 510 of the 512 and
    // pass, 170 need 513 and do not. A longer chain builds no curves and still gives 1.
    if (n + 1 <= static_cast<int>(curves.size()) && 3 * (n + 1) <= static_cast<int>(coordinates.size()))
        BuildChainCurves(n, chain.data(), part, planes, curves.data(), coordinates.data());
    return 1;
}

/// One feature from the sketch being edited or the selected sketch, by the mode switch: a boss
/// extrusion 0.01 deep (1), the same thin, its wall 0.01 outside the profile and its ends capped
/// 0.005 thick (2), a cut and a thin cut of the same values (3, 4), a quarter-turn revolve and
/// revolved cut about the sketch's centre line (5, 7), and the same turns thin, their walls 0.01
/// outside the profile (6, 8).
int TestCreateFeatureByMode(Document document) {
    constexpr double kHalfPi = 1.5707963267949;
    constexpr double kQuarterPi = 0.78539816339745;
    CComQIPtr<IPartDoc> part(document);
    CComQIPtr<IModelDoc2> model(document);
    // Both interfaces are required whatever the mode, since some cases go through the part and
    // others through the newer model interface.
    if (!part || !model) return 0;
    switch (gCreateFeatureModeSwitch) {
        case 1: document->InsertBossExtrusion(1, 0, 0, 0, 0, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 0); break;
        case 2:
            model->InsertBossExtrusionThin(1, 0, 0, 0, 0, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0.01, 0.01, 0.005, 0, 0,
                                           1, 0.005);
            break;
        case 3: document->InsertCutExtrusion(1, 0, 0, 0, 0, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0); break;
        case 4:
            model->InsertCutExtrusionThin(1, 0, 0, 0, 0, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0.01, 0.01, 0.005, 0, 0,
                                          1, 0.005);
            break;
        case 5:
        // The two modes share their arguments and differ in the call alone. The braces are needed
        // because the later case labels may not jump past the construction of made, which also
        // releases the new feature at the closing brace.
        case 7: {
            CComPtr<IFeature> made;
            if (gCreateFeatureModeSwitch == 5)
                model->InsertRevolve(kHalfPi, 0, kQuarterPi, 0, 1, &made);
            else
                model->InsertRevolveCut(kHalfPi, 0, kQuarterPi, 0, 1, &made);
            break;
        }
        case 6: part->FeatureRevolveThin(kHalfPi, 0, kQuarterPi, 0, 0.01, 0.01, 0); break;
        case 8: part->FeatureRevolveThinCut(kHalfPi, 0, kQuarterPi, 0, 0.01, 0.01, 0); break;
        // A mode outside 1 to 8 makes nothing, and the routine still returns 1.
        default: break;
    }
    return 1;
}


using Routine = int (*)(Document);

/// The routines of switches 1 to 43, in dispatch order; the application routines take the
/// host application through the application object.
const Routine kRoutines[kExtractAllSwitchCount] = {
    TestModifyPatternDefinition,                                     // 1
    SingleHostCallTest2,                                             // 2
    SingleHostCallTest3,                                             // 3
    [](Document d) { return TestScaleBody(g_pKVApp->GetZanthec(), d); },  // 4
    [](Document) { return ShowHostText(g_pKVApp->GetZanthec()); },  // 5
    TestTwoHostCalls,                                                // 6
    TestCreateFeatureByMode,                                         // 7
    EmptyTest,                                                       // 8
    ShowLastHoleFeature,                                             // 9
    ShowFeatureCount,                                                // 10
    ColorIndexedFace,                                                // 11
    TestRenameFeature,                                               // 12
    DumpFeatureBody,                                                 // 13
    [](Document) { return TestAddRemoveMenu(g_pKVApp->GetZanthec()); },  // 14
    DumpPartBody,                                                    // 15
    TestInsertRib,                                                   // 16
    ShowFaceEdgeLoopCount,                                           // 17
    [](Document d) { return TestModelerBodies(g_pKVApp->GetZanthec(), d); },  // 18
    ColorFilletChain,                                                // 19
    ShowEdgeMidPoint,                                                // 20
    ShowClosestPointOnFace,                                          // 21
    [](Document) { return ShowMessageInDialogMode(g_pKVApp->GetZanthec()); },  // 22
    [](Document d) { return TestDeleteFaceAndFillet(g_pKVApp->GetZanthec(), d); },  // 23
    ColorEdgeFaces,                                                  // 24
    SingleHostCallTest1,                                             // 25
    TestSplineFromEdge,                                              // 26
    TestSurfaceCall,                                                 // 27
    TestRevolvedSurfaceBody,                                         // 28
    CreateBodyFromSelectedFaces,                                     // 29
    TestEdgeChainCurves,                                             // 30
    TestSetDimensionValues,                                          // 31
    TestFaceLinkAttribute,                                           // 32
    TestBodyFaceOperation,                                           // 33
    TestDeleteFace,                                                  // 34
    ShowImportedFeature,                                             // 35
    DeleteAllFeatures,                                               // 36
    TestFaceIds,                                                     // 37
    ShowFaceFeature,                                                 // 38
    [](Document d) { return TestCopyFeatureNames(g_pKVApp->GetZanthec(), d); },  // 39
    EmptyMessage,                                                    // 40
    TraverseBodyEdges,                                               // 41
    TestHostSketchEllipse,                                           // 42
    JournalTest,                                                     // 43
};

// The first 11 entries of the table, switches 1 to 11, shut each other out; those from 12 on may
// run together. The bound goes by position, so moving a routine across it changes how it is
// combined with others.
constexpr int kExclusiveSwitches = 11;

}  // namespace

// Switches 1 to 11 are tried first, and the first one on runs and ends the call, so it also shuts
// out the later group. With 3, 7 and 20 on, only 3 runs; with 15 and 20 on, both run in that
// order. The result is 0 without an active document and otherwise 1, whatever the routines return.
int KVAPP::ExtractAll() {
    CComPtr<IModelDoc> document;
    // The active document is fetched once and held until the end, so the routines can borrow the
    // pointer, and all routines of one run are given the same document.
    document.Attach(GetHostActiveDoc(GetZanthec()));
    if (!document) return 0;
    for (int i = 0; i < kExclusiveSwitches; ++i)
        if (gExtractAllSwitches[i] == 1) {
            kRoutines[i](document);
            return 1;
        }
    for (int i = kExclusiveSwitches; i < kExtractAllSwitchCount; ++i)
        if (gExtractAllSwitches[i] == 1) kRoutines[i](document);
    return 1;
}
