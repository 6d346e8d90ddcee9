// The developer operations of the application object: reports on the active part's faces and
// edges, single recognition families and document tests run in the document bracket, the model
// tests that select, fillet and swap bodies, the body and face test commands, and the text
// dumps of view orientations, mass properties and body topology.
#include "core/KVAPP.h"

#include "core/CResourceSwitch.h"
#include "core/CSetting.h"
#include "core/SettingOperations.h"
#include "diagnostics/CSelectByIDTest.h"
#include "diagnostics/DiagnosticDumpFile.h"
#include "diagnostics/TestPickers.h"
#include "document/KVDocument.h"
#include "environment/Outcome.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/CurveClassification.h"
#include "modeler/DebugDumpSolid.h"
#include "modeler/KVAttributes.h"
#include "modeler/PartLinks.h"
#include "modeler/SimGeomCurve.h"
#include "platform/classlib/CMapStringToOb.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "core/KorvaxFuncEntryPoints.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IAssemblyDoc.h"
#include "platform/host/IBody2.h"
#include "platform/host/IBodyBuilder.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/ICurve.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelView.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "platform/windows/MessageBox.h"
#include "ui/CPatternDlg.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.1415926535898;
// Caption resource shared by the body check message in TraverseBodyFaces and the question in
// TraverseChildren.
constexpr UINT kCaptionId = 26000;
constexpr UINT kBodyCheckFailedTextId = 25106;

// The box has no owner window and blocks until it is dismissed, so a command that reports several
// facts shows its boxes one after another.
void Say(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

// The arguments reach swprintf unchecked, so each must match its conversion: int for %d, double
// for %lf. The text has to fit 1024 wide characters including the terminator.
template <class... Arguments>
void SayFormatted(const wchar_t* format, Arguments... arguments) {
    wchar_t text[1024] = {};
    std::swprintf(text, 1024, format, arguments...);
    Say(text);
}

// Attach adopts the pointer from GetHostActiveDoc without adding a reference, so the returned
// smart pointer balances exactly that one. Several callers pass the result on without testing it,
// relying on the next helper to cope with an empty pointer.
CComPtr<IModelDoc> ActiveDocument(const KVAPP& app) {
    CComPtr<IModelDoc> document;
    document.Attach(GetHostActiveDoc(app.GetZanthec()));
    return document;
}

// Querying for IPartDoc is the filter: a null document or one that is not a part leaves part
// empty, and the caller gets an empty body. Callers therefore test the body alone and need not
// test the document first.
CComPtr<IBody2> PartBody(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    if (part) part->GetBody(&body);
    return body;
}

/// The document bracket: the part's document with its working body, step run only when both
/// are there, the document removed afterwards.
template <class Step>
int InDocument(KVAPP& app, Step&& step) {
    // The result tells whether the step ran, not how it went: 1 once the working body exists, 0
    // when there is no document or InitBody fails. Whatever the step itself returns is dropped.
    KVDocument* document = app.createDoc();
    if (document == nullptr) return 0;
    int result = 0;
    if (document->InitBody() == 1) {
        step(*document);
        result = 1;
    }
    // Runs for a failed InitBody as well, because createDoc has already succeeded by then and each
    // successful createDoc in this bracket needs its removeDoc.
    app.removeDoc();
    return result;
}

// The question is passed as a member pointer, so one helper serves all the Is... queries. A failed
// call counts as a no, the same as an answer of zero.
bool SurfaceIs(ISurface* surface, HRESULT (ISurface::*question)(SHORT*)) {
    SHORT answer = 0;
    return (surface->*question)(&answer) == S_OK && answer != 0;
}

// 0 stands both for a null surface and for a failed query, so callers can pass an empty pointer
// without a test of their own.
LONG SurfaceKind(ISurface* surface) {
    LONG kind = 0;
    return surface != nullptr && surface->GetKind(&kind) == S_OK ? kind : 0;
}

/// The messages of SurfaceType for one face.
void ReportSurface(IFace* face) {
    CComPtr<ISurface> surface;
    if (face->GetSurface(&surface) != S_OK || !surface) return;
    // One buffer serves all the queries below. Eight slots are enough for the longest answers,
    // those of the cone, torus and revolution, which are read up to v[7].
    double v[8] = {};
    if (SurfaceIs(surface, &ISurface::IsPlane) && surface->GetPlaneParameters(v) == S_OK)
        // The host gives the point first, then the normal.
        SayFormatted(L"Planar \nNormal = {%lf %lf %lf}\nRoot Point = {%lf %lf %lf}", v[3], v[4], v[5], v[0], v[1], v[2]);
    // The tests are separate ifs and not a chain, so each form the host confirms gets its own box,
    // and v is refilled before each message is built.
    if (SurfaceIs(surface, &ISurface::IsCylinder) && surface->GetCylinderParameters(v) == S_OK)
        SayFormatted(L"Cylinder \nOrigin = {%lf %lf %lf}\nAxis = {%lf %lf %lf}\nRadius = %lf", v[0], v[1], v[2], v[3],
                     v[4], v[5], v[6]);
    if (SurfaceIs(surface, &ISurface::IsCone) && surface->GetConeParameters(v) == S_OK)
        SayFormatted(L"Cone \nOrigin = {%lf %lf %lf}\nAxis = {%lf %lf %lf}\nRadius = %lf\nHalf Angle = %lf", v[0], v[1],
                     v[2], v[3], v[4], v[5], v[6], v[7]);
    if (SurfaceIs(surface, &ISurface::IsSphere) && surface->GetSphereParameters(v) == S_OK)
        SayFormatted(L"Sphere \nCenter = {%lf %lf %lf}\nRadius = %lf", v[0], v[1], v[2], v[3]);
    if (SurfaceIs(surface, &ISurface::IsTorus) && surface->GetTorusParameters(v) == S_OK)
        SayFormatted(L"Torus \nCenter = {%lf %lf %lf}\nAxis = {%lf %lf %lf}\nMajor Radius = %lf\nMinor Radius = %lf",
                     v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    if (SurfaceIs(surface, &ISurface::IsRevolution) && surface->GetRevolutionParameters(v) == S_OK)
        SayFormatted(L"RevSurf \nStart Pt = {%lf %lf %lf}\nAxis = {%lf %lf %lf}\nParam 1 = %lf\nParam 2 = %lf", v[0],
                     v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    // Free-form and extruded surfaces are recognised by kind alone; their messages carry no
    // parameters, so v is not filled for them.
    const LONG kind = SurfaceKind(surface);
    if (kind == hostapi::kSurfaceFreeForm) Say(L"Surface is Parametric");
    if (kind == hostapi::kSurfaceExtrusion) Say(L"Surface is Swept");
    static const wchar_t* const kSimplified[] = {L"Surface cannot be simplified", L"Simplified surface is Planar",
                                                 L"Simplified surface is Cylindrical", L"Simplified surface is Conical",
                                                 L"Simplified surface is Spherical", L"Simplified surface is Toroidal"};
    // The code from GetFaceSimGeomType indexes the table directly: 0 is no simpler form, 1 planar,
    // 2 cylindrical, up to 5 toroidal. A code outside 0 to 5 shows no box. MapSimGeomFaceToKVFace
    // relies on the same numbering.
    const int code = GetFaceSimGeomType(face);
    if (code >= 0 && code <= 5) Say(kSimplified[code]);
}

/// The orientation block of the dump files.
bool WriteOrientation(std::FILE* file, IModelDoc* document) {
    CComPtr<IModelView> view;
    double m[16] = {};
    // Nothing is written unless the whole orientation was read, so a failure leaves no partial
    // block in the file.
    if (document->GetActiveView(&view) != S_OK || !view || view->GetOrientation(m) != S_OK) return false;
    for (int row = 0; row < 4; ++row)
        std::fprintf(file, "%lf %lf %lf %lf\n", m[4 * row], m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]);
    std::fputs("\n\n", file);
    return true;
}

/// Turns the view's orientation by degrees about a world axis (0 x, 1 y).
void TurnView(IModelDoc* document, int axis, double degrees) {
    CComPtr<IModelView> view;
    double m[16] = {};
    if (document->GetActiveView(&view) != S_OK || !view || view->GetOrientation(m) != S_OK) return;
    // The trigonometric functions want radians: 15 degrees becomes 15 * pi / 180, about 0.2618.
    const double a = degrees * kPi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // A 3 x 3 rotation stored by rows, starting as the identity, so each branch overwrites just
    // the four entries its axis affects. For 90 degrees about x, c is 0 and s is 1, giving the
    // rows 1 0 0, 0 0 -1 and 0 1 0.
    double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (axis == 0) {
        r[4] = c; r[5] = -s; r[7] = s; r[8] = c;
    } else {
        r[0] = c; r[2] = s; r[6] = -s; r[8] = c;
    }
    // The product goes into a second array because each new entry still needs the old values of
    // its column. Copying all 16 first carries the fourth row and fourth column over unchanged.
    double turned[16];
    for (int i = 0; i < 16; ++i) turned[i] = m[i];
    // The rotation multiplies from the left. m has a row stride of 4 and r a stride of 3, so entry
    // (i, j) combines m[j], m[4 + j] and m[8 + j], the first three rows of column j.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) turned[4 * i + j] = r[3 * i] * m[j] + r[3 * i + 1] * m[4 + j] + r[3 * i + 2] * m[8 + j];
    view->SetOrientation(turned);
}

}  // namespace

// ---- inspection ---------------------------------------------------------------------------------

int KVAPP::initSettings() {
    // Exercises the settings store: registers two integers and a string, changes two of the three,
    // reads the integers back and has each registered setting report itself. RevolvedFeatures and
    // its read show a setting left as registered.
    RegisterIntegerSetting(L"MassProperties", L"MassProperties", L"ControlSettings", L"MassProperties", 0, 1, 0, 1);
    RegisterIntegerSetting(L"RevolvedFeatures", L"RevolvedFeatures", L"ControlSettings", L"RevolvedFeatures", 1, 1, 0, 1);
    RegisterStringSetting(L"UserName", L"UserName", L"Security", L"UserName", L"developer");
    SetIntegerSettingValue(L"MassProperties", 1);
    SetStringSettingValue(L"UserName", L"tester");
    // Just a target for the two reads; the second overwrites the first and neither value is used
    // afterwards.
    int value = -1;
    GetIntegerSettingValue(L"MassProperties", value);
    GetIntegerSettingValue(L"RevolvedFeatures", value);
    // GetNextAssoc advances the position itself and sets it to null after the last entry, which is
    // why the for header has no step. Objects in the map that are not a CSetting are skipped by
    // the cast.
    for (POSITION at = gSettingsMap.GetStartPosition(); at != nullptr;) {
        CString name;
        CObject* object = nullptr;
        gSettingsMap.GetNextAssoc(at, name, object);
        if (auto* setting = dynamic_cast<CSetting*>(object)) setting->Debug();
    }
    return 0;
}

// Shows the engine version and returns 1; no body is looked at or recognised. The version is
// copied into a fixed buffer, so text beyond 31 characters is cut off.
int KVAPP::RecognizeBaseBody() {
    char version[32] = {};
    std::snprintf(version, sizeof version, "%s", GetEngineVersion());
    Say(CString(version).GetString());
    return 1;
}

int KVAPP::DisplayAFRVersionInfo() {
    Say((CString(L"AFR Version Number ") + CString(GetEngineVersion())).GetString());
    return 1;
}

// Does no work; callers simply get the success value.
int KVAPP::PutBackAll() { return 1; }

int KVAPP::DumpSurfaceInfo() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    if (!document) return 0;
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    MODENT_LIST faces;
    MOD_BODY(body.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        CComPtr<ISurface> surface;
        // The surface pointer is fresh for each face and stays empty when the face or its surface
        // cannot be had, which SurfaceKind accepts.
        if (IFace2* face = MOD_FACE(faces[i]).data()) face->GetSurface(&surface);
        SurfaceKind(surface);  // the per-face report is a build-time switch, off
    }
    return 1;
}

// A return of 1 means that a face was picked. It does not promise a box, since ReportSurface
// returns silently when the face yields no surface.
int KVAPP::SurfaceType() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    ReportSurface(face);
    return 1;
}

// Reports analytic curves by the kind the host stores. A free-form curve goes on to a fitting step
// that tells whether it is really a line, circle, ellipse or parabola.
int KVAPP::CurveType() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    if (!edge) return 0;
    CComPtr<ICurve> curve;
    if (edge->GetCurve(&curve) != S_OK || !curve) return 0;
    LONG kind = 0;
    curve->GetKind(&kind);
    switch (kind) {
        case hostapi::kCurveLine: Say(L"Curve is Linear."); return 1;
        case hostapi::kCurveCircle: Say(L"Curve is Circular."); return 1;
        case hostapi::kCurveEllipse: Say(L"Curve is Elliptical."); return 1;
        // Leaves the switch for the fit below; the other cases have shown their message and
        // returned.
        case hostapi::kCurveFreeForm: break;
        default: Say(L"Curve is UNDEFINED type. ERROR!"); return 1;
    }
    // A free-form curve is the trimmed B-spline: what the analytic fit makes of it.
    static const wchar_t* const kFitted[] = {L"Curve is TRIMMED BSpline type. UnSimplified",
                                             L"Curve is TRIMMED BSpline type. Simplified Line",
                                             L"Curve is TRIMMED BSpline type. Simplified Cirrcle",
                                             L"Curve is TRIMMED BSpline type. Simplified Ellipse",
                                             L"Curve is TRIMMED BSpline type. Simplified Parabola"};
    // The fit hands back a curve object that belongs to the caller. Only the returned code is
    // needed here, so the object is deleted at once; deleting a null pointer is harmless when no
    // curve was made.
    CSimGeomCurve* fitted = nullptr;
    const int code = RecognizeCurveGeometry(MOD_EDGE(edge.p).coedge(), 1, fitted);
    delete fitted;
    // Codes 0 to 4 index the table, so 1 reads as a simplified line; any other code gets the plain
    // B-spline text.
    Say(code >= 0 && code <= 4 ? kFitted[code] : L"Curve is TRIMMED BSpline type.");
    return 1;
}

// Codes 0 to 4 for plane, cylinder, cone, sphere and torus agree with those of
// MapSimGeomFaceToKVFace, which lets TraverseBodyFaces compare the two directly. 5 covers a null
// face, a face without a surface and an unlisted kind. The other kinds take values above 5, which
// the mapping never produces.
int KVAPP::GetZQSurfaceType(MOD_FACE face) {
    CComPtr<ISurface> surface;
    if (face.isNULL() || face.data()->GetSurface(&surface) != S_OK || !surface) return 5;
    switch (SurfaceKind(surface)) {
        case hostapi::kSurfacePlane: return 0;
        case hostapi::kSurfaceCylinder: return 1;
        case hostapi::kSurfaceCone: return 2;
        case hostapi::kSurfaceSphere: return 3;
        case hostapi::kSurfaceTorus: return 4;
        case hostapi::kSurfaceRevolution: return 6;
        case hostapi::kSurfaceFreeForm: return 7;
        case hostapi::kSurfaceExtrusion: return 10;
        default: return 5;
    }
}

// Shifts the fitting codes, which start at 1 for a plane, to the zero-based codes of
// GetZQSurfaceType: 2, cylindrical, becomes 1. Code 0 and anything above 5 become 5.
int KVAPP::MapSimGeomFaceToKVFace(short code) { return code >= 1 && code <= 5 ? code - 1 : 5; }

int KVAPP::UnMatchedFaces() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    // Detach hands the body's reference to TraverseBodyFaces, which releases it; releasing it here
    // as well would drop one reference too many.
    TraverseBodyFaces(body.Detach());
    return 1;
}

// Colours red the faces whose fitted form differs from the form the host stores. The caller gives
// up its reference to the body. A return of 1 means the walk reached the end, whether or not it
// found a mismatch.
int KVAPP::TraverseBodyFaces(IBody* body) {
    CComPtr<IBody> held;
    // Adopts the caller's reference, so it is released on all the return paths below.
    held.Attach(body);
    const MOD_BODY wrapped(body);
    if (wrapped.isNULL() || wrapped.check() == 0) {
        CResourceSwitch resources;
        Outcome(0, SeverityInformation).Display(kBodyCheckFailedTextId, kCaptionId);
        return 0;
    }
    MODENT_LIST faces;
    wrapped.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // A stored plane that fits as a plane gives 0 on both sides and is skipped. A free-form
        // face that fits as a cylinder gives 1 against 7 and is coloured, and so is a free-form
        // face with no simpler form, with 5 against 7.
        if (MapSimGeomFaceToKVFace(static_cast<short>(GetFaceSimGeomType(face.data()))) == GetZQSurfaceType(face))
            continue;
        // Each mismatching face gets its own document, created and removed within the pass, so
        // faces that match cost nothing. If no document can be created the walk stops, and faces
        // coloured earlier are not reset.
        KVDocument* document = createDoc();
        if (document == nullptr) return 0;
        if (document->InitBody() == 1) {
            IFace* host = face.data();
            document->ChangeFaceColorLow(host, FaceColor_Red, 0);
        }
        removeDoc();
    }
    return 1;
}

int KVAPP::KVAttributeRecreationTest() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    const MOD_FACE face = MOD_BODY(body.p).face();
    if (face.isNULL()) return 0;
    // The name is asked for twice on the same entity, so the second call meets whatever the first
    // one left on it. The results are not compared or reported.
    for (int k = 0; k < 2; ++k) GetZRVAttributeName(face.entity().data());
    return 1;
}

// Shows the normals of the two faces beside the picked edge, labelled by side. Needs an edge with
// two faces: a missing array element or a face without IFace2 ends the command with 0.
int KVAPP::ChamferEdgeInfo() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    if (!edge) return 0;
    CComVariant faces;
    if (edge->GetFaces(&faces) != S_OK || faces.parray == nullptr) return 0;
    CComQIPtr<IFace2> sides[2];
    for (LONG i = 0; i < 2; ++i) {
        IDispatch* element = nullptr;
        // SafeArrayGetElement adds a reference to the interface it copies out, so held adopts that
        // reference with Attach and releases it when the pass ends.
        if (SafeArrayGetElement(faces.parray, &i, &element) != S_OK || element == nullptr) return 0;
        CComPtr<IDispatch> held;
        held.Attach(element);
        sides[i] = held;
        if (!sides[i]) return 0;
    }
    double n[2][3] = {};
    SHORT flips[2] = {};
    for (int i = 0; i < 2; ++i)
        if (sides[i]->GetNormal(n[i]) != S_OK || edge->GetChamferFlip(sides[i], &flips[i]) != S_OK) return 0;
    // The flip of the first face decides the labels: 0 makes face 0 the right-hand one, any other
    // value makes it face 1. b is the other index, so a = 1 gives b = 0.
    const int a = flips[0] == 0 ? 0 : 1;
    const int b = 1 - a;
    SayFormatted(L"RHS Face normal = {%lf, %lf, %lf}\n LHS Face normal = {%lf, %lf, %lf}", n[a][0], n[a][1], n[a][2],
                 n[b][0], n[b][1], n[b][2]);
    return 1;
}

int KVAPP::DisplayFaceStatistics() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    const MOD_FACE wrapped(face.p);
    // External loops are not counted separately but derived: 3 loops of which 2 are internal leave
    // 1 external.
    const int loops = wrapped.num_loops();
    const int internal = wrapped.num_internal_loops();
    SayFormatted(L"Loops = %d\nInternal Loops = %d\nExternal Loops = %d\n Edges = %d\nArea = %lf", loops, internal,
                 loops - internal, wrapped.num_edges(), wrapped.area(0.1));
    return 1;
}

// Works on two selected planar faces and shows the angle between them in degrees. When the helper
// cannot give an angle no box appears, yet the result is still 1, because it reflects the picking
// of the faces.
int KVAPP::ComputeAngleOfRevolution() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    IFace* first = nullptr;
    IFace* second = nullptr;
    if (PickTwoSelectedFaces(document, first, second) == 0) return 0;
    double angle = 0.0;
    if (GetAngleBetweenPlanarFaces(first, second, angle) == 1)
        SayFormatted(L"Angle of Revolution = %lf", angle * 180.0 / kPi);
    // The two faces come back as raw pointers with references owned by this method, so both are
    // released whether or not an angle was shown.
    first->Release();
    second->Release();
    return 1;
}

int KVAPP::EdgeAngle() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    if (!edge) return 0;
    double angle = 0.0;
    // The angle is returned through the argument in radians, hence the conversion for the message:
    // pi / 2 shows as 90 degrees.
    MOD_EDGE(edge.p).coedge().edge_mid_convexity(angle);
    SayFormatted(L"Angle = %lf degrees, %lf radians", angle * 180.0 / kPi, angle);
    return 1;
}

// Opens the document by hand instead of through InDocument: the face is picked from that
// document's own model, InitBody is not called, and the answer itself is returned, so 0 can also
// mean that there was no document or no face.
int KVAPP::TestIsSketchMappable() {
    KVDocument* document = createDoc();
    if (document == nullptr) return 0;
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document->GetModelDoc()));
    if (!face) {
        // This exit has to close the document too, since it was created before the face was
        // picked.
        removeDoc();
        return 0;
    }
    MOD_FACE wrapped(face.p);
    const int mappable = document->IsSketchMappable(wrapped);
    Say(mappable == 1 ? L"Sketch is Mappable" : L"Sketch is Not Mappable");
    removeDoc();
    return mappable;
}

// ---- the document bracket ----------------------------------------------------------------------

int KVAPP::ExtractChamfersFillets() { return InDocument(*this, [](KVDocument& d) { d.RecognizeChamfersFillets(); }); }
// Like the other one-line commands here, this returns 1 when the step was run and 0 when the
// bracket could not be opened; it says nothing about what was found.
int KVAPP::HighlightFilletChains() { return InDocument(*this, [](KVDocument& d) { d.HighlightFilletChains(); }); }
int KVAPP::ShowVertexChamfils() { return InDocument(*this, [](KVDocument& d) { d.ShowVertexChamfils(); }); }
int KVAPP::ShowChamfils() { return InDocument(*this, [](KVDocument& d) { d.ShowChamfils(); }); }
int KVAPP::ShowFilletChains() { return InDocument(*this, [](KVDocument& d) { d.ShowFilletChains(); }); }
int KVAPP::CreateBoxBody() { return InDocument(*this, [](KVDocument& d) { d.CreateBoxBody(); }); }
int KVAPP::CreateRevolvedBaseBody() { return InDocument(*this, [](KVDocument& d) { d.CreateRevolvedBaseBody(); }); }
int KVAPP::CreatePlanes() { return InDocument(*this, [](KVDocument& d) { d.CreatePlanes(); }); }
int KVAPP::DisplayFeatName() { return InDocument(*this, [](KVDocument& d) { d.DisplayFeatName(); }); }
int KVAPP::SelectFeatureByName() { return InDocument(*this, [](KVDocument& d) { d.SelectFeatureByNameUIF(); }); }
int KVAPP::DisplayBodyExtents() { return InDocument(*this, [](KVDocument& d) { d.DisplayBodyExtents(); }); }

int KVAPP::HighlightAdjoiningFaces() {
    CComPtr<IModelDoc> active = ActiveDocument(*this);
    CComPtr<IFace> face;
    // The face is picked before the bracket opens, so without a selection no document is created.
    // The smart pointer and the wrapper outlive the lambda, which captures by reference and runs
    // before InDocument returns.
    face.Attach(PickSelectedFace(active));
    if (!face) return 0;
    MOD_FACE picked(face.p);
    return InDocument(*this, [&](KVDocument& d) { d.HighlightAdjoiningFaces(picked); });
}

// The arguments are fixed and nothing is read from the selection, so repeated runs ask for the
// same hole.
int KVAPP::CreateSimpleHole() {
    return InDocument(*this, [](KVDocument& d) {
        FRPosition point(0.05, 0.05, 0.1);
        d.CreateModifiedSimpleHole(0, 0.05, point, 0.01);
    });
}

// Colours the faces of the original body red; no feature is recognised in this function.
int KVAPP::ExtractBasicFeatures() {
    return InDocument(*this, [](KVDocument& d) {
        // The working body is a copy: the part's own faces are the ones the developer sees.
        MODENT_LIST faces;
        d.m_OriginalBody.all_faces(faces);
        for (int i = faces.num_ents() - 1; i >= 0; --i) {
            IFace* face = MOD_FACE(faces[i]).data();
            d.ChangeFaceColorLow(face, FaceColor_Red, 0);
        }
    });
}

// ---- model and assembly tests ----------------------------------------------------------------

namespace {

/// The assembly whose components the walk visits, filled on first need and emptied when the
/// walk ends.
CComPtr<IModelDoc> g_componentWalkDocument;

// Splits a component path at its slashes, outermost level first. "Sub-1/Bolt-2" has its slash at
// 5, giving "Sub-1" and then, from position 6, "Bolt-2". At least one part comes back, an empty
// one for an empty name, so callers may use element 0 untested. Levels beyond the tenth are
// dropped.
std::vector<std::wstring> SplitComponentName(const std::wstring& name) {
    constexpr std::size_t kMostLevels = 10;
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (parts.size() < kMostLevels) {
        const std::size_t slash = name.find(L'/', start);
        // Without a further slash the length is npos, which makes substr take the rest of the
        // name.
        parts.push_back(name.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
        if (slash == std::wstring::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace

// Walks the component tree of the active assembly and offers to run feature extraction on its
// parts. Anything but an assembly returns 0. A missing configuration or root component just skips
// the walk.
int KVAPP::TestSelectionManager() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    if (!document) return 0;
    CComQIPtr<IAssemblyDoc> assembly(document);
    if (!assembly) return 0;
    // Done before the walk because TraverseChildren asks each component for its model document to
    // find out whether it is a part.
    assembly->ResolveAllLightweight(0);
    CComPtr<IConfiguration> configuration;
    if (assembly->GetActiveConfiguration(&configuration) == S_OK && configuration) {
        CComPtr<IComponent> root;
        if (configuration->GetRootComponent(&root) == S_OK && root) TraverseChildren(root, root);
    }
    // The walk's document is a file-level variable, so it must be emptied here. Otherwise it would
    // keep the assembly referenced, and a later run would select in this assembly instead of the
    // one then active.
    g_componentWalkDocument.Release();
    return 1;
}

// Handles the component first and then its children, depth first. For a part it asks the user,
// selects the component by its qualified name, opens it, runs the extraction and closes it.
// Returns the count of direct children as the host reports it, or 0 for none or a failure. The
// second parameter is not used.
int KVAPP::TraverseChildren(IComponent* component, IComponent*) {
    if (component == nullptr) return 0;
    CComBSTR nameText;
    CComBSTR pathText;
    component->GetName(&nameText);
    component->GetPathName(&pathText);
    // The assembly is remembered on the first call because the walk activates part documents along
    // the way. Asking for the active document again deeper in the tree could yield one of those
    // instead of the assembly.
    if (!g_componentWalkDocument) {
        g_componentWalkDocument = ActiveDocument(*this);
        if (!g_componentWalkDocument) return 0;
    }
    CComQIPtr<IAssemblyDoc> assembly(g_componentWalkDocument);
    CComPtr<IModelDoc> placed;
    component->GetModelDoc(&placed);
    // Empty when the component has no model document or when that document is not a part; such a
    // component is not offered, but its children are still visited.
    CComQIPtr<IPartDoc> part(placed);
    if (part) {
        UINT answer = 0;
        {
            // The inner braces end the resource switch as soon as the question is answered, so it
            // does not stay in force during the extraction.
            CResourceSwitch resources;
            answer = Outcome(0, SeverityWarningYesNo).Display(26004, kCaptionId);
        }
        if (answer == IDYES) {
            const std::wstring name = korvath::com::BstrToWString(nameText.m_str);
            const std::vector<std::wstring> levels = SplitComponentName(name);
            std::vector<std::wstring> qualified = levels;
            CComBSTR title;
            g_componentWalkDocument->GetTitle(&title);
            const std::wstring top = korvath::com::BstrToWString(title.m_str);
            // Each level is qualified with its owner, the top level with the document title up to
            // its first dot. With the title "Frame.x" the name "Sub-1/Bolt-2" becomes
            // "Sub-1@Frame/Bolt-2@Sub". A title without a dot is used whole, since find then
            // returns npos.
            qualified[0] += L"@" + top.substr(0, top.find(L'.'));
            // A nested component carries its parent's name without the instance suffix.
            for (std::size_t k = 1; k < levels.size(); ++k)
                qualified[k] += L"@" + levels[k - 1].substr(0, levels[k - 1].find(L'-'));
            std::wstring joined;
            for (std::size_t k = 0; k < qualified.size(); ++k) joined += (k == 0 ? L"" : L"/") + qualified[k];
            CComBSTR selectName(joined.c_str());
            CComBSTR selectType(L"COMPONENT");
            VARIANT_BOOL selected = VARIANT_FALSE;
            g_componentWalkDocument->SelectByID(selectName, selectType, 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
            // OpenCompFile is given no component, so the selection above has to succeed before the
            // part is opened.
            if (selected == VARIANT_TRUE) {
                if (assembly) assembly->OpenCompFile();
                IZanthec* host = GetZanthec();
                if (host != nullptr) {
                    CComBSTR file((name + L".ZQTPRT").c_str());
                    CComPtr<IModelDoc> activated;
                    host->ActivateDocument(file, &activated);
                    UI_OnExtractFeatures();
                    host->CloseDocument(pathText);
                }
            }
        }
    }
    LONG count = 0;
    if (component->GetChildrenCount(&count) != S_OK || count <= 0) return 0;
    // The slots start as null, so any that the host leaves unfilled are recognised and skipped in
    // the loop.
    std::vector<IComponent*> children(static_cast<std::size_t>(count), nullptr);
    LONG written = 0;
    component->GetChildren(count, children.data(), &written);
    // Bounded by both numbers: if 5 children are announced and 3 written, 3 are visited, and a
    // larger written count cannot run past the vector.
    for (LONG i = 0; i < written && i < count; ++i) {
        if (children[i] == nullptr) continue;
        TraverseChildren(children[i], component);
        // The array holds one reference per child; it is given back after the child's whole
        // subtree has been walked.
        children[i]->Release();
    }
    return static_cast<int>(count);
}

// Prepares the part and clears the selection; no face is deleted here. Unlike the InDocument
// commands, it leaves the document in place on success and removes it only when InitBody fails.
int KVAPP::ModifiedDeleteFacesNHeal() {
    KVDocument* document = createDoc();
    if (document == nullptr) return 0;
    if (document->InitBody() != 1) {
        removeDoc();
        return 0;
    }
    document->PreparePartForIFR();
    document->ClearSelection();
    return 1;
}

// Expects a model with edges passing through three fixed points and asks for a fillet of 0.001 at
// each. The selection and fillet results are not examined, so 1 means that a document was active.
int KVAPP::CreateFillet() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    if (!document) return 0;
    const double points[3][3] = {{0.02, 0.06, 0.02}, {0.06, 0.02, 0.02}, {0.02, 0.02, 0.06}};
    for (const auto& p : points) {
        // Cleared for each point, so that an edge picked in an earlier pass is not part of the
        // next fillet.
        document->ClearSelection(0);
        CComBSTR name(L"");
        CComBSTR type(L"EDGE");
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(name, type, p[0], p[1], p[2], VARIANT_FALSE, 0, &selected);
        LONG result = 0;
        document->FeatureFillet(0.001, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result);
    }
    return 1;
}

// Writes 12 x 12 = 144 orientation blocks while turning the view in steps of 15 degrees. The view
// is left at its last orientation, not restored.
int KVAPP::DumpOrientationData() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    if (!document) return 0;
    DiagnosticDumpFile dump(L"orient.dat");
    if (dump.File() == nullptr) return 0;
    document->ViewShaded();
    for (int outer = 0; outer < 12; ++outer) {
        for (int inner = 0; inner < 12; ++inner) {
            // The block is written before the turn, so the first one is the orientation the user
            // started from. If the view cannot be read, the method returns without Commit.
            if (!WriteOrientation(dump.File(), document)) return 0;
            TurnView(document, 1, 15.0);
        }
        // The inner loop has turned the view by 12 * 15 = 180 degrees about y and does not turn it
        // back, so the x step is applied on top of that.
        TurnView(document, 0, 15.0);
    }
    return dump.Commit();
}

int KVAPP::SelectByEntity() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    if (!edge) return 0;
    // The edges that meet the picked one without a corner: tangent at a shared vertex.
    const MOD_EDGE picked(edge.p);
    MODENT_LIST all;
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    MOD_BODY(body.p).all_edges(all);
    std::vector<CComPtr<IEdge>> tangent;
    for (int i = 0; i < all.num_ents(); ++i) {
        CComQIPtr<IEdge> other(all[i]);
        // The picked edge is on the body too and would count as tangent to itself, so it is left
        // out by comparing pointers.
        if (!other || other.p == edge.p) continue;
        const MOD_EDGE candidate(other.p);
        // Both ends of the picked edge are tried against both ends of the candidate, because
        // either edge may run in either direction.
        for (const FRPosition& end : {picked.start_pos(), picked.end_pos()}) {
            if (!(end == candidate.start_pos() || end == candidate.end_pos())) continue;
            double p[3] = {};
            double t1[3] = {};
            double t2[3] = {};
            double parameter = 0.0;
            // Evaluate needs a curve parameter and not a position, so the closest point query is
            // used to find the parameter at the shared vertex. The point it writes to p is
            // overwritten by Evaluate.
            edge->GetClosestPoint(end.x(), end.y(), end.z(), p, &parameter);
            edge->Evaluate(parameter, p, t1);
            other->GetClosestPoint(end.x(), end.y(), end.z(), p, &parameter);
            other->Evaluate(parameter, p, t2);
            // The length of the cross product is near zero for parallel tangents, whichever way
            // they point. (1,0,0) with (-1,0,0) gives 0 and is accepted; (1,0,0) with (0,1,0)
            // gives 1 and is rejected.
            const double cross = std::hypot(t1[1] * t2[2] - t1[2] * t2[1], t1[2] * t2[0] - t1[0] * t2[2],
                                            t1[0] * t2[1] - t1[1] * t2[0]);
            if (cross < 1e-6) tangent.push_back(CComPtr<IEdge>(other.p));
        }
    }
    // Returning before ClearSelection leaves the user's selection as it was when no tangent edge
    // exists.
    if (tangent.empty()) return 0;
    document->ClearSelection(0);
    for (auto& selected : tangent) {
        CComQIPtr<IEntity> entity(selected);
        VARIANT_BOOL done = VARIANT_FALSE;
        if (entity) entity->Select(VARIANT_TRUE, 0, &done);
    }
    return 1;
}

// Stress test for body replacement: ten rounds swap the body of the imported feature for a copy
// and back, with a rebuild after each round. It works on the active document and ignores its
// argument.
int KVAPP::ReplaceImportedNode(IModelDoc*) {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IBody2> body = PartBody(document);
    if (!body) return 0;
    const MOD_BODY copy = CopyBodyWithPartLinks(MOD_BODY(body.p));
    // Walks the feature list from the start and returns the first feature of type Imported or
    // BaseBody, or an empty pointer when the list runs out. It is called anew before each swap, so
    // no feature pointer is held across a SetBody or a rebuild.
    const auto imported = [&]() {
        CComPtr<IFeature> feature;
        document->GetFirstFeature(&feature);
        while (feature) {
            CComBSTR type;
            feature->GetTypeName(&type);
            const std::wstring name = korvath::com::BstrToWString(type.m_str);
            if (name == L"Imported" || name == L"BaseBody") return feature;
            CComPtr<IFeature> next;
            feature->GetNextFeature(&next);
            feature = next;
        }
        return feature;
    };
    for (int round = 0; round < 10; ++round) {
        SHORT result = 0;
        if (CComPtr<IFeature> feature = imported()) feature->SetBody(copy.data(), &result);
        // The part's own body goes in last, so each round ends with the original body and not the
        // copy.
        if (CComPtr<IFeature> feature = imported()) feature->SetBody(body, &result);
        VARIANT_BOOL done = VARIANT_FALSE;
        document->ForceRebuild(0, &done);
        document->GraphicsRedraw();
    }
    return 1;
}

int KVAPP::TestPatternManager() {
    // A developer aid: the values entered are not read back.
    CPatternDlg dialog(nullptr, nullptr);
    dialog.DoModal();
    return 1;
}

// ---- body and face commands ----------------------------------------------------------------------

int KVAPP::CreateBodyFromFaces() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    if (!document) return 0;
    // The outcome of this call is not passed on; the 1 below says that there was an active
    // document.
    CreateBodyFromSelectedFaces(document);
    return 1;
}

// Builds a body from the selected faces and adds it to the part as a feature. The selection must
// consist of faces alone. On success the caller receives a reference in body and must release it;
// on failure body is left untouched.
int KVAPP::CreateBodyFromFacesLow(IBody*& body) {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<ISelectionMgr> selection;
    LONG n = 0;
    if (!document || document->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&n) != S_OK || n <= 0)
        return 0;
    std::vector<CComPtr<IFace>> faces;
    // Selection indices start at 1. The types are checked for the whole selection before any
    // object is fetched, so a mixed selection is refused early.
    for (LONG i = 1; i <= n; ++i) {
        LONG type = 0;
        if (selection->GetSelectedObjectType(i, &type) != S_OK || type != hostapi::kSelectFace) return 0;
    }
    for (LONG i = 1; i <= n; ++i) {
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) return 0;
        CComQIPtr<IFace> face(object);
        if (!face) return 0;
        faces.push_back(face);
    }
    // These are borrowed pointers; the smart pointers in faces keep the objects alive while the
    // array is built and used.
    std::vector<IDispatch*> pointers;
    for (auto& face : faces) pointers.push_back(face.p);
    // The host takes the faces as a typed array of dispatch pointers.
    VARIANT packed = MakeTypedDispatchArrayVariant(pointers.data(), n);
    // The new body is created through the body that owns the first selected face.
    CComPtr<IBody2> owner;
    if (faces.front()->GetBody(&owner) != S_OK || !owner) {
        // A plain VARIANT has no destructor, so the array must be freed by hand on this path as
        // well as after the call below.
        DestroyVariantArray(packed);
        return 0;
    }
    CComPtr<IBody2> made;
    const HRESULT status = owner->CreateBodyFromFaces(n, packed, &made);
    // Freed before the status is tested, so one call covers both success and failure.
    DestroyVariantArray(packed);
    if (status != S_OK || !made) return 0;
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    CComPtr<IFeature> feature;
    if (part->CreateFeatureFromBody2(made, 0, &feature) != S_OK) return 0;
    // Given out only after the feature exists. Detach passes the reference on, so made does not
    // release it when it goes out of scope.
    body = made.Detach();
    return 1;
}

// Writes the ends, the middle and ten evenly spaced samples of an edge to an open file that the
// caller keeps. It returns 0 as soon as an evaluation fails, and lines already written stay in the
// file.
int KVAPP::AnalyseEdge(IEdge* edge, FILE* file) {
    if (edge == nullptr || file == nullptr) return 0;
    CComPtr<ICurve> curve;
    if (edge->GetCurve(&curve) != S_OK || !curve) return 0;
    double t0 = 0.0;
    double t1 = 0.0;
    if (edge->GetParameterRange(&t0, &t1) != S_OK) return 0;
    double start[3] = {};
    double end[3] = {};
    double tangent[3] = {};
    // Evaluate also delivers a tangent, which is not printed here; the one array is reused for all
    // the calls.
    if (edge->Evaluate(t0, start, tangent) != S_OK || edge->Evaluate(t1, end, tangent) != S_OK) return 0;
    std::fprintf(file, "Start parameter = %lf\n", t0);
    std::fprintf(file, "End parameter = %lf\n", t1);
    std::fprintf(file, "Start position = %lf, %lf, %lf\n", start[0], start[1], start[2]);
    std::fprintf(file, "End position = %lf, %lf, %lf\n", end[0], end[1], end[2]);
    const double middle = 0.5 * (t0 + t1);
    double point[3] = {};
    if (edge->Evaluate(middle, point, tangent) != S_OK) return 0;
    std::fprintf(file, "Mid parameter = %lf\n", middle);
    std::fprintf(file, "Mid position = %lf, %lf, %lf\n", point[0], point[1], point[2]);
    // Ten samples span nine intervals, so both ends are included: a range of 0 to 9 gives a step
    // of 1 and samples at 0, 1, up to 9. The parameter is accumulated, so the last sample matches
    // the end apart from rounding.
    const double step = (t1 - t0) / 9.0;
    double t = t0;
    for (int i = 0; i < 10; ++i, t += step) {
        if (edge->Evaluate(t, point, tangent) != S_OK) return 0;
        std::fprintf(file, "ptIndex = %d, ptParam = %lf, x = %lf, y = %lf, z = %lf\n", i, t, point[0], point[1],
                     point[2]);
    }
    return 1;
}

// Walks the body by face, loop and coedge and writes each coedge's edge through AnalyseEdge. An
// edge shared by two faces is therefore written once for each of its coedges.
int KVAPP::AnalyseBody(IBody* body, const char* path) {
    if (body == nullptr || path == nullptr) return 0;
    // What was written is kept when the walk fails; the file replaces the one at the path
    // only once it is closed.
    DiagnosticDumpFile dump{std::string(path)};
    std::FILE* file = dump.File();
    if (file == nullptr) return 0;
    // Used for failures once the file is open: it commits what has been written and still reports
    // 0.
    const auto fail = [&] {
        dump.Commit();
        return 0;
    };
    LONG count = 0;
    if (body->GetFaceCount(&count) != S_OK || count <= 0) return fail();
    std::fprintf(file, "Number of faces = %ld\n", static_cast<long>(count));
    CComPtr<IFace2> face;
    if (body->GetFirstFace(&face) != S_OK || !face) return fail();
    // The count drives the loop while the face pointer follows the host's chain. A chain shorter
    // than the count is caught at the top of the next pass; after the last face an empty pointer
    // is expected and not tested.
    for (LONG f = 1; f <= count; ++f) {
        if (!face) return fail();
        LONG loops = 0;
        LONG edges = 0;
        CComPtr<ILoop2> loop;
        if (face->GetLoopCount(&loops) != S_OK || face->GetEdgeCount(&edges) != S_OK ||
            face->GetFirstLoop(&loop) != S_OK || !loop)
            return fail();
        std::fprintf(file, "FACE # %ld\n\n", static_cast<long>(f));
        std::fprintf(file, "Number of loops in the face are %ld\n", static_cast<long>(loops));
        std::fprintf(file, "Number of edges in the face are %ld\n", static_cast<long>(edges));
        for (LONG l = 1; l <= loops; ++l) {
            if (!loop) return fail();
            std::fprintf(file, "     LOOP # %ld\n\n", static_cast<long>(l));
            CComPtr<ICoEdge> first;
            if (loop->GetFirstCoEdge(&first) != S_OK || !first) return fail();
            CComPtr<ICoEdge> coedge = first;
            // Coedges form a ring, so there is no count to run to: the loop ends when GetNext
            // returns the very pointer it started from. A loop with a single coedge, such as a
            // full circle, ends after one entry.
            for (long c = 1;; ++c) {
                std::fprintf(file, "          COEDGE # %ld\n\n", c);
                CComPtr<IEdge> edge;
                if (coedge->GetEdge(&edge) != S_OK || !edge || AnalyseEdge(edge, file) == 0) return fail();
                CComPtr<ICoEdge> next;
                if (coedge->GetNext(&next) != S_OK || !next) return fail();
                if (next.p == first.p) break;
                coedge = next;
            }
            CComPtr<ILoop2> nextLoop;
            loop->GetNext(&nextLoop);
            loop = nextLoop;
        }
        CComPtr<IFace2> next;
        face->GetNextFace(&next);
        face = next;
    }
    return dump.Commit();
}

namespace {

/// The delete-faces commands: the selected faces marked, the body copied, the marked faces of
/// the copy deleted, and the copy and its difference from the part dumped as the dialog asks.
int DeleteSelectedFaces(KVAPP& app, bool asBlends, bool& attributeDefined) {
    // The dialog comes first, so cancelling returns before any face is marked or body copied. The
    // braces limit the resource switch to the dialog.
    CSetDelfacesOptions options(nullptr);
    {
        CTestResourceSwitch resources;
        if (options.DoModal() != IDOK) return 0;
    }
    CComPtr<IModelDoc> document = ActiveDocument(app);
    long count = 0;
    IFace** selected = nullptr;
    if (GetSelectedHostFaces(document, count, selected) == 0) {
        delete[] selected;
        return 0;
    }
    // The array and the references in it belong to this function. Resetting the pointer and the
    // count makes a second call do nothing.
    const auto releaseSelected = [&] {
        for (long i = 0; i < count; ++i)
            if (selected[i] != nullptr) selected[i]->Release();
        delete[] selected;
        selected = nullptr;
        count = 0;
    };
    CComPtr<IBody2> body = PartBody(document);
    if (!body) {
        releaseSelected();
        return 0;
    }
    // Measured on the untouched part, to decide later in which direction the difference is taken.
    const double before = MOD_BODY(body.p).volume();
    // The attribute type is defined once per flag, before the first mark is set. The flag is
    // passed by reference and belongs to the calling command, so it stays set for later runs.
    if (!attributeDefined) {
        DefineDelFacesAttribType(MOD_FACE(selected[0]).entity());
        attributeDefined = true;
    }
    // The copy has face objects of its own, so the selected faces could not be found in it by
    // pointer. The marks must be set before the body is copied, as they are what identifies the
    // faces in the copy.
    for (long i = 0; i < count; ++i) SetDelFacesMark(MOD_FACE(selected[i]));
    MOD_BODY working = MOD_BODY(body.p).copy();
    releaseSelected();
    // Must follow the copy: clearing earlier would leave no marks to find, while not clearing
    // would leave them on the user's part.
    ClearDelFacesMarks(MOD_BODY(body.p));
    MODENT_LIST faces;
    working.all_faces(faces);
    std::vector<IFace2*> marked;
    for (int i = 0; i < faces.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(faces[i])) == 1) marked.push_back(MOD_FACE(faces[i]).data());
    // The pointers have been collected by now, so the marks are taken off the copy before its
    // faces are deleted and it is dumped.
    ClearDelFacesMarks(working);
    if (working.isNULL()) return 0;
    SHORT done = 0;
    // Blend deletion passes 0 in place of the dialog's delete option and ignores the local check
    // setting. The other two branches make the same call and differ in whether a failure is
    // announced.
    if (asBlends) {
        working.data()->DeleteFaces(static_cast<LONG>(marked.size()), marked.data(), 0, &done);
    } else if (options.m_bLocalCheck != 0) {
        working.data()->DeleteFaces(static_cast<LONG>(marked.size()), marked.data(), options.m_nDeleteOption, &done);
        if (done == 0) Say(L"The Local Check Failed");
    } else {
        working.data()->DeleteFaces(static_cast<LONG>(marked.size()), marked.data(), options.m_nDeleteOption, &done);
    }
    // An invalid result skips both dumps, but the function still returns 1.
    const bool valid = working.check() != 0;
    if (valid && options.m_bResultDump == 1) DebugDumpSolid(working.copy(), 1);
    if (valid && options.m_bDifferenceDump == 1) {
        const double after = working.volume();
        // The larger body is the one subtracted from, so the changed material remains. With 10
        // before and 8 after it is part minus result; with 8 before and 10 after, or equal
        // volumes, result minus part. Copies are used so that the subtraction does not work on the
        // part's body or the result itself.
        MOD_BODY difference = before > after ? MOD_BODY(body.p).copy() : working.copy();
        const MOD_BODY tool = before > after ? working.copy() : MOD_BODY(body.p).copy();
        if (difference.subtract(tool) == 0) return 0;
        DebugDumpSolid(difference.copy(), 1);
    }
    return 1;
}

// Each command keeps its own flag, so running one does not make the other skip its attribute
// definition.
bool g_bDeleteFacesAttributeDefined = false;
bool g_bDeleteBlendsAttributeDefined = false;

}  // namespace

int KVAPP::DeleteFacesNHeal() { return DeleteSelectedFaces(*this, false, g_bDeleteFacesAttributeDefined); }

int KVAPP::TestDeleteBlendsAPI() { return DeleteSelectedFaces(*this, true, g_bDeleteBlendsAttributeDefined); }

int KVAPP::DumpMassProperties() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComPtr<IBody2> body = PartBody(document);
    // Filled in the order in which it is printed: centre of mass in 0 to 2, then volume, area and
    // mass, the three moments in 6 to 8, and the products XY, ZX and YZ in 9 to 11.
    double v[12] = {};
    if (!body || body->GetMassProperties(1.0, v) != S_OK) return 0;
    // Opened after the properties have been read, so a part without a body or properties starts no
    // dump.
    DiagnosticDumpFile dump(L"massprop.txt");
    std::FILE* file = dump.File();
    if (file == nullptr) return 0;
    std::fputs("Mass Property Data \n\n", file);
    std::fprintf(file, "Center of MassX = %lf\n", v[0]);
    std::fprintf(file, "Center of MassY = %lf\n", v[1]);
    std::fprintf(file, "Center of MassZ = %lf\n\n", v[2]);
    std::fprintf(file, "Volume          = %lf\n", v[3]);
    std::fprintf(file, "Area            = %lf\n", v[4]);
    std::fprintf(file, "Mass            = %lf\n\n", v[5]);
    std::fprintf(file, "MomXX           = %lf\n", v[6]);
    std::fprintf(file, "MomYY           = %lf\n", v[7]);
    std::fprintf(file, "MomZZ           = %lf\n\n", v[8]);
    std::fprintf(file, "MomXY           = %lf\n", v[9]);
    std::fprintf(file, "MomZX           = %lf\n", v[10]);
    std::fprintf(file, "MomYZ           = %lf\n", v[11]);
    return dump.Commit();
}

int KVAPP::BuildSheetBody() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    // A bicubic patch of 4 x 4 control points in the plane z = 0.01, trimmed by the four sides
    // of its unit parameter square.
    static const LONG kDescription[7] = {4, 4, 4, 4, 0, 0, 3};
    // A cubic with 4 control points needs 4 + 4 = 8 knots. Four equal knots at each end clamp the
    // patch to its corner points, leaving a single span. The same array is passed for both
    // directions.
    static const double kKnots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    // The control points are evenly spaced, about 0.0725 apart in x and 0.0481 in y, so the cubic
    // patch is in fact a flat rectangle. x falls as u grows, while y rises with v.
    static const double kX[4] = {0.105032432, 0.032535299, -0.039961835, -0.112458968};
    static const double kY[4] = {-0.053311916, -0.005216257, 0.042879402, 0.090975061};
    double controls[48] = {};
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u) {
            // u runs fastest, with three coordinates per point: v = 1 and u = 2 start at 3 * (4 +
            // 2) = 18. The last point starts at 45 and fills the 48 values exactly.
            double* point = controls + 3 * (4 * v + u);
            point[0] = kX[u];
            point[1] = kY[v];
            point[2] = 0.01;
        }
    // Four trimming curves, one entry each in these arrays. Order 2 with 2 points is a straight
    // segment and needs 2 + 2 = 4 knots.
    static const LONG kOrders[4] = {2, 2, 2, 2};
    static const LONG kPointCounts[4] = {2, 2, 2, 2};
    static const LONG kFlags[4] = {0, 0, 0, 0};
    static const LONG kKnotCounts[4] = {4, 4, 4, 4};
    static const LONG kDimensions[4] = {2, 2, 2, 2};
    static const double kTrimKnots[16] = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    // Pairs of u and v, two points per curve: (0,0) to (1,0), on to (1,1), on to (0,1) and back to
    // (0,0). Each curve must start where the one before it ends, so that the loop closes.
    static const double kTrimPoints[16] = {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0};
    CComQIPtr<IBodyBuilder> body(part);
    if (!body) return 1;
    LONG surface = 0;
    // The calls build on one another: the surface value returned here is needed for the trimming
    // loop, the sheet is made from the trimmed surface, and the feature is created last.
    body->CreateBSplineSurface(kDescription, kKnots, kKnots, controls, &surface);
    body->AddTrimmingLoop(surface, 4, kOrders, kPointCounts, kFlags, kKnotCounts, kDimensions, kTrimKnots,
                          kTrimPoints);
    SHORT trimmed = 0;
    body->CreateTrimmedSheet(&trimmed);
    SHORT finished = 0;
    body->CreateBodyFeature(&finished);
    return 1;
}

// Checks that a surface can be read as a B-spline, then evaluates position and normal at the
// middle of its parameter range. Either output pointer may be null; both are left untouched when 0
// is returned.
int ProbeBSplineSurface(ISurface* surface, IFace2* face, FRPosition* point, FRUnitVector* normal) {
    if (surface == nullptr) return 0;
    const MOD_SURFACE wrapped(surface, face);
    int* header = nullptr;
    double* uKnots = nullptr;
    double* vKnots = nullptr;
    double* controls = nullptr;
    const int read = wrapped.get_bspline_params(header, uKnots, vKnots, controls);
    // The arrays are allocated by the read and owned here. They are freed before its result is
    // tested, so a failed read leaks nothing; a pointer that stayed null is harmless to delete.
    delete[] header;
    delete[] uKnots;
    delete[] vKnots;
    delete[] controls;
    FRParBox range;
    if (read == 0 || wrapped.getUVRange(range) == 0) return 0;
    const FRParPosition middle = range.mid();
    FRPosition at;
    FRUnitVector direction;
    wrapped.getPositionNNormal(middle, at, direction);
    if (point != nullptr) *point = at;
    if (normal != nullptr) *normal = direction;
    return 1;
}

// Colours the selected faces red and rebuilds the model. The selection must consist of faces
// alone; types and objects are all checked before the first colour is set, so an unsuitable
// selection changes nothing.
int KVAPP::ChangeFaceColor() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComQIPtr<IPartDoc> part(document);
    // Read as a precondition: a part that does not deliver its material values is refused, but the
    // values are not used further.
    double partValues[9] = {};
    if (!part || part->GetMaterialPropertyValues(partValues) != S_OK) return 0;
    CComPtr<ISelectionMgr> selection;
    LONG n = 0;
    if (document->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&n) != S_OK || n <= 0)
        return 0;
    for (LONG i = 1; i <= n; ++i) {
        LONG type = 0;
        if (selection->GetSelectedObjectType(i, &type) != S_OK || type != hostapi::kSelectFace) return 0;
    }
    std::vector<CComPtr<IFace>> faces;
    for (LONG i = 1; i <= n; ++i) {
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) return 0;
        CComQIPtr<IFace> face(object);
        if (!face) return 0;
        faces.push_back(face);
    }
    for (auto& face : faces)
        if (SetEntityColor(part, face, 1.0, 0.0, 0.0) == 0) return 0;
    CComQIPtr<IModelDoc2> model(document);
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    if (model) model->EditRebuild(&rebuilt);
    return 1;
}

// Gathers the selected faces into a list and shows a fixed message. It returns 0 on all paths, so
// the result cannot be used to tell success from failure.
int KVAPP::TestBreakSolid() {
    CComPtr<IModelDoc> document = ActiveDocument(*this);
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    long count = 0;
    IFace** faces = nullptr;
    GetSelectedHostFaces(document, count, faces);
    MODENT_LIST list;
    for (long i = 0; i < count; ++i) {
        list.add(faces[i]);
        // Gives back the reference that came with the array; the array itself is freed after the
        // loop.
        faces[i]->Release();
    }
    delete[] faces;
    Say(L"The selected faces are suitable for Multiprofile nested Extrusion Features.\n");
    return 0;
}
