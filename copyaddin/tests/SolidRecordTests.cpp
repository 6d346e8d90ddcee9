// The solid records: each kind captured from a feature made in a source part and created again
// through the add-in in a second part that holds what the feature stands on; both parts must
// then hold the same solid. Then the faults a copy must not make: a feature made on fewer
// entities than it had, a failure reported as success, a target left with half a feature.
#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SAxis.h"
#include "copyaddin/frame/SPlane.h"
#include "copyaddin/frame/SSelMgr.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/SChamfer.h"
#include "copyaddin/records/SEdgeFlange.h"
#include "copyaddin/records/SExtrude.h"
#include "copyaddin/records/SHemFlange.h"
#include "copyaddin/records/SMiterFlange.h"
#include "copyaddin/records/SDeleteFace.h"
#include "copyaddin/records/SDraft.h"
#include "copyaddin/records/SImported.h"
#include "copyaddin/records/SLoft.h"
#include "copyaddin/records/SSheetMetal.h"
#include "copyaddin/records/SShell.h"
#include "copyaddin/records/SMoveFace.h"
#include "copyaddin/records/SSketchedBend.h"
#include "copyaddin/records/SSurfaceOffset.h"
#include "copyaddin/records/SThicken.h"
#include "copyaddin/records/SVRFillet.h"
#include "copyaddin/records/SFillet.h"
#include "copyaddin/records/SRevolve.h"
#include "copyaddin/records/SRib.h"
#include "copyaddin/tests/TraxelTestSupport.h"
#include "platform/host/IFace2.h"
#include "platform/host/ICustomBendAllowance.h"
#include "platform/host/IEdgeFlangeFeatureData.h"
#include "platform/host/IHemFeatureData.h"
#include "platform/host/IMiterFlangeFeatureData.h"
#include "platform/host/IMoveFaceFeatureData.h"
#include "platform/host/ISketchedBendFeatureData.h"
#include "platform/host/IRefAxis.h"
#include "platform/host/IRefAxisFeatureData.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/IRefPlaneFeatureData.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketchPoint.h"
#include "platform/kernel/Primitives.h"
#include "platform/host/ISheetMetalFeatureData.h"
#include "tests/support/Fixtures.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

using namespace traxeltest;

namespace {

// The plate's sizes are also written out as literals in many picks below: the hole's wall is
// picked at x 0.04, which is 0.05 - kHoleRadius, the right end at x 0.1 and the far corner at
// (0.1, 0.06, kTop). A change to one of these constants has to be carried into those points, or
// the picks miss the entity they mean.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kHoleRadius = 0.01;
// The plate stands on z = 0, so the height of its top face is its thickness. Sketches and picks on
// the top use this name; a plate made with another thickness has its top elsewhere, which the
// tests with a missing entity rely on.
constexpr double kTop = kThickness;

// A null feature is accepted and skips the call, leaving the string of an untouched BSTR. A lookup
// that found nothing then shows up as a wrong name in the caller's comparison instead of a crash.
std::wstring NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature != nullptr) feature->GetName(&name);
    return name.ToWString();
}
std::wstring TypeOf(IFeature* feature) {
    CComBSTR name;
    if (feature != nullptr) feature->GetTypeName(&name);
    return name.ToWString();
}

/// The volume of the part's bodies together, how many there are and whether each is valid.
struct Solid {
    // Sum over the bodies, in cubic model units. Boolean features are compared by this one number
    // first, and by position afterwards where the test needs it.
    double volume = 0.0;
    long bodies = 0;
    // Starts true and can only turn false, so a part without bodies reports true as well. Callers
    // compare the number of bodies or the volume beside it.
    bool valid = true;
};

// Reads the bodies through the part interface and adds them up. A document that is no part, or
// whose body list cannot be read, gives volume 0 and no bodies rather than an error, so a failed
// read fails the caller's comparison of volumes.
Solid SolidOf(IModelDoc* document) {
    Solid solid;
    CComQIPtr<IPartDoc> part(document);
    CComVariant bodies;
    if (!part || part->GetBodies(&bodies) != S_OK) return solid;
    for (const auto& body : traxel::DispatchArray<IBody2>(bodies)) {
        if (!body) continue;
        double values[12] = {};
        // Element 3 of the mass properties is the volume; elements 0 to 2 are the centre of mass,
        // which later tests compare to tell where a body lies. The array has to hold twelve
        // doubles.
        if (body->GetMassProperties(1.0, values) == S_OK) solid.volume += values[3];
        // The count starts at 1 so that a check which reports success without writing its result
        // still counts as a fault. Once one body has failed, the short circuit skips the check for
        // the bodies after it.
        LONG faults = 1;
        solid.valid = solid.valid && body->Check(&faults) == S_OK && faults == 0;
        ++solid.bodies;
    }
    return solid;
}

// Fixture with which a test builds a feature in a source part, held in doc, and sends it through
// the add-in into a second part. The drawing, selecting and creating helpers act on doc, so it
// must be set before they are used; the parts opened by Plate and SheetMetalPart are only
// returned. Many helpers assert in functions that return void: such an assertion leaves the helper
// alone, and the caller has to look at HasFatalFailure before it goes on.
class SolidRecordTest : public TraxelTest {
public:
    /// A plate 0.1 by 0.06 by 0.01 from the origin up, a hole of radius 0.01 through (0.05, 0.03).
    CComPtr<IModelDoc> Plate(const std::wstring& title, double length = kLength, double thickness = kThickness,
                             double hole = kHoleRadius) {
        auto opened =
            host.OpenPartFromShape(testsupport::plateWithThroughHole(length, kWidth, thickness, hole), title);
        // A failed open is recorded here but does not stop the test, since the function returns a
        // value. The null pointer that follows is what the callers assert on before using the
        // part.
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().message);
        return opened ? *opened : nullptr;
    }

    // The part under construction, by convention the source of the copy. It may be set to another
    // part in the middle of a test, as the hem test does, and the helpers then work on that one.
    CComPtr<IModelDoc> doc;

    // The host's own words for why the last creation in doc failed, looked up by the document's
    // title. It is streamed into assertions, where it is evaluated only after the call has failed.
    std::string Failure() { return host.LastCreationFailure(TitleOf(doc)); }
    CComPtr<IFeatureManager> Manager() {
        CComPtr<IFeatureManager> manager;
        doc->GetFeatureManager(&manager);
        return manager;
    }
    // Name of the last feature in doc's history. It must be read before anything else is added: a
    // sweep's profile, for instance, is named right after its sketch is closed, because after the
    // path is drawn the same call would give the path.
    std::wstring Newest() {
        CComPtr<IFeature> last;
        doc->GetFeatureFromEnd(0, &last);
        return NameOf(last);
    }
    /// A model point in the open sketch's coordinates.
    Point Local(const Point& p) {
        // The transform holds a 3 by 3 rotation in elements 0 to 8, a translation in 9 to 11 and a
        // scale in 12, and the point is multiplied from the left as a row. For a sketch with the
        // model's axes and its origin at (0, 0, 0.01), t[11] is -0.01 and the model point (0.02,
        // 0.03, 0.01) becomes (0.02, 0.03, 0). With no sketch open t stays zero and every point
        // falls on the origin, so a sketch must be open.
        CComPtr<ISketch> sketch;
        doc->GetActiveSketch(&sketch);
        double t[13] = {};
        if (sketch) sketch->GetTransform(t);
        Point out{};
        for (int j = 0; j < 3; ++j) out[j] = (p[0] * t[j] + p[1] * t[3 + j] + p[2] * t[6 + j]) * t[12] + t[9 + j];
        return out;
    }
    // Ends are given in model coordinates and turned into the open sketch's own, so a profile can
    // be written down where it lies in the part, whatever axes the host gave the sketch plane.
    // Lines of a 3-D sketch are drawn by calling the host directly, with the model point
    // unconverted.
    void Line(const Point& a, const Point& b) {
        const Point s = Local(a), e = Local(b);
        CComPtr<ISketchSegment> segment;
        EXPECT_EQ(doc->CreateSketchLine(s[0], s[1], s[2], e[0], e[1], e[2], &segment), S_OK);
    }
    // Same conversion as for a line. The centre line is the axis a revolved boss or cut turns its
    // profile about, so it is drawn in the same open sketch as the profile.
    void CentreLine(const Point& a, const Point& b) {
        const Point s = Local(a), e = Local(b);
        EXPECT_EQ(doc->CreateSketchCentreLine(s[0], s[1], s[2], e[0], e[1], e[2]), S_OK);
    }
    // Each side starts where the one before it ended and the last returns to the first corner,
    // which closes the loop. The z is the model height of the sketch plane; the rectangle is meant
    // for sketches on planes of constant z.
    void Rectangle(double x0, double y0, double x1, double y1, double z) {
        Line({x0, y0, z}, {x1, y0, z});
        Line({x1, y0, z}, {x1, y1, z});
        Line({x1, y1, z}, {x0, y1, z});
        Line({x0, y1, z}, {x0, y0, z});
    }
    /// Selects the face a ray from just outside p along -n meets.
    bool SelectFace(const Point& p, const Point& n, LONG mark, bool append = true) {
        // The ray starts 0.001 off the surface on the side n points to and runs back against n.
        // For the top at (0.02, 0.02, 0.01) it starts at z 0.011 and runs down. For the hole's
        // wall at (0.04, 0.03, 0.005) with n = (1, 0, 0) it starts at x 0.041, inside the hole,
        // and meets the wall at 0.04. n must point out of the material, or the ray starts inside
        // the plate.
        VARIANT_BOOL selected = VARIANT_FALSE;
        doc->SelectByRay(p[0] + 1e-3 * n[0], p[1] + 1e-3 * n[1], p[2] + 1e-3 * n[2], -n[0], -n[1], -n[2], 0.0,
                         hostapi::kSelectFace, append ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    bool SelectAt(const wchar_t* type, const Point& p, LONG mark = 0) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // Selection by place: the name is left empty and the type and point decide. It adds to
        // what is already selected, so a caller that needs a clean selection has to clear it or
        // start with one of the helpers that can replace it.
        doc->SelectByID(CComBSTR(L""), CComBSTR(type), p[0], p[1], p[2], VARIANT_TRUE, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    bool SelectNamed(const std::wstring& name, const wchar_t* type, LONG mark, bool append = true) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // Selection by name, with the point left at zero. With append false the earlier selection
        // is replaced, which the callers use for the first item of a set; the mark tells the
        // following command what part the object plays in it.
        doc->SelectByID(CComBSTR(name.c_str()), CComBSTR(type), 0, 0, 0, append ? VARIANT_TRUE : VARIANT_FALSE, mark,
                        &selected);
        return selected != VARIANT_FALSE;
    }
    /// A plane parallel to the named one at the distance; its name.
    std::wstring OffsetPlane(const wchar_t* base, double distance) {
        // The old selection is dropped first, so the plane is built on the named base alone.
        // Callers open a sketch right after this call without selecting anything, so they count on
        // the new plane being what the host sketches on. An empty name means the plane was not
        // made.
        doc->ClearSelection(hostapi::kClearWholeSelection);
        if (!SelectNamed(base, L"PLANE", 0, false)) return {};
        CComPtr<IFeature> plane;
        if (doc->CreatePlaneAtOffset(distance, 0, &plane) != S_OK || !plane) return {};
        return NameOf(plane);
    }
    /// A square sketch on the plate's top from (x0, y0) with side a.
    void SquareOnTop(double x0, double y0, double a) {
        doc->ClearSelection(hostapi::kClearWholeSelection);
        // The pick near the corner at (0.005, 0.005) lies on the top clear of the hole and of the
        // squares drawn in this file. InsertSketch is a toggle: the first call opens a sketch on
        // the selected face, the second closes it, and the rectangle must be drawn between the
        // two.
        ASSERT_TRUE(SelectFace({0.005, 0.005, kTop}, {0, 0, 1}, 0, false));
        ASSERT_EQ(doc->InsertSketch(), S_OK);
        Rectangle(x0, y0, x0 + a, y0 + a, kTop);
        ASSERT_EQ(doc->InsertSketch(), S_OK);
    }
    HRESULT Boss(LONG end, double depth, LONG start = hostapi::kStartFromSketchPlane, double offset = 0.0,
                 SHORT oneDirection = 1, LONG end2 = 0, double depth2 = 0.0, double draft = 0.0) {
        // The defaults give a boss in one direction from the sketch plane. The draft switch is
        // derived from the angle, so an angle of 0 means no draft at all. The three ones before
        // the start condition let the boss unite with the bodies it meets; the tests about scopes
        // call the host directly to change them.
        CComPtr<IFeature> made;
        return Manager()->CreateBossExtrusionFromStart(oneDirection, 0, 0, end, end2, depth, depth2, draft != 0.0, 0, 0,
                                                       0, draft, 0.0, 0, 0, 0, 0, 1, 1, 1, start, offset, 0, &made);
    }
    HRESULT Cut(LONG end, double depth, SHORT flip = 0, LONG start = hostapi::kStartFromSketchPlane,
                double offset = 0.0) {
        // Counterpart of Boss for cuts, in one direction. The start condition and its offset come
        // last in the host's list, so a cut can begin away from its sketch plane without another
        // helper.
        CComPtr<IFeature> made;
        return Manager()->CreateCutExtrusionFromStart(1, flip, 0, end, 0, depth, 0.0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, 0, 0, 0,
                                                      1, 1, 0, 0, 0, start, offset, 0, &made);
    }

    /// A box body of the modeller between the two corners.
    CComPtr<IBody2> Box(const Point& a, const Point& b) {
        // The modeller's body belongs to no document yet. It becomes part of doc when Surface
        // turns it into a feature.
        CComPtr<IModeler> modeler;
        host.Application()->GetModeler(&modeler);
        CComPtr<IBody2> box;
        EXPECT_EQ(modeler->CreateBox(a[0], a[1], a[2], b[0], b[1], b[2], &box), S_OK);
        return box;
    }
    /// The body as a surface feature of the part, selected.
    void Surface(IBody2* body) {
        CComPtr<IFeature> surface;
        // The body goes in as a surface feature, and that feature is then selected in place of
        // whatever was selected, so the thicken that follows works on it alone. Callers check for
        // a fatal failure before they thicken.
        ASSERT_EQ(CComQIPtr<IPartDoc>(doc.p)->CreateFeatureFromBody2(body, 1, &surface), S_OK) << Failure();
        ASSERT_TRUE(SelectNamed(NameOf(surface), L"REFSURFACE", 0, false));
    }
    /// A circle of radius r about the point on the top face, and a 3-D line from there down
    /// through the plate: the profile and the path of a sweep, selected for it.
    void SweepDownThroughThePlate(const Point& top, double r) {
        // Makes both sketches, naming each while it is the newest feature, then selects the path
        // with mark 4 and the profile with mark 1. Those marks tell the sweep which sketch is
        // which, so the order of drawing does not matter to it.
        doc->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectFace({top[0], top[1], kTop}, {0, 0, 1}, 0, false));
        ASSERT_EQ(doc->InsertSketch(), S_OK);
        // The circle is given by its centre and a point on its rim, r along x from the centre.
        // Both are model points and need the conversion while this planar sketch is still open.
        const Point c = Local(top), p = Local({top[0] + r, top[1], top[2]});
        CComPtr<ISketchSegment> circle;
        ASSERT_EQ(doc->CreateSketchCircle(c[0], c[1], c[2], p[0], p[1], p[2], &circle), S_OK);
        ASSERT_EQ(doc->InsertSketch(), S_OK);
        const std::wstring profile = Newest();
        ASSERT_EQ(doc->Insert3DSketch(), S_OK);
        CComPtr<ISketchSegment> line;
        // The path runs from the top at 0.01 down to z -0.01, past the plate's bottom at 0, so the
        // swept cut goes right through and leaves no skin at the lower face. A 3-D sketch takes
        // model coordinates, hence no conversion.
        ASSERT_EQ(doc->CreateSketchLine(top[0], top[1], top[2], top[0], top[1], -kThickness, &line), S_OK);
        ASSERT_EQ(doc->Insert3DSketch(), S_OK);
        const std::wstring path = Newest();
        doc->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(path, L"SKETCH", 4, false));
        ASSERT_TRUE(SelectNamed(profile, L"SKETCH", 1));
    }

    /// A part of the shape made sheet metal on the face the ray from `from` along `along` meets
    /// first.
    CComPtr<IModelDoc> SheetMetalPart(const kernel::Shape& shape, const std::wstring& title, const Point& from,
                                      const Point& along) {
        // Opens the shape and converts it with the first face the ray meets as the fixed one. The
        // ray has to start outside the solid. Source and target are made with the same shape and
        // ray, so a sheet-metal feature finds the same edges in both.
        auto opened = host.OpenPartFromShape(shape, title);
        EXPECT_TRUE(opened);
        if (!opened) return nullptr;
        CComPtr<IModelDoc> part = *opened;
        VARIANT_BOOL selected = VARIANT_FALSE;
        part->SelectByRay(from[0], from[1], from[2], along[0], along[1], along[2], 0.0, hostapi::kSelectFace,
                          VARIANT_FALSE, 0, &selected);
        EXPECT_NE(selected, VARIANT_FALSE);
        SHORT converted = 0;
        // The out value, not the call's result, tells whether the part became sheet metal.
        // Failures here are recorded without stopping, and the part is returned either way.
        CComQIPtr<IPartDoc>(part.p)->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted);
        EXPECT_EQ(converted, 1);
        return part;
    }

    /// Copies the named feature of the source through the add-in's copy command and pastes it
    /// into the target through its paste command.
    void CopyInto(IModelDoc* source, const std::wstring& feature, const std::wstring& target) {
        // The copy command reads the active document, so the source is made active first, and the
        // target before the paste. The selection is made in between, in the source. This is the
        // full way a user's copy takes, unlike the tests that capture and create a record
        // directly.
        ASSERT_TRUE(host.ActivateDocument(TitleOf(source)));
        SelectFeatures(source, {feature});
        Copy();
        ASSERT_EQ(Clipboard().GetErrorState(), 0) << Narrow(Clipboard().GetLastCaptureFailure());
        ASSERT_EQ(Clipboard().GetRecordCount(), 1);
        ASSERT_TRUE(host.ActivateDocument(target));
        Paste();
        // A record leaves the clipboard once it has been created, so an empty clipboard is the
        // sign of success here; CopyFailsInto looks for the opposite. The add-in's reason and the
        // host's reason are both printed, as either side may have refused.
        ASSERT_EQ(Clipboard().GetRecordCount(), 0)
            << Narrow(Clipboard().GetLastPasteFailure()) << "; " << host.LastCreationFailure(target);
    }

    /// Copies the named feature of the source through the add-in and pastes it into a target
    /// that lacks what it stands on: the record stays on the clipboard, not created, and the
    /// target's history is as it was.
    void CopyFailsInto(const std::wstring& feature, const std::wstring& target) {
        // The history is taken before the paste. Comparing its length afterwards also catches
        // helpers a record makes for itself, such as a sketch, plane or axis, that stay behind
        // when the feature itself cannot be made.
        const auto history = host.FeatureHistory(target);
        ASSERT_TRUE(host.ActivateDocument(TitleOf(doc)));
        SelectFeatures(doc, {feature});
        Copy();
        ASSERT_EQ(Clipboard().GetRecordCount(), 1);
        ASSERT_TRUE(host.ActivateDocument(target));
        Paste();
        // The record that could not be made stays on the clipboard with its created flag at 0. It
        // is left there when this helper returns, so a test that wants to copy again has to deal
        // with it.
        ASSERT_EQ(Clipboard().GetRecordCount(), 1);
        EXPECT_EQ(Clipboard().RecordsInCreationOrder().front()->IsCreated(), 0);
        EXPECT_EQ(host.FeatureHistory(target).size(), history.size()) << Narrow(host.DescribeHistory(target));
    }

    // Cuts each wide character down to a char, which suits the plain names and messages used here.
    // The result goes into failure output and is not compared with anything.
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
};

// Features the tables share.
/// A sketch left open on a plane 0.02 along x: a rectangle standing on the top face beside a
/// centre line upright at (0.02, 0.02), the profile of a ring round it.
void RingProfileRoundACentreLine(SolidRecordTest& t) {
    // The sketch stays open for the caller, whose revolve uses it as it is. The rectangle spans y
    // 0.025 to 0.03 and the axis stands at y 0.02, so the ring has inner radius 0.005, outer
    // radius 0.01 and height 0.005, and its foot lies on the plate's top where the two can unite.
    const std::wstring plane = t.OffsetPlane(L"Right Plane", 0.02);
    ASSERT_FALSE(plane.empty());
    ASSERT_EQ(t.doc->InsertSketch(), S_OK);
    t.CentreLine({0.02, 0.02, kTop}, {0.02, 0.02, 0.03});
    t.Line({0.02, 0.025, kTop}, {0.02, 0.03, kTop});
    t.Line({0.02, 0.03, kTop}, {0.02, 0.03, 0.015});
    t.Line({0.02, 0.03, 0.015}, {0.02, 0.025, 0.015});
    t.Line({0.02, 0.025, 0.015}, {0.02, 0.025, kTop});
}
void UpToAVertexFromBelow(SolidRecordTest& t) {
    // The sketch lies 0.02 below the plate's bottom and the boss runs up to the level of the
    // corner at z 0.01, so it ends flush with the top. What it adds is the part under the plate,
    // 0.02 * 0.01 * 0.02 = 4e-6. On a plate 0.08 long the corner at x 0.1 does not exist.
    const std::wstring plane = t.OffsetPlane(L"Front Plane", -0.02);
    ASSERT_FALSE(plane.empty());
    ASSERT_EQ(t.doc->InsertSketch(), S_OK);
    t.Rectangle(0.01, 0.01, 0.03, 0.02, -0.02);
    ASSERT_EQ(t.doc->InsertSketch(), S_OK);
    ASSERT_TRUE(t.SelectAt(L"VERTEX", {0.1, 0.06, kTop}, 1));
    ASSERT_EQ(t.Boss(hostapi::kEndUpToVertex, 0.0), S_OK) << t.Failure();
}
void DraftOfTheEnds(SolidRecordTest& t) {
    // Mark 1 is the neutral face, about whose plane the drafted faces turn; mark 2 is a face to be
    // drafted. A plate 0.08 long still has the left end but not the right one, so a record content
    // with the faces it finds would draft one end only.
    ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
    ASSERT_TRUE(t.SelectFace({0.0, 0.03, 0.005}, {-1, 0, 0}, 2));
    ASSERT_TRUE(t.SelectFace({0.1, 0.03, 0.005}, {1, 0, 0}, 2));
    CComPtr<IFeature> made;
    ASSERT_EQ(t.Manager()->InsertDraft(0.1, 0, 0, 0, 0, 0, &made), S_OK) << t.Failure();
}
void DeleteTheHole(SolidRecordTest& t) {
    // Any point of the wall will do for the pick; this one faces the ray that starts inside the
    // hole. Deleting the wall and patching gives back the hole's volume, pi * 0.01 * 0.01 * 0.01,
    // about 3.1e-6.
    ASSERT_TRUE(t.SelectFace({0.04, 0.03, 0.005}, {1, 0, 0}, 0, false));
    CComQIPtr<IModelDoc2> document(t.doc);
    CComPtr<IModelDocExtension> extension;
    ASSERT_EQ(document->GetExtension(&extension), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(extension->DeleteFace(hostapi::kDeleteFaceAndPatch, &done), S_OK);
    ASSERT_EQ(done, VARIANT_TRUE) << t.Failure();
}
void ShellOpenAtTheTop(SolidRecordTest& t) {
    // The selected face is the one taken away, leaving walls 0.002 thick open at the top. A plate
    // 0.02 thick has no face at z 0.01, so this shell cannot find its opening there.
    ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false));
    ASSERT_EQ(t.doc->InsertFeatureShell(0.002, 0), S_OK) << t.Failure();
}
void FilletOfTwoTopEdges(SolidRecordTest& t) {
    // The front top edge and the right top edge. A target 0.08 long has the first at this point
    // but not the second, which tells whether a copy would round fewer edges than the source did.
    // The picks add to the selection, so it has to be empty on entry.
    ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.0, kTop}));
    ASSERT_TRUE(t.SelectAt(L"EDGE", {0.1, 0.03, kTop}));
    LONG result = 0;
    ASSERT_EQ(t.doc->FeatureFillet(0.002, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK) << t.Failure();
}
void ChamferAtAVertex(SolidRecordTest& t) {
    ASSERT_TRUE(t.SelectAt(L"VERTEX", {0.1, 0.06, kTop}));
    CComPtr<IFeature> made;
    // Three different setbacks cut a corner of volume 0.002 * 0.003 * 0.004 / 6 = 4e-9, far above
    // the 6e-11 or so by which the kinds test decides that the plate has changed. Setbacks handed
    // to the wrong edges would keep this volume and show only in the comparison of position.
    ASSERT_EQ(t.Manager()->InsertFeatureChamfer(0, hostapi::kChamferVertex, 0.0, 0.0, 0.0, 0.002, 0.003, 0.004, &made),
              S_OK)
        << t.Failure();
}
void SquareCut(SolidRecordTest& t) {
    // The square spans x 0.065 to 0.085, clear of the hole, which ends at 0.06. The cut reaches
    // from z 0.01 down to 0.006, so in a plate 0.005 thick the same cut meets no material at all;
    // the test about allowed failures uses that.
    t.SquareOnTop(0.065, 0.01, 0.02);
    ASSERT_EQ(t.Cut(hostapi::kEndBlind, 0.004), S_OK) << t.Failure();
}

HRESULT MoveFace(SolidRecordTest& t, LONG type, SHORT reverse, double distance, const double* triad = nullptr) {
    CComPtr<IFeature> made;
    // Wrapper for moves without rotation: the angle is 0 and the rotation triad null. The faces to
    // move carry mark 1 and a direction reference, if there is one, mark 2. Without a reference
    // the triad gives the displacement.
    return t.Manager()->InsertMoveFace(type, reverse, 0.0, distance, triad, nullptr, &made);
}
void MoveTheTopUp(SolidRecordTest& t) {
    // Raises the top by 0.003 along its own normal. The record finds the face by a point at z
    // 0.01, which on a plate 0.02 thick lies inside the material.
    ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
    ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceOffset, 0, 0.003), S_OK) << t.Failure();
}

void OffsetOfTheTopAndLeftEnd(SolidRecordTest& t) {
    // Two faces that meet at an edge, so the result is a bent sheet and not two loose ones in one
    // plane. With the flip set the sheet goes inside the plate. On a thicker plate the left end is
    // still there and the top is not.
    ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false));
    ASSERT_TRUE(t.SelectFace({0.0, 0.03, 0.005}, {-1, 0, 0}, 0));
    ASSERT_EQ(t.doc->InsertOffsetSurface(0.002, 1), S_OK) << t.Failure();
}
// The axis is a feature of the source only. The copied record has to make it again in the target
// before it can move the face, and to take it away again if the move fails.
void MoveAlongAnAxisOfItsOwn(SolidRecordTest& t) {
    t.doc->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(t.SelectAt(L"EDGE", {0.1, 0.06, kTop / 2}));
    VARIANT_BOOL inserted = VARIANT_FALSE;
    ASSERT_EQ(t.doc->InsertAxis(&inserted), S_OK);
    ASSERT_NE(inserted, VARIANT_FALSE);
    const std::wstring axis = t.Newest();
    // The axis is named before this pick, which replaces the selection the axis was made from. The
    // face must come first because it clears; the axis is then added beside it with mark 2.
    ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
    ASSERT_TRUE(t.SelectNamed(axis, L"AXIS", 2));
    ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceTranslate, 0, 0.002), S_OK) << t.Failure();
}
void MoveAlongAPlaneOfItsOwn(SolidRecordTest& t) {
    // As with the axis, but the direction is the normal of a plane the target does not have. The
    // plane's height of 0.03 plays no part in the direction; it only keeps the plane distinct from
    // the system plane it is offset from.
    const std::wstring plane = t.OffsetPlane(L"Front Plane", 0.03);
    ASSERT_FALSE(plane.empty());
    ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
    ASSERT_TRUE(t.SelectNamed(plane, L"PLANE", 2));
    ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceTranslate, 0, 0.002), S_OK) << t.Failure();
}

/// The right end turned by five degrees: about the upright edge at its front, an axis the move
/// makes on that edge, the hole's axis, or by the triad.
constexpr double kEndTurn = 0.0872664625997165;
// Wrapper for rotations: angle kEndTurn, no distance and no displacement triad. The axis comes
// from a selected object with mark 4, or, with nothing selected for it, from the six values of the
// triad.
HRESULT TurnTheRightEnd(SolidRecordTest& t, SHORT reverse, const double* triad) {
    CComPtr<IFeature> made;
    return t.Manager()->InsertMoveFace(hostapi::kMoveFaceRotate, reverse, kEndTurn, 0.0, nullptr, triad, &made);
}
// Replaces the selection, so it has to be called before the axis or edge to turn about is added.
bool SelectTheRightEnd(SolidRecordTest& t) { return t.SelectFace({0.1, 0.03, 0.005}, {1, 0, 0}, 1, false); }
void TurnTheRightEndByTheTriad(SolidRecordTest& t) {
    ASSERT_TRUE(SelectTheRightEnd(t));
    // About the upright line at (0.1, 0), then tilted about the line along its foot.
    const double triad[6] = {0.1, 0.0, 0.0, 0.0, kEndTurn / 2, kEndTurn};
    ASSERT_EQ(TurnTheRightEnd(t, 0, triad), S_OK) << t.Failure();
}
void TurnTheRightEndAboutANewAxis(SolidRecordTest& t) {
    t.doc->ClearSelection(hostapi::kClearWholeSelection);
    // The axis is made on the upright edge at the front of the right end. The name is read
    // straight after, since the axis is then the newest feature, and it is picked by that name
    // once the face has been selected.
    ASSERT_TRUE(t.SelectAt(L"EDGE", {0.1, 0.0, kTop / 2}));
    VARIANT_BOOL inserted = VARIANT_FALSE;
    ASSERT_EQ(t.doc->InsertAxis(&inserted), S_OK);
    ASSERT_NE(inserted, VARIANT_FALSE);
    const std::wstring axis = t.Newest();
    ASSERT_TRUE(SelectTheRightEnd(t));
    ASSERT_TRUE(t.SelectNamed(axis, L"AXIS", 4));
    ASSERT_EQ(TurnTheRightEnd(t, 0, nullptr), S_OK) << t.Failure();
}

// One row of the table of feature kinds: how to build the feature on the plate, the number its
// record must report as its type, and how many bodies the part then has. The name becomes part of
// the test's name, so it may hold letters, digits and underscores only and must not occur twice.
struct KindCase {
    const char* name;
    int recordType;
    std::function<void(SolidRecordTest&)> make;
    // One unless the feature stands apart from the plate. With more than one body the test
    // compares counts and volumes but leaves out the check of position, which works on a single
    // body.
    long bodies = 1;
};

class SolidRecordKinds : public SolidRecordTest, public testing::WithParamInterface<KindCase> {};

// Builds the feature, checks the captured record's type, sends the feature through the copy and
// paste commands into a fresh plate and compares the two solids: validity, number of bodies,
// volume, feature type and finally place. Equal volume alone would not do, since a mirrored
// chamfer or swapped fillet radii remove the same amount.
TEST_P(SolidRecordKinds, TheCopyInASecondPartHoldsTheSameSolid) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    const Solid plate = SolidOf(doc);
    GetParam().make(*this);
    // An assertion that fails in the row's function ends that function and not the test, so the
    // test has to ask and stop here.
    if (HasFatalFailure()) return;
    const std::wstring feature = Newest();
    const Solid source = SolidOf(doc);
    ASSERT_TRUE(source.valid);
    ASSERT_EQ(source.bodies, GetParam().bodies);
    // The feature changed the plate, so that the comparison says something.
    ASSERT_GT(std::abs(source.volume - plate.volume), 1e-6 * plate.volume);

    // The record of the kind, captured as the factory makes it.
    int unsupported = 0;
    // The caller owns the returned record, hence the unique_ptr. This record serves only to check
    // the type: the copy command below makes its own from the selected feature.
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, feature), unsupported));
    ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
    EXPECT_EQ(record->GetType(), GetParam().recordType);
    record.reset();

    // Made after the source is finished. Opening it may change which document is active, which
    // does no harm because CopyInto activates the source by its title.
    CComPtr<IModelDoc> target = Plate(L"Target");
    ASSERT_TRUE(target);
    CopyInto(doc, feature, L"Target");
    if (HasFatalFailure()) return;
    const Solid copy = SolidOf(target);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.bodies, source.bodies);
    EXPECT_NEAR(copy.volume, source.volume, 1e-6 * source.volume);
    CComPtr<IFeature> made;
    target->GetFeatureFromEnd(0, &made);
    EXPECT_EQ(TypeOf(made), TypeOf(FeatureNamed(doc, feature)));
    // And the two solids lie where each other lies: what they share is all of either.
    if (source.bodies == 1) {
        // Both volumes are known to agree by now, so an intersection of that same volume means
        // that the two solids coincide. A copy shifted by 0.001 would still pass the volume check
        // but share less. GetBody hands out one body, which is why parts with several are left
        // out.
        CComPtr<IBody2> mine, copied;
        CComQIPtr<IPartDoc>(doc.p)->GetBody(&mine);
        CComQIPtr<IPartDoc>(target.p)->GetBody(&copied);
        ASSERT_TRUE(mine && copied);
        CComPtr<IBody2> shared;
        LONG error = -1;
        if (mine->Boolean(hostapi::kBooleanIntersect, copied, &shared, &error) == S_OK && shared) {
            double values[12] = {};
            ASSERT_EQ(shared->GetMassProperties(1.0, values), S_OK);
            EXPECT_NEAR(values[3], source.volume, 1e-6 * source.volume);
        } else {
            // Thin walls lying on each other defeat the kernel's intersection: the boxes and
            // the faces then tell.
            double a[6] = {}, b[6] = {};
            mine->GetBox(a);
            copied->GetBox(b);
            // Weaker than the intersection, and used only when that gives no result: equal extents
            // together with an equal number of faces.
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-7) << i;
            LONG facesA = 0, facesB = 0;
            mine->GetFaceCount(&facesA);
            copied->GetFaceCount(&facesB);
            EXPECT_EQ(facesA, facesB);
        }
    }
}

// Each row runs on a new source plate. The functions take the fixture as a parameter, so rows that
// differ little can share a named function with the table of missing entities further down; the
// others are written in place.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SolidRecordKinds,
    testing::Values(
        KindCase{"SweptBossAlongABentPlanarPath", 25,
                 [](SolidRecordTest& t) {
                     // A disc on the top face, carried up and then aslant by a path sketch that
                     // stands across the plate through the disc's centre.
                     t.doc->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(t.SelectFace({0.08, 0.03, kTop}, {0, 0, 1}, 0, false));
                     ASSERT_EQ(t.doc->InsertSketch(), S_OK);
                     // The disc has radius 0.004, from the rim point at x 0.084. Its centre is the
                     // foot of the path, and the conversion has to happen while this sketch is
                     // open.
                     const Point c = t.Local({0.08, 0.03, kTop}), p = t.Local({0.084, 0.03, kTop});
                     CComPtr<ISketchSegment> circle;
                     ASSERT_EQ(t.doc->CreateSketchCircle(c[0], c[1], c[2], p[0], p[1], p[2], &circle), S_OK);
                     ASSERT_EQ(t.doc->InsertSketch(), S_OK);
                     const std::wstring profile = t.Newest();
                     ASSERT_FALSE(t.OffsetPlane(L"Top Plane", 0.03).empty());
                     ASSERT_EQ(t.doc->InsertSketch(), S_OK);
                     // The path rises 0.015 from the disc and then leans over at 45 degrees, 0.01
                     // along x and 0.01 up. The plane of the sketch stands at y 0.03 through the
                     // disc's centre, so the path starts on the profile.
                     t.Line({0.08, 0.03, kTop}, {0.08, 0.03, 0.025});
                     t.Line({0.08, 0.03, 0.025}, {0.09, 0.03, 0.035});
                     ASSERT_EQ(t.doc->InsertSketch(), S_OK);
                     const std::wstring path = t.Newest();
                     t.doc->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(t.SelectNamed(path, L"SKETCH", 4, false));
                     ASSERT_TRUE(t.SelectNamed(profile, L"SKETCH", 1));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->InsertSweep(0, 0, hostapi::kSweepFollowPath, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0,
                                                        1, 0, 0, 0.0, 0, &made),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"CutSweptAlongASpatialPath", 25,
                 [](SolidRecordTest& t) {
                     // The tool of radius 0.005 about x 0.08 spans 0.075 to 0.085, clear of the
                     // hole. The path is a 3-D sketch, so this row covers a path that lies on no
                     // sketch plane.
                     t.SweepDownThroughThePlate({0.08, 0.03, kTop}, 0.005);
                     if (testing::Test::HasFatalFailure()) return;
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->InsertCutSweep(0, 0, hostapi::kSweepKeepNormalConstant, 0, 0, 0, 0, 0, 0.0,
                                                           0.0, 0, 0, 1, 1, 0.0, 0, &made),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"BossBothDirectionsWithDraft", 5,
                 [](SolidRecordTest& t) {
                     t.SquareOnTop(0.01, 0.01, 0.02);
                     // Both directions are blind: 0.02 up from the top and 0.005 down, which ends
                     // inside the plate. The added material comes from the upper part, widened or
                     // narrowed by the draft of 0.1 radians, so a copy that lost the draft would
                     // have another volume.
                     ASSERT_EQ(t.Boss(hostapi::kEndBlind, 0.02, 0, 0.0, 0, hostapi::kEndBlind, 0.005, 0.1), S_OK)
                         << t.Failure();
                 }},
        KindCase{"BossFromAnOffsetStart", 5,
                 [](SolidRecordTest& t) {
                     t.SquareOnTop(0.01, 0.01, 0.02);
                     // The boss runs from z 0.013 to 0.023, a gap of 0.003 above the plate. It
                     // cannot unite with it, which is why this row expects two bodies.
                     ASSERT_EQ(t.Boss(hostapi::kEndBlind, 0.01, hostapi::kStartFromOffset, 0.003), S_OK) << t.Failure();
                 },
                 2},
        KindCase{"BossUpToAVertexFromBelow", 5, UpToAVertexFromBelow},
        KindCase{"CutFlippedToTheOtherSide", 6,
                 [](SolidRecordTest& t) {
                     t.SquareOnTop(0.065, 0.01, 0.03);
                     // The flip takes material on the other side of the profile than a plain cut
                     // of the same square would. The two remove different amounts, so a record
                     // that dropped the flip would fail on the volume.
                     ASSERT_EQ(t.Cut(hostapi::kEndBlind, 0.004, 1), S_OK) << t.Failure();
                 }},
        KindCase{"CutUpToAPlane", 6,
                 [](SolidRecordTest& t) {
                     // The plane is made first because the sketch must be the newest feature when
                     // the cut is made, and it is selected after the sketch because SquareOnTop
                     // clears the selection. The cut runs from z 0.01 down to 0.004 and takes away
                     // 0.02 * 0.02 * 0.006 = 2.4e-6.
                     const std::wstring plane = t.OffsetPlane(L"Front Plane", 0.004);
                     ASSERT_FALSE(plane.empty());
                     t.SquareOnTop(0.065, 0.01, 0.02);
                     ASSERT_TRUE(t.SelectNamed(plane, L"PLANE", 1));
                     ASSERT_EQ(t.Cut(hostapi::kEndUpToSurface, 0.0), S_OK) << t.Failure();
                 }},
        KindCase{"CutFromAnOffsetStart", 6,
                 [](SolidRecordTest& t) {
                     // The cut lies between z 0.006 and 0.003, closed in by the plate above, below
                     // and around. It takes away 1.2e-6 and leaves the plate's outer box
                     // unchanged, so the offset has to survive the copy for the solids to
                     // coincide.
                     t.SquareOnTop(0.065, 0.01, 0.02);
                     // Started 0.004 below the top, running down 0.003 more.
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->CreateCutExtrusionFromStart(1, 0, 0, hostapi::kEndBlind, 0, 0.003, 0.0, 0, 0,
                                                                        0, 0, 0.0, 0.0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,
                                                                        hostapi::kStartFromOffset, 0.004, 0, &made),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"BossRevolvedAboutACentreLine", 7,
                 [](SolidRecordTest& t) {
                     RingProfileRoundACentreLine(t);
                     if (testing::Test::HasFatalFailure()) return;
                     CComQIPtr<IPartDoc> part(t.doc);
                     // Three quarters of a full turn. An angle other than a full or half one shows
                     // which way the ring was turned, since the gap then lies elsewhere for the
                     // opposite sense.
                     ASSERT_EQ(part->FeatureRevolve(3 * std::numbers::pi / 2, 0, 0.0, hostapi::kRevolveOneDirection),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"BossRevolvedBackwardsByANegativeAngle", 7,
                 [](SolidRecordTest& t) {
                     RingProfileRoundACentreLine(t);
                     if (testing::Test::HasFatalFailure()) return;
                     CComQIPtr<IPartDoc> part(t.doc);
                     // The same profile turned a quarter the other way. The sign of the angle
                     // carries the direction here, so a record that stored its size alone would
                     // put the quarter ring on the wrong side while keeping its volume.
                     ASSERT_EQ(part->FeatureRevolve(-std::numbers::pi / 2, 0, 0.0, hostapi::kRevolveOneDirection), S_OK)
                         << t.Failure();
                 }},
        KindCase{"CutRevolvedAboutAnEdge", 8,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectNamed(L"Top Plane", L"PLANE", 0, false));
                     ASSERT_EQ(t.doc->InsertSketch(), S_OK);
                     // The profile touches the front top edge along its upper side, from x 0.02 to
                     // 0.04, and is 0.003 high. Turned fully about that edge it is a cylinder of
                     // radius 0.003, of which a quarter lies in the plate: the cut takes pi *
                     // 0.003 * 0.003 * 0.02 / 4, about 1.4e-7.
                     t.Line({0.02, 0.0, 0.007}, {0.04, 0.0, 0.007});
                     t.Line({0.04, 0.0, 0.007}, {0.04, 0.0, kTop});
                     t.Line({0.04, 0.0, kTop}, {0.02, 0.0, kTop});
                     t.Line({0.02, 0.0, kTop}, {0.02, 0.0, 0.007});
                     ASSERT_EQ(t.doc->InsertSketch(), S_OK);
                     const std::wstring sketch = t.Newest();
                     t.doc->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(t.SelectNamed(sketch, L"SKETCH", 0, false));
                     // The axis is a model edge, marked 4, picked at x 0.07 away from the profile.
                     // The sketch holds no centre line, so the record has to keep the edge and
                     // find it again in the target.
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.07, 0.0, kTop}, 4));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->FeatureRevolveCut(2 * std::numbers::pi, 0, 0.0,
                                                              hostapi::kRevolveOneDirection, 0, 0, 1, &made),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"FilletOfTwoTopEdges", 10, FilletOfTwoTopEdges},
        KindCase{"FilletOfTwoRadii", 10,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.0, kTop}));
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.06, kTop}));
                     // One radius for each of two edges that mirror each other across the plate.
                     // Swapping the radii would leave the volume as it is, so in this row it is
                     // the comparison of position that guards their order.
                     const double radii[] = {0.002, 0.004};
                     LONG result = 0;
                     ASSERT_EQ(t.doc->FeatureFillet(0.002, 0, 0, 0, 0, 0, 2, radii, 0, 0, 0, 0, nullptr, &result), S_OK)
                         << t.Failure();
                 }},
        KindCase{"VariableFilletAlongAnEdge", 15,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.1, 0.06, 0.005}));
                     // The radius grows from 0.002 to 0.004 along the upright edge at the far
                     // corner. Reversed ends would give the same volume with the wide end at the
                     // wrong height.
                     const double radii[] = {0.002, 0.004};
                     LONG status = 0;
                     ASSERT_EQ(CComQIPtr<IModelDoc2>(t.doc.p)->FeatureFillet2(0, radii[0], hostapi::kFilletVariable, 0,
                                                                               2, radii, 0, nullptr, 0, nullptr, &status),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"VariableFilletWithControlPoints", 15,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.0, 0.0, 0.005}));
                     const double radii[] = {0.002, 0.004};
                     // Two radii between the ends. The steps are uneven, 0.0005, 0.0013 and
                     // 0.0002, so losing the control values would not give the same surface as a
                     // plain run from 0.002 to 0.004.
                     const double control[] = {0.0025, 0.0038};
                     LONG status = 0;
                     ASSERT_EQ(CComQIPtr<IModelDoc2>(t.doc.p)->FeatureFillet2(0, radii[0], hostapi::kFilletVariable, 0,
                                                                               2, radii, 0, nullptr, 2, control, &status),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"ChamferByDistanceAndAngleFlipped", 11,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.06, kTop}));
                     CComPtr<IFeature> made;
                     // A distance of 0.003 and an angle of 0.5 radians give legs of 0.003 and
                     // about 0.003 * tan(0.5) = 0.0016. The legs differ, so the flip decides which
                     // face gets the longer one; it does not change the volume.
                     ASSERT_EQ(t.Manager()->InsertFeatureChamfer(hostapi::kChamferFlip, hostapi::kChamferAngleDistance,
                                                                 0.003, 0.5, 0.0, 0, 0, 0, &made),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"ChamferByTwoDistances", 11,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.0, 0.03, kTop}));
                     CComPtr<IFeature> made;
                     // Two unequal distances on one edge. Exchanged, they would give a chamfer of
                     // the same volume that leans the other way, which the intersection shows.
                     ASSERT_EQ(t.Manager()->InsertFeatureChamfer(0, hostapi::kChamferDistanceDistance, 0.002, 0.0,
                                                                 0.004, 0, 0, 0, &made),
                               S_OK)
                         << t.Failure();
                 }},
        KindCase{"ChamferAtAVertex", 11, ChamferAtAVertex},
        KindCase{"DraftAboutANeutralFace", 14, DraftOfTheEnds},
        KindCase{"DeleteTheHoleAndPatch", 30, DeleteTheHole},
        KindCase{"ShellOpenAtTheTop", 13, ShellOpenAtTheTop},
        KindCase{"MoveFaceRaisingTheTop", 31, MoveTheTopUp},
        KindCase{"MoveFaceWideningTheHole", 31,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectFace({0.04, 0.03, 0.005}, {1, 0, 0}, 1, false));
                     // The wall's normal points into the hole, away from the material, so a
                     // negative offset drives the wall outwards: the radius grows from 0.01 to
                     // 0.012 and the plate loses pi * (0.012 * 0.012 - 0.01 * 0.01) * 0.01, about
                     // 1.4e-6. The record must keep the sign.
                     ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceOffset, 0, -0.002), S_OK) << t.Failure();
                 }},
        KindCase{"MoveFaceByTheTriad", 31,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectFace({0.1, 0.03, 0.005}, {1, 0, 0}, 1, false));
                     const double triad[3] = {0.004, 0.001, -0.002};
                     ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceTranslate, 0, 0.0, triad), S_OK) << t.Failure();
                 }},
        KindCase{"MoveFaceAlongAnEdge", 31,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.0, 0.0, kTop / 2}, 2));
                     // The direction is the line of an upright edge, marked 2, with the reverse
                     // switch set. An edge can be run along either way, so both the edge and the
                     // switch have to reach the copy for the top to move to the same side.
                     ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceTranslate, 1, 0.002), S_OK) << t.Failure();
                 }},
        KindCase{"MoveFaceAlongAFacesNormal", 31,
                 [](SolidRecordTest& t) {
                     // The front end along the back end's normal: into the plate.
                     ASSERT_TRUE(t.SelectFace({0.05, 0.0, 0.005}, {0, -1, 0}, 1, false));
                     ASSERT_TRUE(t.SelectFace({0.05, kWidth, 0.005}, {0, 1, 0}, 2));
                     ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceTranslate, 0, 0.003), S_OK) << t.Failure();
                 }},
        KindCase{"MoveFaceAlongAPlane", 31,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
                     ASSERT_TRUE(t.SelectNamed(L"Front Plane", L"PLANE", 2));
                     ASSERT_EQ(MoveFace(t, hostapi::kMoveFaceTranslate, 1, 0.004), S_OK) << t.Failure();
                 }},
        KindCase{"MoveFaceAlongAnAxisTheTargetLacks", 31, MoveAlongAnAxisOfItsOwn},
        KindCase{"MoveFaceAlongAPlaneTheTargetLacks", 31, MoveAlongAPlaneOfItsOwn},
        KindCase{"MoveFaceTurnedByTheTriad", 31, TurnTheRightEndByTheTriad},
        KindCase{"MoveFaceTurnedAboutAnEdge", 31,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(SelectTheRightEnd(t));
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.1, 0.0, kTop / 2}, 4));
                     // The edge to turn about carries mark 4 and the reverse switch is set, unlike
                     // in the rows beside it. A turn the other way would tilt the end so as to add
                     // material where this one takes it away, or the reverse.
                     ASSERT_EQ(TurnTheRightEnd(t, 1, nullptr), S_OK) << t.Failure();
                 }},
        KindCase{"MoveFaceTurnedAboutAnAxisTheTargetLacks", 31, TurnTheRightEndAboutANewAxis},
        KindCase{"MoveFaceTurnedAboutTheHolesAxis", 31,
                 [](SolidRecordTest& t) {
                     ASSERT_TRUE(SelectTheRightEnd(t));
                     // The axis is given by a cylindrical face: the hole's wall with mark 4. It
                     // stands 0.05 from the end that is turned, so the end also shifts, unlike in
                     // the turns about its own edge.
                     ASSERT_TRUE(t.SelectFace({0.04, 0.03, 0.005}, {1, 0, 0}, 4));
                     ASSERT_EQ(TurnTheRightEnd(t, 0, nullptr), S_OK) << t.Failure();
                 }},
        KindCase{"BossThickenFillingABoxOnTop", 19,
                 [](SolidRecordTest& t) {
                     t.Surface(t.Box({0.01, 0.01, kTop}, {0.03, 0.05, 2 * kTop}));
                     if (t.HasFatalFailure()) return;
                     CComPtr<IFeature> made;
                     // The closed skin of a box, 0.02 by 0.04 by 0.01 on the plate's top, is
                     // filled rather than given a wall of 0.001. The fill adds the whole 8e-6 of
                     // the box.
                     ASSERT_EQ(t.Manager()->FeatureBossThicken(0.001, 0, 0, 1, 1, 1, 1, &made), S_OK) << t.Failure();
                 }},
        KindCase{"CutThickenOfTheTopSheet", 20,
                 [](SolidRecordTest& t) {
                     CComPtr<IBody2> part;
                     CComQIPtr<IPartDoc>(t.doc.p)->GetBody(&part);
                     ASSERT_TRUE(t.SelectFace({0.005, 0.005, kTop}, {0, 0, 1}, 0, false));
                     CComPtr<ISelectionMgr> selection;
                     t.doc->GetSelectionManager(&selection);
                     CComPtr<IDispatch> top;
                     selection->GetSelectedObject(1, &top);
                     // The modeller takes its faces as a VARIANT holding an array of IDispatch
                     // pointers. SafeArrayPutElement takes a reference of its own to the face, and
                     // once the array has been put into the CComVariant the variant destroys it
                     // and releases that reference, so nothing is freed by hand.
                     SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
                     LONG index = 0;
                     SafeArrayPutElement(array, &index, top.p);
                     CComVariant faces;
                     faces.vt = VT_ARRAY | VT_DISPATCH;
                     faces.parray = array;
                     CComPtr<IBody2> sheet;
                     ASSERT_EQ(part->CreateBodyFromFaces(1, faces, &sheet), S_OK);
                     t.Surface(sheet);
                     if (t.HasFatalFailure()) return;
                     CComPtr<IFeature> made;
                     // The sheet is a copy of the top face, and side two has to be the side
                     // towards the plate: the test demands that the volume changes, and a layer
                     // cut on the outer side would lie in the air.
                     ASSERT_EQ(t.Manager()->FeatureCutThicken(0.002, hostapi::kThickenSideTwo, 0, 0, 1, 1, &made), S_OK)
                         << t.Failure();
                 }}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

/// Fixture of the body selections: the plate and a block of its own on its top.
class SolidRecordBodies : public SolidRecordTest {
protected:
    // A point well inside the plate and clear of the hole, one inside the block, which spans x
    // 0.07 to 0.09, y 0.02 to 0.04 and z 0.01 to 0.02, and one far from both. Selection by body
    // point is tried with mixtures of the three.
    static constexpr Point kInPlate{0.02, 0.02, 0.005};
    static constexpr Point kInBlock{0.08, 0.03, 0.015};
    static constexpr Point kOff{0.5, 0.5, 0.5};

    void SetUp() override {
        SolidRecordTest::SetUp();
        doc = Plate(L"Source");
        ASSERT_TRUE(doc);
        block = BlockOnTop();
        ASSERT_FALSE(block.empty());
        // The tests below are about choosing between two bodies, so a block that had united with
        // the plate would make them say nothing.
        ASSERT_EQ(SolidOf(doc).bodies, 2);
    }

    /// A block 0.02 square and 0.01 high on the plate's top, not united with it; its name.
    std::wstring BlockOnTop() {
        SquareOnTop(0.07, 0.02, 0.02);
        CComPtr<IFeature> made;
        // The first of the three switches before the start condition is 0 here and 1 in Boss. It
        // is what keeps the block from uniting with the plate it stands on.
        if (Manager()->CreateBossExtrusionFromStart(1, 0, 0, hostapi::kEndBlind, 0, 0.01, 0.0, 0, 0, 0, 0, 0.0, 0.0, 0,
                                                    0, 0, 0, 0, 1, 1, hostapi::kStartFromSketchPlane, 0.0, 0,
                                                    &made) != S_OK)
            return {};
        return NameOf(made);
    }

    /// The number of selected bodies, each checked to carry the mark.
    int SelectedBodies(LONG mark) {
        // Walks the selection, which the host counts from 1. The mark is checked on every selected
        // object, bodies or not, while the count takes solid bodies alone. A result of -1 means
        // that no selection could be read and differs from an empty selection, which gives 0.
        CComPtr<ISelectionMgr> selection;
        if (doc->GetSelectionManager(&selection) != S_OK || !selection) return -1;
        LONG count = 0;
        selection->GetSelectedObjectCount(&count);
        int bodies = 0;
        for (LONG i = 1; i <= count; ++i) {
            LONG type = 0, objectMark = -1;
            selection->GetSelectedObjectType(i, &type);
            selection->GetSelectedObjectMark(i, &objectMark);
            EXPECT_EQ(objectMark, mark) << i;
            bodies += type == hostapi::kSelectSolidBody ? 1 : 0;
        }
        return bodies;
    }

    /// Makes a plate "Target" like the source's and pastes the block and the named feature into
    /// it through the add-in; the copy must be valid, of two bodies, and of the source's volume
    /// within the relative tolerance.
    void CopyBlockWith(const std::wstring& feature, const Solid& source, double tolerance,
                       CComPtr<IModelDoc>& target) {
        // The target starts as a plate without the block. The block's own boss is therefore copied
        // together with the feature, and has to be created first so that the feature finds the
        // body it is scoped to. The target is handed back for the checks body by body that follow
        // in some tests.
        target = Plate(L"Target");
        ASSERT_TRUE(target);
        ASSERT_TRUE(host.ActivateDocument(L"Source"));
        SelectFeatures(doc, {block, feature});
        Copy();
        ASSERT_EQ(Clipboard().GetErrorState(), 0) << Narrow(Clipboard().GetLastCaptureFailure());
        ASSERT_TRUE(host.ActivateDocument(L"Target"));
        Paste();
        // Two records were copied, and an empty clipboard says that both were made.
        ASSERT_EQ(Clipboard().GetRecordCount(), 0)
            << Narrow(Clipboard().GetLastPasteFailure()) << "; " << host.LastCreationFailure(L"Target");
        const Solid copy = SolidOf(target);
        EXPECT_TRUE(copy.valid);
        EXPECT_EQ(copy.bodies, 2);
        EXPECT_NEAR(copy.volume, source.volume, tolerance * source.volume);
    }

    static std::vector<FRPosition> Points(std::initializer_list<Point> points) {
        std::vector<FRPosition> out;
        for (const Point& p : points) out.emplace_back(p[0], p[1], p[2]);
        return out;
    }

    // Name of the boss that made the block in doc, set in SetUp and used to select it for copying.
    std::wstring block;
};

// Runs the two ways of selecting bodies, by one point a body and by three points a body, over hits
// and misses, then checks that the points the add-in itself stores for a body lead back to that
// body.
TEST_F(SolidRecordBodies, BodiesAreSelectedAtTheirStoredPoints) {
    CComQIPtr<IModelDoc2> document(doc);
    const SSelMgr selection;
    const LONG mark = hostapi::kMarkScopeBodies;
    struct Case {
        // The expected result and the expected number of selected bodies are kept apart, because a
        // call can report failure and still have selected something, and the other way round.
        const char* name;
        bool triples;
        std::vector<FRPosition> points;
        int result;
        int selected;
    };
    const Case cases[] = {
        {"no points select nothing and succeed", false, {}, 1, 0},
        {"one body per point", false, Points({kInPlate, kInBlock}), 1, 2},
        {"a point off every body fails, the others are still selected", false, Points({kOff, kInBlock}), 0, 1},
        {"each body's second and third points are tried in turn", true,
         Points({kOff, kOff, kInPlate, kOff, kInBlock, kOff}), 1, 2},
        {"a seventh point is no body of its own", true, Points({kInPlate, kOff, kOff, kOff, kOff, kInBlock, kOff}), 1,
         2},
        {"the outcome is the last body's: the first missed", true, Points({kOff, kOff, kOff, kInBlock, kOff, kOff}), 1,
         1},
        {"the outcome is the last body's: the last missed", true, Points({kInBlock, kOff, kOff, kOff, kOff, kOff}), 0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->ClearSelection(hostapi::kClearWholeSelection);
        // With triples the points are taken in threes and the first hit of a group wins. Seven
        // points make two groups, and the one left over is ignored. The two calls differ in what
        // they report: a miss followed by a hit gives 0 for single points and 1 for triples, where
        // the last group decides.
        const int result = c.triples ? selection.SelectBodiesAtPointTriples(document, c.points, 1, mark)
                                     : selection.SelectBodiesAtPoints(document, c.points, 1, mark);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(SelectedBodies(mark), c.selected);
    }
    // The stored points of a body select that body again.
    std::vector<CComPtr<IBody2>> bodies;
    ASSERT_EQ(GetPartBodies(doc, bodies), 1);
    for (const CComPtr<IBody2>& body : bodies) {
        FRPosition triple[3];
        ASSERT_EQ(GetBodyPointTriple(body, triple), 1);
        FRPosition single;
        ASSERT_EQ(GetPointOnBody(body, single), 1);
        double box[6] = {};
        ASSERT_EQ(body->GetBox(box), S_OK);
        // The length of the list, three points or one, tells which of the two selections to use
        // for it, so the same checks serve both kinds of stored points.
        for (const std::vector<FRPosition>& points :
             {std::vector<FRPosition>(triple, triple + 3), std::vector<FRPosition>{single}}) {
            doc->ClearSelection(hostapi::kClearWholeSelection);
            const int result = points.size() == 3 ? selection.SelectBodiesAtPointTriples(document, points, 1, mark)
                                                  : selection.SelectBodiesAtPoints(document, points, 1, mark);
            ASSERT_EQ(result, 1);
            ASSERT_EQ(SelectedBodies(mark), 1);
            CComPtr<ISelectionMgr> manager;
            doc->GetSelectionManager(&manager);
            CComPtr<IDispatch> object;
            ASSERT_EQ(manager->GetSelectedObject(1, &object), S_OK);
            CComQIPtr<IBody2> picked(object);
            ASSERT_TRUE(picked);
            double pickedBox[6] = {};
            picked->GetBox(pickedBox);
            // The box identifies the body: the plate lies between z 0 and 0.01 and the block
            // between 0.01 and 0.02, so the wrong one of the two cannot match.
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(pickedBox[i], box[i], 1e-9) << i;
        }
    }
}

TEST_F(SolidRecordBodies, ABossScopedToOneBodyOfTwoUnitesWithThatBodyInTheCopy) {
    // A boss over the block's edge and down into the plate, united with the block alone.
    doc->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectFace({0.08, 0.03, 0.02}, {0, 0, 1}, 0, false));
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    // The profile sticks out 0.005 beyond the block's left side at x 0.07, and the boss runs down
    // 0.015 from z 0.02 to 0.005, halfway into the plate. Of its 3e-6 the block already holds
    // 1.5e-6, so the block grows from 4e-6 to 5.5e-6 while the plate must stay as it was.
    Rectangle(0.065, 0.025, 0.085, 0.035, 0.02);
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    // The body is picked with the mark for scope bodies, after the sketch is closed. In the call
    // below the last of the three switches before the start condition is 0, where Boss has 1, so
    // that the picked body is used instead of those the host would choose.
    ASSERT_TRUE(SelectAt(L"SOLIDBODY", kInBlock, hostapi::kMarkScopeBodies));
    CComPtr<IFeature> boss;
    ASSERT_EQ(Manager()->CreateBossExtrusionFromStart(1, 0, 1, hostapi::kEndBlind, 0, 0.015, 0.0, 0, 0, 0, 0, 0.0, 0.0,
                                                      0, 0, 0, 0, 1, 1, 0, hostapi::kStartFromSketchPlane, 0.0, 0,
                                                      &boss),
              S_OK)
        << Failure();
    const Solid source = SolidOf(doc);
    ASSERT_EQ(source.bodies, 2);

    CComPtr<IModelDoc> target;
    CopyBlockWith(NameOf(boss), source, 1e-6, target);
    if (HasFatalFailure()) return;
    // Each body of the copy is the body of the source at the same place.
    std::vector<CComPtr<IBody2>> mine, copied;
    // The two parts may list their bodies in different orders, so each body of the source looks
    // for a partner with the same volume and the same box. The total volume was compared before;
    // this also catches a boss that united with the plate instead.
    ASSERT_EQ(GetPartBodies(doc, mine), 1);
    ASSERT_EQ(GetPartBodies(target, copied), 1);
    ASSERT_EQ(mine.size(), copied.size());
    for (const CComPtr<IBody2>& body : mine) {
        double values[12] = {}, box[6] = {};
        body->GetMassProperties(1.0, values);
        body->GetBox(box);
        bool matched = false;
        for (const CComPtr<IBody2>& other : copied) {
            double otherValues[12] = {}, otherBox[6] = {};
            other->GetMassProperties(1.0, otherValues);
            other->GetBox(otherBox);
            bool same = std::abs(values[3] - otherValues[3]) < 1e-6 * values[3];
            for (int i = 0; i < 6; ++i) same = same && std::abs(box[i] - otherBox[i]) < 1e-9;
            matched = matched || same;
        }
        EXPECT_TRUE(matched) << "a body of volume " << values[3];
    }
}

// A cut revolved round a line along x over the plate's front edge, scoped to the block: the
// ring reaches into the plate and the block, but takes material from the block alone, in the
// source and in the copy.
TEST_F(SolidRecordBodies, ACutRevolveScopedToTheBlockCutsOnlyTheBlockInTheCopy) {
    doc->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectNamed(L"Top Plane", L"PLANE", 0, false));
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    // The axis runs along x at y 0 and z 0.03. The profile lies between z 0 and 0.01, that is 0.02
    // to 0.03 from the axis, so the cut is a ring of those radii. The block's lower left corner in
    // section, at y 0.02 and z 0.01, is about 0.028 from the axis and so inside the ring.
    CentreLine({0.06, 0.0, 0.03}, {0.1, 0.0, 0.03});
    Line({0.072, 0.0, 0.0}, {0.088, 0.0, 0.0});
    Line({0.088, 0.0, 0.0}, {0.088, 0.0, 0.01});
    Line({0.088, 0.0, 0.01}, {0.072, 0.0, 0.01});
    Line({0.072, 0.0, 0.01}, {0.072, 0.0, 0.0});
    const double before = SolidOf(doc).volume;
    // A revolved cut reads its scope body under mark 1, not under the mark the extrusions use. The
    // sketch is still open and is used by the cut as it stands.
    ASSERT_TRUE(SelectAt(L"SOLIDBODY", kInBlock, 1));
    CComPtr<IFeature> cut;
    ASSERT_EQ(Manager()->FeatureRevolveCut(2 * std::numbers::pi, 0, 0.0, hostapi::kRevolveOneDirection, 0, 1, 0, &cut),
              S_OK)
        << Failure();
    const Solid source = SolidOf(doc);
    ASSERT_EQ(source.bodies, 2);
    ASSERT_LT(source.volume, before * (1 - 1e-6));
    // The plate keeps its hole-drilled volume: only the block lost material.
    std::vector<CComPtr<IBody2>> mine;
    ASSERT_EQ(GetPartBodies(doc, mine), 1);
    double plate = 0.0;
    for (const CComPtr<IBody2>& body : mine) {
        double values[12] = {};
        body->GetMassProperties(1.0, values);
        // The plate, at about 5.7e-5, is far larger than the block at 4e-6 less what the ring
        // took, so the largest volume is the plate's whatever the order of the bodies.
        plate = std::max(plate, values[3]);
    }
    EXPECT_NEAR(plate, kLength * kWidth * kThickness - std::numbers::pi * kHoleRadius * kHoleRadius * kThickness,
                1e-9 * plate);

    CComPtr<IModelDoc> target;
    CopyBlockWith(NameOf(cut), source, 1e-6, target);
    if (HasFatalFailure()) return;
    std::vector<CComPtr<IBody2>> copied;
    ASSERT_EQ(GetPartBodies(target, copied), 1);
    for (const CComPtr<IBody2>& body : copied) {
        double values[12] = {};
        body->GetMassProperties(1.0, values);
        bool matched = false;
        for (const CComPtr<IBody2>& other : mine) {
            double otherValues[12] = {};
            other->GetMassProperties(1.0, otherValues);
            bool same = true;
            // The centre of mass and the volume are compared together. If the copy had cut the
            // plate as well, both its centre and its volume would differ from the source's plate.
            for (int i : {0, 1, 2, 3}) same = same && std::abs(values[i] - otherValues[i]) < 1e-9;
            matched = matched || same;
        }
        EXPECT_TRUE(matched) << "a body of volume " << values[3];
    }
}

// A filled box across the plate's top and the block's foot, cut as a thicken scoped to the
// block (picked with the thicken's mark 2): the plate keeps its material, in the copy too.
TEST_F(SolidRecordBodies, ACutThickenScopedToTheBlockCutsOnlyTheBlockInTheCopy) {
    const double plateVolume =
        kLength * kWidth * kThickness - std::numbers::pi * kHoleRadius * kHoleRadius * kThickness;
    Surface(Box({0.075, 0.025, 0.005}, {0.085, 0.035, 0.015}));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SelectAt(L"SOLIDBODY", kInBlock, 2));
    CComPtr<IFeature> cut;
    // The fill switch is set, so the whole box is cut away and not a skin of 0.001. The last
    // switch is 0, which leaves the choice of bodies to the picked one.
    ASSERT_EQ(Manager()->FeatureCutThicken(0.001, 0, 0, 1, 1, 0, &cut), S_OK) << Failure();
    const Solid source = SolidOf(doc);
    ASSERT_EQ(source.bodies, 2);
    // The box reaches from z 0.005 to 0.015. Its upper half lies in the block and takes 0.01 *
    // 0.01 * 0.005 = 5e-7 from it; its lower half lies in the plate, which must keep that
    // material.
    EXPECT_NEAR(source.volume, plateVolume + 0.02 * 0.02 * 0.01 - 0.01 * 0.01 * 0.005, 1e-9 * source.volume);

    CComPtr<IModelDoc> target;
    CopyBlockWith(NameOf(cut), source, 1e-9, target);
    if (HasFatalFailure()) return;
}

/// A plane built on entities of the plate.
struct PlaneCase {
    const char* name;
    std::function<void(SolidRecordTest&)> make;
    // Kinds of the three references in the order they were given: 2 for a face, 3 for a vertex, 4
    // for a plane, and -1 for a place that is not used. The record and the definition of the copy
    // are both held against them.
    std::array<int, 3> kinds;
    /// A point the copy passes through, and its normal.
    Point through;
    // Compared without its sign, since the same plane may come back facing either way.
    Point normal;
};

class SolidRecordPlanes : public SolidRecordTest, public testing::WithParamInterface<PlaneCase> {};

// A plane made on a face, a vertex or another plane must be copied as such. The test checks the
// record, then the place of the new plane, then what the host says the new plane is built on,
// because a plane of fixed geometry at the same place would pass the second check and fail the
// third.
TEST_P(SolidRecordPlanes, APlaneIsMadeAgainOnTheTargetsOwnEntities) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    doc->ClearSelection(hostapi::kClearWholeSelection);
    GetParam().make(*this);
    if (HasFatalFailure()) return;
    const std::wstring plane = Newest();
    ASSERT_EQ(TypeOf(FeatureNamed(doc, plane)), L"RefPlane");
    {
        int unsupported = 0;
        std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, plane), unsupported));
        // The cast gives null when there is no record or one of another class, so the assertion
        // below covers both. A result of 0 for the point-and-normal question means that the plane
        // is kept by its references.
        auto* captured = dynamic_cast<SPlane*>(record.get());
        ASSERT_TRUE(captured);
        EXPECT_EQ(captured->IsPointAndNormal(), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(captured->GetReferences()[i].kind, GetParam().kinds[i]) << i;
    }

    // A plate whose entities lie where the source's do: the plane is built on them again.
    CComPtr<IModelDoc> target = Plate(L"Target");
    ASSERT_TRUE(target);
    CopyInto(doc, plane, L"Target");
    if (HasFatalFailure()) return;
    CComPtr<IFeature> made;
    target->GetFeatureFromEnd(0, &made);
    ASSERT_EQ(TypeOf(made), L"RefPlane");
    CComPtr<IDispatch> object;
    ASSERT_EQ(made->GetFeatureObject(&object), S_OK);
    CComQIPtr<IRefPlane> copy(object);
    ASSERT_TRUE(copy);
    double v[9] = {};
    ASSERT_EQ(copy->GetParameters(v), S_OK);
    const Point& p = GetParam().through;
    const Point& n = GetParam().normal;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::abs(v[6 + i]), std::abs(n[i]), 1e-9) << i;
    // The first three values are a point of the plane and the last three its normal, so this is
    // the distance of the expected point from the plane. For the plane 0.02 above the top it is
    // (0.03 - 0.03) * 1 = 0; a plane built 0.001 too high would give 0.001 in size.
    const double offPlane = (p[0] - v[0]) * v[6] + (p[1] - v[1]) * v[7] + (p[2] - v[2]) * v[8];
    EXPECT_NEAR(offPlane, 0.0, 1e-9);
    // Its definition names the target's entities, of the kinds the source's had.
    CComPtr<IDispatch> definition;
    ASSERT_EQ(made->GetDefinition(&definition), S_OK);
    CComQIPtr<IRefPlaneFeatureData> data(definition);
    ASSERT_TRUE(data);
    SHORT granted = 0;
    // The references are read between gaining access to the selections and giving it back, and the
    // access is given for the target document. An entity that comes back null is counted as -1,
    // like an unused place in the expected kinds.
    ASSERT_EQ(data->AccessSelections(target, nullptr, &granted), S_OK);
    ASSERT_EQ(granted, 1);
    for (LONG i = 0; i < 3; ++i) {
        LONG type = 0;
        CComPtr<IDispatch> entity;
        data->GetReference(i, &type, &entity);
        EXPECT_EQ(entity ? static_cast<int>(type) : -1, GetParam().kinds[static_cast<std::size_t>(i)]) << i;
    }
    data->ReleaseSelectionAccess();
}

TEST_F(SolidRecordTest, APlaneThroughSketchPointsAloneIsKeptByItsGeometry) {
    doc = Plate(L"Source");
    // Three points at z 0.05, well above the plate, in a 3-D sketch. They belong to the sketch and
    // not to any solid, so a target without the sketch has nothing to build the plane on.
    ASSERT_EQ(doc->Insert3DSketch(), S_OK);
    std::vector<CComPtr<ISketchPoint>> points(3);
    const Point corners[3] = {{0.0, 0.0, 0.05}, {0.1, 0.0, 0.05}, {0.0, 0.06, 0.05}};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(doc->CreateSketchPoint(corners[i][0], corners[i][1], corners[i][2], &points[i]), S_OK);
    ASSERT_EQ(doc->Insert3DSketch(), S_OK);
    doc->ClearSelection(hostapi::kClearWholeSelection);
    for (int i = 0; i < 3; ++i) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The marks 0, 1 and 2 assign the points to the first, second and third reference of the
        // plane, which is then made coincident with all three.
        ASSERT_EQ(points[i]->Select(VARIANT_TRUE, i, &selected), S_OK);
        ASSERT_EQ(selected, VARIANT_TRUE);
    }
    CComPtr<IFeature> plane;
    ASSERT_EQ(Manager()->InsertRefPlane(hostapi::kPlaneCoincident, 0, hostapi::kPlaneCoincident, 0,
                                        hostapi::kPlaneCoincident, 0, &plane),
              S_OK)
        << Failure();
    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(plane, unsupported));
    auto* captured = dynamic_cast<SPlane*>(record.get());
    ASSERT_TRUE(captured);
    // Here the record falls back on a point and a normal, the opposite of the planes made on the
    // plate's own entities. The normal may point up or down, hence the absolute value.
    EXPECT_EQ(captured->IsPointAndNormal(), 1);
    EXPECT_NEAR(std::abs(captured->GetNormal().z()), 1.0, 1e-9);
    EXPECT_NEAR(captured->GetRootPoint().z(), 0.05, 1e-9);
    record.reset();
    // The target has no such sketch and still gets the plane.
    CComPtr<IModelDoc> target = Plate(L"Target");
    CopyInto(doc, NameOf(plane), L"Target");
    if (HasFatalFailure()) return;
    CComPtr<IFeature> made;
    target->GetFeatureFromEnd(0, &made);
    EXPECT_EQ(TypeOf(made), L"RefPlane");
}

TEST_F(SolidRecordTest, APlaneWhoseEntitiesTheTargetLacksIsNotMade) {
    doc = Plate(L"Source");
    ASSERT_TRUE(SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false));
    CComPtr<IFeature> plane;
    // A plane 0.02 above the top, with the second and third reference unused, which -1 stands for.
    // On the target, 0.02 thick, the stored point at z 0.01 is in the middle of the material, and
    // the plane must not be made from its last known geometry instead.
    ASSERT_EQ(Manager()->InsertRefPlane(hostapi::kPlaneDistance, 0.02, -1, 0, -1, 0, &plane), S_OK) << Failure();
    // The thicker plate has no face at the stored point of the source's top.
    CComPtr<IModelDoc> target = Plate(L"Target", kLength, 0.02);
    CopyFailsInto(NameOf(plane), L"Target");
}

INSTANTIATE_TEST_SUITE_P(
    , SolidRecordPlanes,
    testing::Values(
        PlaneCase{"AtADistanceFromTheTop",
                  [](SolidRecordTest& t) {
                      ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false));
                      CComPtr<IFeature> plane;
                      ASSERT_EQ(t.Manager()->InsertRefPlane(hostapi::kPlaneDistance, 0.02, -1, 0, -1, 0, &plane), S_OK)
                          << t.Failure();
                  },
                  {2, -1, -1},
                  {0.0, 0.0, kTop + 0.02},
                  {0, 0, 1}},
        PlaneCase{"ParallelToTheTopThroughAVertexOfTheOtherEnd",
                  [](SolidRecordTest& t) {
                      // The bottom gives the direction, with its normal pointing down, and the
                      // corner at the top gives the place, so the plane falls together with the
                      // top face at z 0.01. A record that forgot the vertex would have nothing to
                      // say how high the plane lies.
                      ASSERT_TRUE(t.SelectFace({0.02, 0.02, 0.0}, {0, 0, -1}, 0, false));
                      ASSERT_TRUE(t.SelectAt(L"VERTEX", {0.1, 0.06, kTop}, 1));
                      CComPtr<IFeature> plane;
                      ASSERT_EQ(t.Manager()->InsertRefPlane(hostapi::kPlaneParallel, 0, hostapi::kPlaneCoincident, 0,
                                                            -1, 0, &plane),
                                S_OK)
                          << t.Failure();
                  },
                  {2, 3, -1},
                  {0.1, 0.06, kTop},
                  {0, 0, 1}},
        PlaneCase{"AtADistanceFromASystemPlane",
                  [](SolidRecordTest& t) {
                      // The system plane exists in the target under the same conditions, so the
                      // reference can be found without a point on a solid. Its kind is 4, a plane,
                      // and not 2.
                      ASSERT_TRUE(t.SelectNamed(L"Right Plane", L"PLANE", 0, false));
                      CComPtr<IFeature> plane;
                      ASSERT_EQ(t.Manager()->InsertRefPlane(hostapi::kPlaneDistance, 0.03, -1, 0, -1, 0, &plane), S_OK)
                          << t.Failure();
                  },
                  {4, -1, -1},
                  {0.03, 0.0, 0.0},
                  {1, 0, 0}}),
    [](const testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

/// An axis built on entities of the plate: the line it must lie on (a point and a direction).
struct AxisCase {
    const char* name;
    std::function<void(SolidRecordTest&)> select;
    // A list and not three fixed places, since an axis has as many references as were selected:
    // one edge or one cylindrical face, or two planes. The kind 1 stands for an edge; 2 and 4 mean
    // the same as for planes.
    std::vector<int> kinds;
    Point through;
    Point direction;
};

class SolidRecordAxes : public SolidRecordTest, public testing::WithParamInterface<AxisCase> {};

// Follows the test of the planes: the record must hold references and not bare points, the new
// axis must lie on the expected line, and its definition must name as many entities as the
// source's.
TEST_P(SolidRecordAxes, AnAxisIsMadeAgainOnTheTargetsOwnEntities) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    doc->ClearSelection(hostapi::kClearWholeSelection);
    GetParam().select(*this);
    if (HasFatalFailure()) return;
    VARIANT_BOOL inserted = VARIANT_FALSE;
    // The axis is reported through the out value, and the call gives no feature back, so the axis
    // is picked up by Newest.
    ASSERT_EQ(doc->InsertAxis(&inserted), S_OK);
    ASSERT_EQ(inserted, VARIANT_TRUE) << Failure();
    const std::wstring axis = Newest();
    {
        int unsupported = 0;
        std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, axis), unsupported));
        auto* captured = dynamic_cast<SAxis*>(record.get());
        ASSERT_TRUE(captured);
        EXPECT_EQ(captured->IsDefinedByPoints(), 0);
        std::vector<int> kinds;
        for (const PlaneReference& reference : captured->GetReferences()) kinds.push_back(reference.kind);
        EXPECT_EQ(kinds, GetParam().kinds);
    }

    CComPtr<IModelDoc> target = Plate(L"Target");
    ASSERT_TRUE(target);
    CopyInto(doc, axis, L"Target");
    if (HasFatalFailure()) return;
    CComPtr<IFeature> made;
    target->GetFeatureFromEnd(0, &made);
    ASSERT_EQ(TypeOf(made), L"RefAxis");
    CComPtr<IDispatch> object;
    ASSERT_EQ(made->GetFeatureObject(&object), S_OK);
    CComQIPtr<IRefAxis> copy(object);
    ASSERT_TRUE(copy);
    double v[6] = {};
    ASSERT_EQ(copy->GetRefAxisParams(v), S_OK);
    // Both ends lie on the line.
    const Point& p = GetParam().through;
    const Point& d = GetParam().direction;
    for (int end = 0; end < 2; ++end) {
        // The six values are the two ends of the axis. The vector from the expected point to an
        // end, crossed with the expected direction, vanishes when the end is on the line. For the
        // hole, an end at (0.05, 0.03, 0.02) gives zero, while one shifted 0.001 along x gives
        // -0.001 in y. Where the axis begins and ends is left open.
        const double w[3] = {v[3 * end] - p[0], v[3 * end + 1] - p[1], v[3 * end + 2] - p[2]};
        const double cross[3] = {w[1] * d[2] - w[2] * d[1], w[2] * d[0] - w[0] * d[2], w[0] * d[1] - w[1] * d[0]};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(cross[i], 0.0, 1e-9) << "end " << end << ", " << i;
    }
    // Its definition names the target's entities.
    CComPtr<IDispatch> definition;
    ASSERT_EQ(made->GetDefinition(&definition), S_OK);
    CComQIPtr<IRefAxisFeatureData> data(definition);
    ASSERT_TRUE(data);
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(target, nullptr, &granted), S_OK);
    LONG count = 0;
    data->GetSelectionsCount(&count);
    EXPECT_EQ(count, static_cast<LONG>(GetParam().kinds.size()));
    data->ReleaseSelectionAccess();
}

INSTANTIATE_TEST_SUITE_P(
    , SolidRecordAxes,
    testing::Values(AxisCase{"AlongAnEdge",
                             [](SolidRecordTest& t) { ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.0, kTop})); },
                             {1},
                             {0.0, 0.0, kTop},
                             {1, 0, 0}},
                    AxisCase{"OfTheHole",
                             [](SolidRecordTest& t) {
                                 ASSERT_TRUE(t.SelectFace({0.04, 0.03, 0.005}, {1, 0, 0}, 0, false));
                             },
                             {2},
                             {0.05, 0.03, 0.0},
                             {0, 0, 1}},
                    AxisCase{"WhereTwoPlanesMeet",
                             [](SolidRecordTest& t) {
                                 ASSERT_TRUE(t.SelectNamed(L"Front Plane", L"PLANE", 0, false));
                                 ASSERT_TRUE(t.SelectNamed(L"Right Plane", L"PLANE", 0));
                             },
                             {4, 4},
                             {0.0, 0.0, 0.0},
                             {0, 1, 0}}),
    [](const testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST_F(SolidRecordTest, AnAxisWhoseEntitiesTheTargetLacksIsNotMade) {
    doc = Plate(L"Source");
    // The axis is taken from the wall of the hole of radius 0.01. In the target the hole has
    // radius 0.005 about the same line, so the stored point at distance 0.01 lies in solid
    // material, although an axis at the old place would happen to be right.
    ASSERT_TRUE(SelectFace({0.04, 0.03, 0.005}, {1, 0, 0}, 0, false));
    VARIANT_BOOL inserted = VARIANT_FALSE;
    ASSERT_EQ(doc->InsertAxis(&inserted), S_OK);
    ASSERT_EQ(inserted, VARIANT_TRUE) << Failure();
    const std::wstring axis = Newest();
    // A smaller hole: no wall at the stored point.
    CComPtr<IModelDoc> target = Plate(L"Target", kLength, kThickness, 0.005);
    CopyFailsInto(axis, L"Target");
}

TEST_F(SolidRecordTest, AnImportedBodyIsCopiedAsItStoodBeforeTheFeaturesAfterIt) {
    doc = Plate(L"Source");
    const Solid plate = SolidOf(doc);
    SquareOnTop(0.01, 0.01, 0.02);
    // The boss adds 0.02 * 0.02 * 0.01 = 4e-6 after the import. Capturing the imported body has to
    // leave this out, so the copy is held against the bare plate, whereas the source must have its
    // boss again when the copy is done.
    ASSERT_EQ(Boss(hostapi::kEndBlind, 0.01), S_OK) << Failure();
    CComPtr<IFeature> imported;
    GetFirstTreeFeature(doc, imported);
    ASSERT_EQ(TypeOf(imported), L"Imported");
    CComPtr<IModelDoc> target = NewPart(L"Empty");
    CopyInto(doc, NameOf(imported), L"Empty");
    if (HasFatalFailure()) return;
    const Solid copy = SolidOf(target);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.bodies, 1);
    EXPECT_NEAR(copy.volume, plate.volume, 1e-6 * plate.volume);
    // The source is back at its end.
    EXPECT_NEAR(SolidOf(doc).volume, plate.volume + 0.02 * 0.02 * 0.01, 1e-6 * plate.volume);
}

/// A target that lacks one entity the feature stands on.
struct MissingCase {
    // One row: a feature built on the full plate and the sizes of a target on which part of what
    // it needs is missing. The building functions are those of the table of kinds.
    const char* name;
    std::function<void(SolidRecordTest&)> make;
    double length;
    double thickness;
    double hole;
};

class SolidRecordMissing : public SolidRecordTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(SolidRecordMissing, ARecordThatCannotFindWhatItStandsOnFailsAndLeavesTheTargetAsItWas) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    GetParam().make(*this);
    if (HasFatalFailure()) return;
    const std::wstring feature = Newest();
    CComPtr<IModelDoc> target = Plate(L"Target", GetParam().length, GetParam().thickness, GetParam().hole);
    ASSERT_TRUE(target);
    // The volume is compared as well as the history, since a feature undone halfway might leave
    // the list as long as before and the solid changed.
    const Solid before = SolidOf(target);
    CopyFailsInto(feature, L"Target");
    if (HasFatalFailure()) return;
    EXPECT_NEAR(SolidOf(target).volume, before.volume, 1e-9 * before.volume);
}

// Each target differs in one size. A length of 0.08 takes away what lies at x 0.1, a thickness of
// 0.02 the face at z 0.01, and a hole of radius 0.005 the wall at x 0.04. Several rows keep one of
// their entities, such as the left end or the front edge, and so show whether a record would go on
// with the rest.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SolidRecordMissing,
    testing::Values(MissingCase{"BossUpToAVertexThatIsNotThere", UpToAVertexFromBelow, 0.08, kThickness, kHoleRadius},
                    MissingCase{"DraftOfAnEndThatIsNotThere", DraftOfTheEnds, 0.08, kThickness, kHoleRadius},
                    MissingCase{"DeleteOfAHoleThatIsNotThere", DeleteTheHole, kLength, kThickness, 0.005},
                    MissingCase{"ShellOfATopThatIsNotThere", ShellOpenAtTheTop, kLength, 0.02, kHoleRadius},
                    MissingCase{"MoveOfATopThatIsNotThere", MoveTheTopUp, kLength, 0.02, kHoleRadius},
                    // The plane the record makes for itself goes again with the move it cannot make.
                    MissingCase{"MoveAlongANewPlaneOfATopThatIsNotThere", MoveAlongAPlaneOfItsOwn, kLength, 0.02,
                                kHoleRadius},
                    MissingCase{"TurnAboutANewAxisOfAnEndThatIsNotThere", TurnTheRightEndAboutANewAxis, 0.08,
                                kThickness, kHoleRadius},
                    MissingCase{"TurnByTheTriadOfAnEndThatIsNotThere", TurnTheRightEndByTheTriad, 0.08, kThickness,
                                kHoleRadius},
                    // The axis the record makes for itself goes again with the move it cannot make.
                    MissingCase{"MoveAlongANewAxisOfATopThatIsNotThere", MoveAlongAnAxisOfItsOwn, kLength, 0.02,
                                kHoleRadius},
                    MissingCase{"OffsetSurfaceOfATopThatIsNotThere", OffsetOfTheTopAndLeftEnd, kLength, 0.02,
                                kHoleRadius},
                    MissingCase{"FilletOfAnEdgeThatIsNotThere", FilletOfTwoTopEdges, 0.08, kThickness, kHoleRadius},
                    MissingCase{"ChamferOfAVertexThatIsNotThere", ChamferAtAVertex, 0.08, kThickness, kHoleRadius}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// Walks through the two options, the add-in's and the host's, that must both be on for a failed
// feature to count as made. First the add-in allows failures and the host keeps nothing, then the
// host keeps the failed cut as well, and last the host keeps it while the add-in does not allow
// it.
TEST_F(SolidRecordTest, WithFailuresAllowedOnlyAFeatureTheHostKeptCountsAndTheRecordTakesItsName) {
    doc = Plate(L"Source");
    SquareCut(*this);
    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, Newest()), unsupported));
    ASSERT_TRUE(record);
    // A thinner plate: the cut's sketch plane lies above it, and the cut in the air.
    CComPtr<IModelDoc> target = Plate(L"Thin", kLength, 0.005, kHoleRadius);
    const auto history = host.FeatureHistory(L"Thin");
    // The paste target is set on the class and so holds for every record created afterwards.
    // Creating a record directly, without the paste command, lets the test look at its result,
    // flag and name after each attempt.
    SFeature::SetPasteTarget(target, CComQIPtr<IModelDoc2>(target));
    Clipboard().SetAllowFailedFeatureCreation(1);

    // The host makes nothing: no success, no name borrowed from the feature before.
    EXPECT_EQ(record->Create(), 0);
    EXPECT_EQ(record->IsCreated(), 0);
    EXPECT_TRUE(record->GetName().IsEmpty());
    EXPECT_EQ(host.FeatureHistory(L"Thin").size(), history.size()) << Narrow(host.DescribeHistory(L"Thin"));

    // The host keeps the failed cut: the record counts as made, under the failed cut's name.
    VARIANT_BOOL previous = VARIANT_FALSE;
    ASSERT_EQ(host.Application()->SetAllowFailedFeatureCreation(VARIANT_TRUE, &previous), S_OK);
    // The same record is tried again after its failure, so a failed attempt must leave it able to
    // be created.
    EXPECT_EQ(record->Create(), 1);
    EXPECT_EQ(record->IsCreated(), 1);
    CComPtr<IFeature> newest;
    target->GetFeatureFromEnd(0, &newest);
    EXPECT_EQ(TypeOf(newest), L"Cut");
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(record->GetName())), NameOf(newest));
    LONG error = 0;
    newest->GetErrorCode(&error);
    // The kept feature carries an error code. That separates a cut that is in the tree although it
    // failed from one that really cut something.
    EXPECT_NE(error, 0);
    host.Application()->SetAllowFailedFeatureCreation(VARIANT_FALSE, &previous);

    // Without the option the same failure is a failure, and the target is put back.
    Clipboard().SetAllowFailedFeatureCreation(0);
    ASSERT_TRUE(host.ActivateDocument(L"Source"));
    std::unique_ptr<SFeature> again(Clipboard().CaptureHostFeature(FeatureNamed(doc, Newest()), unsupported));
    ASSERT_TRUE(again);
    // Taken after the failed cut of the step before, which is still in the tree. The new attempt
    // makes another, as the host still keeps failures, and the record has to remove it: the length
    // must come back to this one.
    const auto now = host.FeatureHistory(L"Thin");
    ASSERT_EQ(host.Application()->SetAllowFailedFeatureCreation(VARIANT_TRUE, &previous), S_OK);
    EXPECT_EQ(again->Create(), 0);
    EXPECT_EQ(host.FeatureHistory(L"Thin").size(), now.size());
    host.Application()->SetAllowFailedFeatureCreation(VARIANT_FALSE, &previous);
}

TEST_F(SolidRecordTest, APasteIntoADocumentThatIsNotActiveCountsItsFeaturesThere) {
    doc = Plate(L"Source");
    FilletOfTwoTopEdges(*this);
    DeleteTheHole(*this);
    CComPtr<IModelDoc> target = Plate(L"Target");
    ASSERT_TRUE(host.ActivateDocument(L"Source"));
    // The fillet is selected by the name the host gives to the first one, and the deleted face by
    // being the newest. Two records have to be made in turn, the second after the first has
    // changed the target.
    SelectFeatures(doc, {L"Fillet1", Newest()});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 2) << Narrow(host.DescribeHistory(L"Source"));
    // The source stays active while the records go into the target.
    EXPECT_EQ(Clipboard().PasteFeatures(target), 1) << Narrow(Clipboard().GetLastPasteFailure());
    EXPECT_EQ(TitleOf(host.ActiveDocument()), L"Source");
    EXPECT_NEAR(SolidOf(target).volume, SolidOf(doc).volume, 1e-6 * SolidOf(doc).volume);
}

TEST_F(SolidRecordTest, AnUpToPlaneIsKeptAtAPointOfThePlaneItself) {
    doc = Plate(L"Source");
    const std::wstring plane = OffsetPlane(L"Front Plane", 0.004);
    SquareOnTop(0.065, 0.01, 0.02);
    ASSERT_TRUE(SelectNamed(plane, L"PLANE", 1));
    ASSERT_EQ(Cut(hostapi::kEndUpToSurface, 0.0), S_OK) << Failure();
    // Nothing can be selected while the cut is read.
    host.FailCall("IEntity::Select", E_FAIL);
    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, Newest()), unsupported));
    // Cleared before the assertions, so that a failing one cannot leave the forced failure in
    // force.
    host.ClearFailures();
    auto* cut = dynamic_cast<SCutExtrude*>(record.get());
    ASSERT_TRUE(cut);
    ASSERT_NE(cut->Info().first.upToPlane, nullptr);
    // The plane lies 0.004 above the front plane. Its root point must be on it, not on the face
    // the cut was drawn on at z 0.01 nor at the model's origin.
    EXPECT_NEAR(cut->Info().first.upToPlane->GetRootPoint().z(), 0.004, 1e-12);
    EXPECT_NEAR(cut->Info().first.upToPlane->GetNormal().z(), 1.0, 1e-12);
}

TEST_F(SolidRecordTest, AnImportedBodyWhoseFeatureTheHostRefusesIsNotCreated) {
    doc = Plate(L"Source");
    CComPtr<IFeature> imported;
    GetFirstTreeFeature(doc, imported);
    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(imported, unsupported));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetType(), 4);
    CComPtr<IModelDoc> target = NewPart(L"Empty");
    SFeature::SetPasteTarget(target, CComQIPtr<IModelDoc2>(target));
    // The host refuses the call that turns a body into a feature. The record must report that, and
    // not take the body it built for success. After the failure is cleared the same record
    // succeeds, so it still has its body.
    host.FailCall("IPartDoc::CreateFeatureFromBody", E_FAIL);
    EXPECT_EQ(record->Create(), 0);
    EXPECT_EQ(record->IsCreated(), 0);
    host.ClearFailures();
    EXPECT_EQ(record->Create(), 1);
    EXPECT_EQ(record->IsCreated(), 1);
    EXPECT_NEAR(SolidOf(target).volume, SolidOf(doc).volume, 1e-9);
}

// With the add-in's option for unsupported features on, the swept cut is captured as the material
// it removes, with the record type of a cut thicken. The test first shows that without the option
// the same feature gives a sweep record.
TEST_F(SolidRecordTest, AFeatureCopiedAsItsBodyDifferenceGivesTheSameSolid) {
    doc = Plate(L"Source");
    SweepDownThroughThePlate({0.08, 0.03, kTop}, 0.005);
    if (HasFatalFailure()) return;
    CComPtr<IFeature> made;
    ASSERT_EQ(Manager()->InsertCutSweep(0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, -1, -1, 0.0, -1, &made), S_OK)
        << Failure();
    const std::wstring sweep = NameOf(made);
    // From here on the sweep is looked up by name, so that no pointer to it is held while the
    // capture rolls the history back.
    made.Release();
    const Solid source = SolidOf(doc);
    CComPtr<IModelDoc> target = Plate(L"Target");
    ASSERT_TRUE(host.ActivateDocument(L"Source"));

    // Without the option a swept cut is copied as a sweep.
    int unsupported = 0;
    std::unique_ptr<SFeature> sweepRecord(Clipboard().CaptureHostFeature(FeatureNamed(doc, sweep), unsupported));
    ASSERT_TRUE(sweepRecord);
    EXPECT_EQ(sweepRecord->GetType(), 25);
    sweepRecord.reset();

    // The option sits on the application object and not on a record, so it also governs the copy
    // command further down. It is set back to 0 at the end.
    TRXApp::Instance()->SetUnsupportedFeaturesOption(1);
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, sweep), unsupported));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetType(), 20);
    EXPECT_EQ(Clipboard().GetErrorState(), 0);
    // The source is back at its end, as it was.
    EXPECT_NEAR(SolidOf(doc).volume, source.volume, 1e-12);
    for (const auto& feature : host.FeatureHistory(L"Source")) EXPECT_FALSE(feature.rolledBack);
    record.reset();

    CopyInto(doc, sweep, L"Target");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SolidOf(target).valid);
    EXPECT_NEAR(SolidOf(target).volume, source.volume, 1e-6 * source.volume);
    TRXApp::Instance()->SetUnsupportedFeaturesOption(0);
}

TEST_F(SolidRecordTest, ASweepWithAGuideCurveIsCopiedOnlyAsItsBodyDifference) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    // A disc on the top, swept straight up and widened by a guide to twice its radius.
    const Point c{0.08, 0.03, kTop};
    // The disc starts with radius 0.004 and the guide ends at 0.008, over a height of 0.02. Path
    // and guide are straight, so the result is a cone frustum whose volume can be written down.
    const double r = 0.004, h = 0.02;
    doc->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectFace(c, {0, 0, 1}, 0, false));
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    const Point centre = Local(c), rim = Local({c[0] + r, c[1], c[2]});
    CComPtr<ISketchSegment> circle;
    ASSERT_EQ(doc->CreateSketchCircle(centre[0], centre[1], centre[2], rim[0], rim[1], rim[2], &circle), S_OK);
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    const std::wstring profile = Newest();
    CComPtr<ISketchSegment> line;
    ASSERT_EQ(doc->Insert3DSketch(), S_OK);
    ASSERT_EQ(doc->CreateSketchLine(c[0], c[1], c[2], c[0], c[1], c[2] + h, &line), S_OK);
    ASSERT_EQ(doc->Insert3DSketch(), S_OK);
    const std::wstring path = Newest();
    // Empties the pointer before it is used again as an out parameter: CComPtr's address operator
    // expects a null pointer and would otherwise drop the reference it holds.
    line.Release();
    ASSERT_EQ(doc->Insert3DSketch(), S_OK);
    // The guide starts on the rim of the disc, at the point the circle was drawn through, and
    // leans out by r over the height. A guide that did not touch the profile could not steer it.
    ASSERT_EQ(doc->CreateSketchLine(c[0] + r, c[1], c[2], c[0] + 2 * r, c[1], c[2] + h, &line), S_OK);
    ASSERT_EQ(doc->Insert3DSketch(), S_OK);
    const std::wstring guide = Newest();
    doc->ClearSelection(hostapi::kClearWholeSelection);
    // The marks give the parts: 4 for the path, 1 for the profile and 2 for the guide. The first
    // pick replaces the old selection and the other two add to it.
    ASSERT_TRUE(SelectNamed(path, L"SKETCH", 4, false));
    ASSERT_TRUE(SelectNamed(profile, L"SKETCH", 1));
    ASSERT_TRUE(SelectNamed(guide, L"SKETCH", 2));
    CComPtr<IFeature> made;
    ASSERT_EQ(Manager()->InsertSweep(0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, -1, -1, -1, 0.0, -1, &made), S_OK)
        << Failure();
    const std::wstring sweep = NameOf(made);
    made.Release();
    const Solid source = SolidOf(doc);
    // The frustum's volume is pi * h / 3 * (r * r + r * 2r + 4 * r * r), which is where the 7
    // comes from, about 2.35e-6 here. This makes sure that the guide did widen the sweep: a plain
    // cylinder would have 3 in place of 7.
    ASSERT_NEAR(source.volume - kLength * kWidth * kThickness + std::numbers::pi * kHoleRadius * kHoleRadius * kThickness,
                std::numbers::pi * h / 3.0 * 7.0 * r * r, 1e-6 * source.volume);

    // As a sweep it cannot be copied.
    int unsupported = 0;
    std::unique_ptr<SFeature> none(Clipboard().CaptureHostFeature(FeatureNamed(doc, sweep), unsupported));
    EXPECT_FALSE(none);
    // Apart from the missing record, the out value tells the caller that the feature is of a sort
    // the add-in cannot copy as it is.
    EXPECT_EQ(unsupported, 1);

    CComPtr<IModelDoc> target = Plate(L"Target");
    ASSERT_TRUE(target);
    TRXApp::Instance()->SetUnsupportedFeaturesOption(1);
    ASSERT_TRUE(host.ActivateDocument(L"Source"));
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, sweep), unsupported));
    ASSERT_TRUE(record);
    // The material it adds, as a boss thicken's record.
    EXPECT_EQ(record->GetType(), 19);
    record.reset();
    CopyInto(doc, sweep, L"Target");
    // Put back before the check that may leave the test, so the option is reset on that way out
    // too.
    TRXApp::Instance()->SetUnsupportedFeaturesOption(0);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SolidOf(target).valid);
    EXPECT_NEAR(SolidOf(target).volume, source.volume, 1e-6 * source.volume);
}

TEST_F(SolidRecordTest, ARibBetweenTheWallsOfAChannelIsCopiedIntoAnotherChannel) {
    // The same shape is opened twice, so that the floor and the walls the rib runs to lie at the
    // same places in the source and in the target.
    const kernel::Shape channel = testsupport::channel(0.1, 0.04, 0.03, 0.005, 0.005);
    auto opened = host.OpenPartFromShape(channel, L"Source");
    ASSERT_TRUE(opened);
    doc = *opened;
    // A line at the rib's height above the floor: a wall runs down from it to the floor.
    const std::wstring plane = OffsetPlane(L"Front Plane", 0.02);
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    // The sketch stays open and the rib is made from it. The line is 0.04 long and ends short of
    // any need to touch the body; the rib grows from it to the material around.
    Line({0.03, 0.02, 0.02}, {0.07, 0.02, 0.02});
    ASSERT_EQ(doc->InsertRib2(1, 0, 0.004, 0, 0, 0, 0, 0.0, 1), S_OK) << Failure();
    const std::wstring rib = Newest();
    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, rib), unsupported));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetType(), 12);
    record.reset();
    auto target = host.OpenPartFromShape(channel, L"Target");
    ASSERT_TRUE(target);
    // The source must have more material than the bare channel. Without this the comparison at the
    // end would also pass for a rib that added nothing.
    ASSERT_GT(SolidOf(doc).volume, SolidOf(*target).volume + 1e-7);
    CopyInto(doc, rib, L"Target");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SolidOf(*target).valid);
    EXPECT_NEAR(SolidOf(*target).volume, SolidOf(doc).volume, 1e-6 * SolidOf(doc).volume);
}

}  // namespace

namespace {

// Fixture of the lofts: draws the two profiles in doc and leaves them selected, both with mark 1
// and in order from the lower to the upper. The loft has to follow at once, while the selection
// stands.
class SolidRecordLoft : public SolidRecordTest {
public:
    /// Two squares, 0.02 on the front plane and 0.01 centred 0.02 above it, selected for a loft.
    void TwoSquares() {
        doc->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(L"Front Plane", L"PLANE", 0, false));
        ASSERT_EQ(doc->InsertSketch(), S_OK);
        Rectangle(0.0, 0.0, 0.02, 0.02, 0.0);
        ASSERT_EQ(doc->InsertSketch(), S_OK);
        const std::wstring first = Newest();
        ASSERT_FALSE(OffsetPlane(L"Front Plane", 0.02).empty());
        ASSERT_EQ(doc->InsertSketch(), S_OK);
        // The upper square is inset by 0.005 on each side, so both squares are centred on (0.01,
        // 0.01) and the loft between them is an upright frustum.
        Rectangle(0.005, 0.005, 0.015, 0.015, 0.02);
        ASSERT_EQ(doc->InsertSketch(), S_OK);
        const std::wstring second = Newest();
        doc->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(first, L"SKETCH", 1, false));
        ASSERT_TRUE(SelectNamed(second, L"SKETCH", 1));
    }
};

TEST_F(SolidRecordLoft, ALoftThatStartsThePartIsCopiedIntoAnEmptyPart) {
    doc = host.NewDocument(hostapi::kDocumentPart, L"Source");
    ASSERT_TRUE(doc);
    TwoSquares();
    if (HasFatalFailure()) return;
    // The values given here are read back from the record below: the second comes back as the
    // maintained tangency or the scope's companions expect, and the tangency at the start is 1. A
    // loft on two plain squares has the same shape with or without some of them, so the record is
    // checked field by field.
    ASSERT_EQ(doc->InsertLoft(0, 1, 0, 1.0, 1, 0, 0, 0.0, 0.0, 0), S_OK) << Failure();
    const std::wstring loft = Newest();
    const Solid source = SolidOf(doc);
    // The frustum between the squares.
    ASSERT_NEAR(source.volume, 0.02 / 3 * (4e-4 + 1e-4 + 2e-4), 1e-9);

    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, loft), unsupported));
    ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
    EXPECT_EQ(record->GetType(), 27);
    auto* captured = static_cast<SLoft*>(record.get());
    ASSERT_EQ(captured->profiles.size(), 2u);
    // The four sides of the first square. Were the record to keep fewer, the loft could not be
    // drawn again in a part that has no sketch of its own.
    EXPECT_EQ(captured->profiles[0]->GetEntityList().GetCount(), 4);
    EXPECT_EQ(captured->startTangency, 1);
    EXPECT_EQ(captured->maintainTangency, 1);
    EXPECT_EQ(captured->scope, 1);
    record.reset();

    CComPtr<IModelDoc> target = host.NewDocument(hostapi::kDocumentPart, L"Target");
    ASSERT_TRUE(target);
    // The target is an empty part, so the sketches and the plane of the upper one have to come
    // with the record.
    CopyInto(doc, loft, L"Target");
    if (HasFatalFailure()) return;
    const Solid copy = SolidOf(target);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.bodies, 1);
    EXPECT_NEAR(copy.volume, source.volume, 1e-6 * source.volume);
    CComPtr<IFeature> made;
    target->GetFeatureFromEnd(0, &made);
    EXPECT_EQ(TypeOf(made), std::wstring(hostapi::kTypeLoft));
}

TEST_F(SolidRecordLoft, ALoftAddedToABodyIsNotCopiedAsALoft) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    // The squares stand on the plate's top.
    doc->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectFace({0.005, 0.005, kTop}, {0, 0, 1}, 0, false));
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    // Same squares as in the fixture, but the lower one lies on the plate's top, so the loft
    // unites with a body that is already there. The plane for the upper one is offset from the
    // front plane, hence the height kTop + 0.02.
    Rectangle(0.0, 0.0, 0.02, 0.02, kTop);
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    const std::wstring first = Newest();
    ASSERT_FALSE(OffsetPlane(L"Front Plane", kTop + 0.02).empty());
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    Rectangle(0.005, 0.005, 0.015, 0.015, kTop + 0.02);
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    const std::wstring second = Newest();
    doc->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectNamed(first, L"SKETCH", 1, false));
    ASSERT_TRUE(SelectNamed(second, L"SKETCH", 1));
    ASSERT_EQ(doc->InsertLoft(0, 0, 0, 1.0, 0, 0, 0, 0.0, 0.0, 0), S_OK) << Failure();
    const std::wstring loft = Newest();
    int unsupported = 0;
    // No record comes back, and the clipboard's error state says why the caller got nothing. That
    // is the difference from the loft in the empty part, which is captured as type 27.
    EXPECT_EQ(Clipboard().CaptureHostFeature(FeatureNamed(doc, loft), unsupported), nullptr);
    EXPECT_EQ(Clipboard().GetErrorState(), -1);
    // With the option it is copied as the material it adds.
    TRXApp::Instance()->SetUnsupportedFeaturesOption(1);
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, loft), unsupported));
    TRXApp::Instance()->SetUnsupportedFeaturesOption(0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetType(), 19);
}

}  // namespace

namespace {

/// The sheet-metal feature of the document; null when it has none.
CComPtr<ISheetMetalFeatureData> SheetOf(IModelDoc* document) {
    // Goes through the features from the first to the last and returns the data of the first
    // sheet-metal feature it meets. Data that cannot be read as sheet metal gives null too, so
    // callers assert on the result.
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        if (TypeOf(feature) == hostapi::kTypeSheetMetal) {
            CComPtr<IDispatch> definition;
            feature->GetDefinition(&definition);
            return CComQIPtr<ISheetMetalFeatureData>(definition.p);
        }
        // A new pointer for each step, since the address operator wants an empty one. Assigning it
        // to the loop's pointer releases the feature that was left behind.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return nullptr;
}

class SolidRecordSheetMetal : public SolidRecordTest, public testing::WithParamInterface<SHORT> {};

// Converts the source with values that differ from those SheetMetalPart uses, so that defaults
// filled in by the host could not be taken for copied ones. The parameter switches the automatic
// reliefs on or off.
TEST_P(SolidRecordSheetMetal, ThePlateOfTheCopyIsSheetMetalWithTheSameDefaults) {
    const SHORT reliefs = GetParam();
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(SelectFace({0.005, 0.005, kTop}, {0, 0, 1}, 0, false));
    SHORT converted = 0;
    ASSERT_EQ(CComQIPtr<IPartDoc>(doc.p)->InsertConvertToSheetMetal(0.002, nullptr, 0.4, 0.0003, reliefs, 0.5, 1,
                                                                   &converted),
              S_OK);
    ASSERT_EQ(converted, 1) << Failure();
    CComPtr<ISheetMetalFeatureData> source = SheetOf(doc);
    ASSERT_TRUE(source);
    std::wstring sheet;
    // The name is looked up by type, since the newest feature need not be the sheet-metal one
    // after a conversion.
    for (const auto& feature : host.FeatureHistory(L"Source"))
        if (feature.typeName == hostapi::kTypeSheetMetal) sheet = feature.name;
    ASSERT_FALSE(sheet.empty());

    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, sheet), unsupported));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetType(), 21);
    auto* captured = static_cast<SSheetMetal*>(record.get());
    // The record keeps the switch as 0 or 1. The thickness is not an argument of the conversion;
    // it has to come from the plate itself.
    EXPECT_EQ(captured->autoRelief, reliefs != 0 ? 1 : 0);
    EXPECT_DOUBLE_EQ(captured->thickness, kThickness);
    EXPECT_DOUBLE_EQ(captured->reliefRatio, 0.5);
    EXPECT_NEAR(captured->fixedFacePoint.z(), kTop, 1e-9);
    record.reset();

    CComPtr<IModelDoc> target = Plate(L"Target");
    CopyInto(doc, sheet, L"Target");
    if (HasFatalFailure()) return;
    CComPtr<ISheetMetalFeatureData> copy = SheetOf(target);
    ASSERT_TRUE(copy);
    // Row 0 is the source and row 1 the copy. The columns are thickness, bend radius, k-factor,
    // bend allowance and relief ratio; the first four must agree exactly, and the last is looked
    // at on its own.
    double values[2][5] = {};
    LONG relief[2] = {-1, -1};
    ISheetMetalFeatureData* both[2] = {source.p, copy.p};
    for (int i = 0; i < 2; ++i) {
        both[i]->GetThickness(&values[i][0]);
        both[i]->GetBendRadius(&values[i][1]);
        both[i]->GetKFactor(&values[i][2]);
        both[i]->GetBendAllowance(&values[i][3]);
        both[i]->GetAutoReliefType(&relief[i]);
        both[i]->GetReliefRatio(&values[i][4]);
    }
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(values[1][j], values[0][j]) << j;
    EXPECT_EQ(relief[1], relief[0]);
    // The host's standard relief ratio, whatever the source's.
    EXPECT_DOUBLE_EQ(values[1][4], 0.05);
    // The same fixed face: the top.
    CComPtr<IDispatch> fixed;
    copy->GetFixedFace(&fixed);
    CComQIPtr<IFace2> face(fixed.p);
    ASSERT_TRUE(face);
    double box[6] = {};
    face->GetBox(box);
    // The lowest and highest z of the face's box are both at the top, so the face is flat and is
    // the top one and not the bottom.
    EXPECT_NEAR(box[2], kTop, 1e-9);
    EXPECT_NEAR(box[5], kTop, 1e-9);
    EXPECT_NEAR(SolidOf(target).volume, SolidOf(doc).volume, 1e-6 * SolidOf(doc).volume);

    // Pasted again into a part that is sheet metal now, the record leaves it as it is.
    const auto history = host.FeatureHistory(L"Target");
    ASSERT_TRUE(host.ActivateDocument(L"Source"));
    std::unique_ptr<SFeature> again(Clipboard().CaptureHostFeature(FeatureNamed(doc, sheet), unsupported));
    ASSERT_TRUE(again);
    SFeature::SetPasteTarget(target, CComQIPtr<IModelDoc2>(target));
    // Create reports success although nothing was added, because the part already is what the
    // record asks for. The created flag stays 0, so the result and the flag have to be read
    // separately.
    EXPECT_EQ(again->Create(), 1);
    EXPECT_EQ(host.FeatureHistory(L"Target").size(), history.size());
    EXPECT_EQ(again->IsCreated(), 0);
}

INSTANTIATE_TEST_SUITE_P(Reliefs, SolidRecordSheetMetal, testing::Values(SHORT{1}, SHORT{0}));

}  // namespace

namespace {

/// A sheet bent once, turned into sheet metal from its floor's outer face.
class SolidRecordEdgeFlange : public SolidRecordTest {
public:
    // Sizes of the bent sheet. Its top edge lies at x kSheetLength and y kSheetHeight and runs
    // along z over the depth, and is picked at half the depth by the tests of the flange and the
    // hem.
    static constexpr double kSheetLength = 0.05;
    static constexpr double kSheetHeight = 0.03;
    static constexpr double kSheetDepth = 0.02;

    CComPtr<IModelDoc> SheetPart(const std::wstring& title) {
        // The ray starts far below the sheet and runs up along y, so the first face it meets is
        // the outer side of the floor, which becomes the fixed face.
        return SheetMetalPart(testsupport::bentSheet(kSheetLength, kSheetHeight, kSheetDepth, 0.002, 0.004), title,
                              {0.01, -1.0, kSheetDepth / 2}, {0, 1, 0});
    }
    CComPtr<ICustomBendAllowance> Allowance(double factor) {
        // The allowance is made by doc's feature manager, so doc must be set before this is
        // called. On failure a null pointer is returned beside the recorded error.
        CComPtr<ICustomBendAllowance> allowance;
        EXPECT_EQ(Manager()->CreateCustomBendAllowance(&allowance), S_OK);
        if (allowance) {
            EXPECT_EQ(allowance->SetKFactor(factor), S_OK);
        }
        return allowance;
    }
    /// The k-factor of the feature's own bend allowance; -1 when it uses the sheet's default.
    template <class Data>
    static double OwnFactor(IFeature* feature) {
        // Results other than a k-factor are negative: -1 for the sheet's default, -2 when the data
        // or the allowance cannot be read, and -3 when an allowance is there but gave no factor.
        // Each differs from a real factor, so a comparison with 0.35 fails in all three cases. It
        // suits any feature data that has the two allowance getters.
        CComPtr<IDispatch> definition;
        if (feature == nullptr || feature->GetDefinition(&definition) != S_OK) return -2;
        CComQIPtr<Data> data(definition.p);
        SHORT useDefault = -1;
        if (!data || data->GetUseDefaultBendAllowance(&useDefault) != S_OK) return -2;
        if (useDefault == 1) return -1;
        CComPtr<ICustomBendAllowance> own;
        double factor = -3;
        if (data->GetCustomBendAllowance(&own) != S_OK || !own) return -2;
        own->GetKFactor(&factor);
        return factor;
    }
};

// Makes the flange by hand in the source, then tries three targets in effect: the source with an
// unfit allowance, a part of the same shape that is no sheet metal, and a sheet that can take it.
TEST_F(SolidRecordEdgeFlange, AFlangeOnTheTopEdgeIsCopiedOntoTheSameEdgeOfAnotherSheet) {
    doc = SheetPart(L"Source");
    ASSERT_TRUE(doc);
    const double volume = SolidOf(doc).volume;
    // A wall 0.012 high straight up from the top edge, across the sheet's depth.
    const Point top{kSheetLength, kSheetHeight, kSheetDepth / 2};
    ASSERT_TRUE(SelectAt(L"EDGE", top));
    CComPtr<ISelectionMgr> selection;
    doc->GetSelectionManager(&selection);
    CComPtr<IDispatch> edge;
    // The flange call wants the edge itself and not a selection, so the edge is fetched from the
    // selection manager before the sketch is made and the selection changes.
    ASSERT_EQ(selection->GetSelectedObject(1, &edge), S_OK);
    CComPtr<ISketch> sketch;
    ASSERT_EQ(doc->CreateEdgeFlangeSketch(std::numbers::pi / 2, 0, &sketch), S_OK) << Failure();
    // The host makes the flange's sketch on the selected edge; it has to be opened for editing
    // before the outline is drawn and closed again before the flange is made. The outline is a
    // rectangle of 0.012 by the full depth of 0.02.
    ASSERT_EQ(doc->EditSketch(), S_OK);
    const double x0 = kSheetLength, x1 = kSheetLength + 0.012;
    Line({x0, kSheetHeight, 0.0}, {x1, kSheetHeight, 0.0});
    Line({x1, kSheetHeight, 0.0}, {x1, kSheetHeight, kSheetDepth});
    Line({x1, kSheetHeight, kSheetDepth}, {x0, kSheetHeight, kSheetDepth});
    Line({x0, kSheetHeight, kSheetDepth}, {x0, kSheetHeight, 0.0});
    ASSERT_EQ(doc->InsertSketch2(VARIANT_TRUE), S_OK);
    CComPtr<IFeature> made;
    // An allowance the host did not make is refused, and the flange is not made.
    const std::size_t features = host.FeatureHistory(L"Source").size();
    EXPECT_EQ(doc->InsertSheetMetalEdgeFlange(edge, sketch, 16, std::numbers::pi / 2, 0.001, 2, 0.0, 2, 0.5, 0.01,
                                              0.01, edge, &made),
              S_FALSE);
    EXPECT_FALSE(made);
    EXPECT_EQ(host.FeatureHistory(L"Source").size(), features);
    // With a bend allowance of its own.
    ASSERT_EQ(doc->InsertSheetMetalEdgeFlange(edge, sketch, 16, std::numbers::pi / 2, 0.001, 2, 0.0, 2, 0.5, 0.01,
                                              0.01, Allowance(0.35), &made),
              S_OK)
        << Failure();
    // The factor is read back from the feature, before the copy, so a failure later on can be laid
    // to the copying and not to the source.
    EXPECT_DOUBLE_EQ(OwnFactor<IEdgeFlangeFeatureData>(made), 0.35);
    const std::wstring flange = NameOf(made);
    made.Release();
    const Solid source = SolidOf(doc);
    ASSERT_TRUE(source.valid);
    ASSERT_GT(source.volume, volume * (1 + 1e-6));

    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, flange), unsupported));
    ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
    EXPECT_EQ(record->GetType(), 22);
    // The option value handed to the host, 16, has to come back unchanged from the record, which
    // may store it in another form.
    EXPECT_EQ(static_cast<SEdgeFlange*>(record.get())->OptionBits(), 16);
    EXPECT_TRUE(static_cast<SEdgeFlange*>(record.get())->allowance);
    record.reset();

    // Not into a part that is no sheet metal: the target is left as it was.
    auto plain = host.OpenPartFromShape(
        testsupport::bentSheet(kSheetLength, kSheetHeight, kSheetDepth, 0.002, 0.004), L"Plain");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(host.ActivateDocument(L"Source"));
    // The edge is at the same place in the plain part, so the record does find it. It has to fail
    // for want of sheet metal, and without leaving the flange's sketch behind.
    std::unique_ptr<SFeature> again(Clipboard().CaptureHostFeature(FeatureNamed(doc, flange), unsupported));
    ASSERT_TRUE(again);
    const auto plainHistory = host.FeatureHistory(L"Plain");
    SFeature::SetPasteTarget(*plain, CComQIPtr<IModelDoc2>((*plain).p));
    EXPECT_EQ(again->Create(), 0);
    EXPECT_EQ(host.FeatureHistory(L"Plain").size(), plainHistory.size());
    // The target set by hand is let go before the paste command below sets its own.
    SFeature::ReleasePasteTarget();

    CComPtr<IModelDoc> target = SheetPart(L"Target");
    ASSERT_TRUE(target);
    CopyInto(doc, flange, L"Target");
    if (HasFatalFailure()) return;
    const Solid copy = SolidOf(target);
    EXPECT_TRUE(copy.valid);
    EXPECT_NEAR(copy.volume, source.volume, 1e-6 * source.volume);
    CComPtr<IFeature> last;
    target->GetFeatureFromEnd(0, &last);
    EXPECT_EQ(TypeOf(last), std::wstring(hostapi::kTypeEdgeFlange));
    EXPECT_DOUBLE_EQ(OwnFactor<IEdgeFlangeFeatureData>(last), 0.35);
}

}  // namespace

namespace {

TEST_F(SolidRecordEdgeFlange, AnOpenHemOnTheTopEdgeIsCopiedOntoTheSameEdgeOfAnotherSheet) {
    doc = SheetPart(L"Source");
    ASSERT_TRUE(doc);
    const double volume = SolidOf(doc).volume;
    doc->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectAt(L"EDGE", {kSheetLength, kSheetHeight, kSheetDepth / 2}));
    // An open hem: radius 0.001 first, then the angle; with a bend allowance of its own.
    CComPtr<IFeature> made;
    // Radius and angle stand side by side in the call and are both plain numbers, 0.001 and pi.
    // The record is checked for each by name below, which would show if they had been exchanged.
    ASSERT_EQ(doc->InsertSheetMetalHem(0, 1, 0, 0.01, 0.002, 0.001, std::numbers::pi, 0.05, Allowance(0.25), &made),
              S_OK)
        << Failure();
    const std::wstring hem = Newest();
    // The feature handed back and the newest one in the history must be the same, since the two
    // are used in turn afterwards.
    EXPECT_EQ(NameOf(made), hem);
    EXPECT_DOUBLE_EQ(OwnFactor<IHemFeatureData>(made), 0.25);
    const Solid source = SolidOf(doc);
    ASSERT_TRUE(source.valid);
    ASSERT_GT(source.volume, volume * (1 + 1e-6));

    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, hem), unsupported));
    ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
    EXPECT_EQ(record->GetType(), 23);
    auto* captured = static_cast<SHemFlange*>(record.get());
    ASSERT_EQ(captured->edgePoints.size(), 1u);
    EXPECT_DOUBLE_EQ(captured->radius, 0.001);
    EXPECT_DOUBLE_EQ(captured->angle, std::numbers::pi);
    EXPECT_TRUE(captured->allowance);
    record.reset();

    CComPtr<IModelDoc> target = SheetPart(L"Target");
    ASSERT_TRUE(target);
    CopyInto(doc, hem, L"Target");
    if (HasFatalFailure()) return;
    const Solid copy = SolidOf(target);
    EXPECT_TRUE(copy.valid);
    EXPECT_NEAR(copy.volume, source.volume, 1e-6 * source.volume);
    CComPtr<IFeature> last;
    target->GetFeatureFromEnd(0, &last);
    EXPECT_EQ(TypeOf(last), std::wstring(hostapi::kTypeHem));
    EXPECT_DOUBLE_EQ(OwnFactor<IHemFeatureData>(last), 0.25);

    // A hem of the sheet's default allowance is copied with the default.
    CComPtr<IModelDoc> plainSource = SheetPart(L"Default source");
    // The helpers for selecting and for reporting failures work on doc, so it is pointed at the
    // new sheet before the second hem is made.
    doc = plainSource;
    ASSERT_TRUE(SelectAt(L"EDGE", {kSheetLength, kSheetHeight, kSheetDepth / 2}));
    ASSERT_EQ(doc->InsertSheetMetalHem(0, 1, 0, 0.01, 0.002, 0.001, std::numbers::pi, 0.05), S_OK) << Failure();
    const std::wstring plainHem = Newest();
    CComPtr<IModelDoc> plainTarget = SheetPart(L"Default target");
    CopyInto(doc, plainHem, L"Default target");
    if (HasFatalFailure()) return;
    last.Release();
    plainTarget->GetFeatureFromEnd(0, &last);
    EXPECT_EQ(TypeOf(last), std::wstring(hostapi::kTypeHem));
    // The value -1 says that the copied hem uses the sheet's default. An allowance of its own with
    // the same factor would bend the same way now, but would no longer follow the sheet.
    EXPECT_DOUBLE_EQ(OwnFactor<IHemFeatureData>(last), -1);
}

}  // namespace

namespace {

TEST_F(SolidRecordTest, AMiterFlangeAlongAPlateEdgeIsCopiedOntoTheSameEdgeOfAnotherPlate) {
    constexpr double kL = 0.06, kW = 0.04, kT = 0.002;
    // Makes source and target alike: a plain box whose top becomes the fixed face, since the ray
    // comes down from z 1.
    auto sheetPlate = [&](const std::wstring& title) {
        return SheetMetalPart(kernel::makeBox(kernel::Point{0, 0, 0}, kL, kW, kT).value(), title, {0.02, 0.02, 1.0},
                              {0, 0, -1});
    };
    doc = sheetPlate(L"Source");
    ASSERT_TRUE(doc);
    const double plate = SolidOf(doc).volume;
    // A brim: up 0.012 from the plate's corner on the right plane, then 0.008 out over -y.
    ASSERT_TRUE(SelectNamed(L"Right Plane", L"PLANE", 0, false));
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    // The profile stands on the plane x = 0 and starts at the end of the plate's upper front edge.
    // It has two segments, so the flange is bent twice: once where it leaves the plate and once
    // between the lines.
    Line({0, 0, kT}, {0, 0, kT + 0.012});
    Line({0, 0, kT + 0.012}, {0, -0.008, kT + 0.012});
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    const std::wstring sketch = Newest();
    ASSERT_TRUE(SelectNamed(sketch, L"SKETCH", 0, false));
    // The sketch is selected first and replaces the old selection; the edge the profile is to run
    // along is added to it.
    ASSERT_TRUE(SelectAt(L"EDGE", {kL / 2, 0, kT}));
    // With a bend allowance of its own.
    CComPtr<ICustomBendAllowance> allowance;
    ASSERT_EQ(Manager()->CreateCustomBendAllowance(&allowance), S_OK);
    ASSERT_EQ(allowance->SetKFactor(0.3), S_OK);
    CComPtr<IFeature> made;
    ASSERT_EQ(Manager()->InsertSheetMetalMiterFlange(0, 0.001, 0.0, 1, 0, 0.0, 0.0, 0.0, 1, 0, 2, 0.005, 0.003,
                                                    allowance, &made),
              S_OK)
        << Failure();
    const std::wstring miter = NameOf(made);
    made.Release();
    const Solid source = SolidOf(doc);
    ASSERT_TRUE(source.valid);
    ASSERT_GT(source.volume, plate * (1 + 1e-6));

    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, miter), unsupported));
    ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
    EXPECT_EQ(record->GetType(), 26);
    auto* captured = static_cast<SMiterFlange*>(record.get());
    EXPECT_EQ(captured->edgePoints.size(), 1u);
    EXPECT_EQ(captured->profile.GetEntityList().GetCount(), 2);
    // Start offset as given in the call. It differs from the other value beside it, 0.003, so one
    // could not be taken for the other.
    EXPECT_DOUBLE_EQ(captured->startOffset, 0.005);
    ASSERT_TRUE(captured->allowance);
    double factor = 0.0;
    captured->allowance->GetKFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 0.3);
    record.reset();

    CComPtr<IModelDoc> target = sheetPlate(L"Target");
    ASSERT_TRUE(target);
    CopyInto(doc, miter, L"Target");
    if (HasFatalFailure()) return;
    const Solid copy = SolidOf(target);
    EXPECT_TRUE(copy.valid);
    EXPECT_NEAR(copy.volume, source.volume, 1e-6 * source.volume);
    CComPtr<IFeature> last;
    target->GetFeatureFromEnd(0, &last);
    EXPECT_EQ(TypeOf(last), std::wstring(hostapi::kTypeMiterFlange));
    // The copy has the same allowance of its own.
    CComPtr<IDispatch> definition;
    ASSERT_EQ(last->GetDefinition(&definition), S_OK);
    CComQIPtr<IMiterFlangeFeatureData> data(definition.p);
    ASSERT_TRUE(data);
    // Starts with the value the test does not expect, so a getter that writes nothing makes the
    // check fail.
    SHORT useDefault = 1;
    data->GetUseDefaultBendAllowance(&useDefault);
    EXPECT_EQ(useDefault, 0);
    CComPtr<ICustomBendAllowance> copied;
    ASSERT_EQ(data->GetCustomBendAllowance(&copied), S_OK);
    factor = 0.0;
    copied->GetKFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 0.3);
}

/// The box of a feature's surface body: x0, y0, z0, x1, y1, z1.
std::array<double, 6> SurfaceBox(IFeature* feature) {
    // A feature without a surface body records a failure and gives a box of zeros, so the caller
    // can go on comparing.
    std::array<double, 6> box{};
    CComPtr<IDispatch> object;
    if (feature != nullptr) feature->GetFeatureObject(&object);
    CComQIPtr<IBody2> body(object.p);
    EXPECT_TRUE(body);
    if (body) body->GetBox(box.data());
    return box;
}

TEST_F(SolidRecordTest, AnOffsetSurfaceIsCopiedOntoTheSameFacesOfAnotherPart) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    OffsetOfTheTopAndLeftEnd(*this);
    if (HasFatalFailure()) return;
    const std::wstring surface = Newest();
    // Taken before the copy, as the measure for the sheet in the target. The box is enough here,
    // since the sheet consists of two flat pieces at right angles.
    const auto sourceBox = SurfaceBox(FeatureNamed(doc, surface));

    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, surface), unsupported));
    ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
    EXPECT_EQ(record->GetType(), 29);
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(record->GetSelectionType())), L"REFSURFACE");
    const auto* captured = static_cast<SSurfaceOffset*>(record.get());
    EXPECT_EQ(captured->FacePoints().size(), 2u);
    // Flip and distance are kept separately, the distance as a positive number. The two points are
    // one for each of the faces the sheet was made from.
    EXPECT_EQ(captured->Flip(), 1);
    EXPECT_DOUBLE_EQ(captured->Distance(), 0.002);
    record.reset();

    CComPtr<IModelDoc> target = Plate(L"Target");
    ASSERT_TRUE(target);
    const double plate = SolidOf(target).volume;
    CopyInto(doc, surface, L"Target");
    if (HasFatalFailure()) return;
    CComPtr<IFeature> made;
    target->GetFeatureFromEnd(0, &made);
    EXPECT_EQ(TypeOf(made), std::wstring(hostapi::kTypeOffsetSurface));
    const auto copyBox = SurfaceBox(made);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(copyBox[i], sourceBox[i], 1e-9) << i;
    // Flipped, the sheet lies inside the plate, below its top and right of its left end.
    EXPECT_NEAR(copyBox[5], kTop - 0.002, 1e-7);
    EXPECT_NEAR(copyBox[0], 0.002, 1e-7);
    // An offset surface is no solid, so the plate in the target must have the same volume as
    // before, to within rounding.
    EXPECT_NEAR(SolidOf(target).volume, plate, 1e-12);
}

/// A plate of sheet metal, its top face fixed.
CComPtr<IModelDoc> SheetPlate(hoststandin::HostController& host, const std::wstring& title, double length,
                              double width, double thickness) {
    auto opened =
        host.OpenPartFromShape(kernel::makeBox(kernel::Point{0, 0, 0}, length, width, thickness).value(), title);
    EXPECT_TRUE(opened);
    if (!opened) return nullptr;
    CComPtr<IModelDoc> part = *opened;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Picks the top from above at (0.02, 0.02), so the plate has to reach beyond that point in
    // length and width.
    part->SelectByRay(0.02, 0.02, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    EXPECT_NE(selected, VARIANT_FALSE);
    SHORT converted = 0;
    CComQIPtr<IPartDoc>(part.p)->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted);
    EXPECT_EQ(converted, 1);
    return part;
}

TEST_F(SolidRecordTest, ASketchedBendIsCopiedWithItsLineItsFixedFaceAndItsOwnAllowance) {
    constexpr double kL = 0.06, kW = 0.04, kT = 0.002;
    doc = SheetPlate(host, L"Source", kL, kW, kT);
    ASSERT_TRUE(doc);
    // A bend line across the top, which stays fixed, with an allowance of its own.
    ASSERT_TRUE(SelectFace({0.02, 0.02, kT}, {0, 0, 1}, 0, false));
    ASSERT_EQ(doc->InsertSketch(), S_OK);
    // The line runs over the full width at x 0.03. The sketch is left open: the pick that follows
    // replaces the selection and gives the side that stays, here the left one with the point at x
    // 0.01.
    Line({0.03, 0.0, kT}, {0.03, kW, kT});
    ASSERT_TRUE(SelectFace({0.01, 0.01, kT}, {0, 0, 1}, 0, false));
    CComPtr<ICustomBendAllowance> allowance;
    ASSERT_EQ(Manager()->CreateCustomBendAllowance(&allowance), S_OK);
    ASSERT_EQ(allowance->SetKFactor(0.4), S_OK);
    CComPtr<IFeature> bend;
    // The last numbers are a position type of 4 and the allowance with factor 0.4. The type is
    // followed through the record and the copy further down.
    ASSERT_EQ(Manager()->InsertSheetMetalSketchedBend(std::numbers::pi / 4, 0, 0.001, 1, 4, allowance, &bend), S_OK)
        << Failure();
    const std::wstring name = NameOf(bend);
    bend.Release();
    const Solid source = SolidOf(doc);

    int unsupported = 0;
    std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, name), unsupported));
    ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
    EXPECT_EQ(record->GetType(), 24);
    const auto* captured = static_cast<SSketchedBend*>(record.get());
    EXPECT_DOUBLE_EQ(captured->bendAngle, std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(captured->bendRadius, 0.001);
    EXPECT_EQ(captured->positionType, 4);
    EXPECT_EQ(captured->profile.GetEntityList().GetCount(), 1);
    // The fixed point lies on the source's top, in model coordinates.
    EXPECT_NEAR(captured->fixedPoint.z(), kT, 1e-9);
    ASSERT_NE(captured->GetBendAllowance(), nullptr);
    double factor = 0.0;
    captured->GetBendAllowance()->GetKFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 0.4);
    // Kept as a value, because the record it comes from is deleted on the next line and the point
    // is compared again at the end.
    const FRPosition fixed = captured->fixedPoint;
    record.reset();

    // A part that is not sheet metal takes no bend, and is left as it was.
    CComPtr<IModelDoc> solid = Plate(L"Solid");
    ASSERT_TRUE(solid);
    const auto history = host.FeatureHistory(L"Solid");
    ASSERT_TRUE(host.ActivateDocument(L"Source"));
    SelectFeatures(doc, {name});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    ASSERT_TRUE(host.ActivateDocument(L"Solid"));
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
    EXPECT_EQ(host.FeatureHistory(L"Solid").size(), history.size());
    // The bend that could not be pasted is still on the clipboard. It is thrown away so that the
    // next copy starts from an empty one.
    Clipboard().ClearClipboard();

    CComPtr<IModelDoc> target = SheetPlate(host, L"Target", kL, kW, kT);
    ASSERT_TRUE(target);
    CopyInto(doc, name, L"Target");
    if (HasFatalFailure()) return;
    CComPtr<IFeature> made;
    target->GetFeatureFromEnd(0, &made);
    ASSERT_EQ(TypeOf(made), std::wstring(hostapi::kTypeSketchBend));
    const Solid copy = SolidOf(target);
    EXPECT_TRUE(copy.valid);
    EXPECT_NEAR(copy.volume, source.volume, 1e-6 * source.volume);
    // The source is bent (an allowance factor below a half lengthens the sheet), and the copy
    // is bent the same way: the same centre of mass, moments and reach.
    EXPECT_GT(source.volume, kL * kW * kT * (1 + 1e-6));
    auto massOf = [](IModelDoc* part) {
        std::array<double, 12> values{};
        CComQIPtr<IPartDoc> asPart(part);
        CComPtr<IBody2> body;
        if (asPart && asPart->GetBody(&body) == S_OK && body) body->GetMassProperties(1.0, values.data());
        return values;
    };
    // The volume says nothing about which way or which side was bent. A copy bent down instead of
    // up, or with the other half fixed, has its centre of mass elsewhere, and that is compared in
    // absolute terms, the other values relative to their size.
    const std::array<double, 12> sourceMass = massOf(doc), copyMass = massOf(target);
    for (int k : {0, 1, 2}) EXPECT_NEAR(copyMass[k], sourceMass[k], 1e-9) << "centroid " << k;
    for (int k : {4, 6, 7, 8}) EXPECT_NEAR(copyMass[k], sourceMass[k], 1e-6 * std::fabs(sourceMass[k])) << "value " << k;
    // Read back from the copy: the same values, position 4 passed as 0, the same fixed face and allowance.
    ASSERT_TRUE(host.ActivateDocument(L"Target"));
    // The copy itself is captured as a source, which shows that the feature made by the add-in can
    // be copied on.
    std::unique_ptr<SFeature> again(Clipboard().CaptureHostFeature(made, unsupported));
    ASSERT_TRUE(again) << Narrow(Clipboard().GetLastCaptureFailure());
    const auto* copied = static_cast<SSketchedBend*>(again.get());
    EXPECT_DOUBLE_EQ(copied->bendAngle, std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(copied->bendRadius, 0.001);
    EXPECT_EQ(copied->positionType, 0);
    EXPECT_EQ(copied->profile.GetEntityList().GetCount(), 1);
    EXPECT_NEAR(copied->fixedPoint.x(), fixed.x(), 1e-9);
    EXPECT_NEAR(copied->fixedPoint.y(), fixed.y(), 1e-9);
    EXPECT_NEAR(copied->fixedPoint.z(), fixed.z(), 1e-9);
    ASSERT_NE(copied->GetBendAllowance(), nullptr);
    copied->GetBendAllowance()->GetKFactor(&factor);
    EXPECT_DOUBLE_EQ(factor, 0.4);
}

TEST_F(SolidRecordTest, AMoveFaceRecordKeepsItsReferenceAsGeometry) {
    doc = Plate(L"Source");
    ASSERT_TRUE(doc);
    // The two cases run one after the other on the same part. The first raises the top by 0.001,
    // which is why the second picks it at kTop + 0.001; they cannot be exchanged or run alone.
    struct Case {
        const char* name;
        std::function<void()> make;
        int kind;
    };
    const Case cases[] = {
        {"plane",
         [&] {
             ASSERT_TRUE(SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
             ASSERT_TRUE(SelectNamed(L"Front Plane", L"PLANE", 2));
             ASSERT_EQ(MoveFace(*this, hostapi::kMoveFaceTranslate, 0, 0.001), S_OK) << Failure();
         },
         hostapi::kSelectReferencePlane},
        {"triad",
         [&] {
             ASSERT_TRUE(SelectFace({0.02, 0.02, kTop + 0.001}, {0, 0, 1}, 1, false));
             const double triad[3] = {0.0, 0.0, 0.001};
             ASSERT_EQ(MoveFace(*this, hostapi::kMoveFaceTranslate, 0, 0.0, triad), S_OK) << Failure();
         },
         hostapi::kMoveFaceNoReference},
    };
    // The functions hold assertions of their own, and one that fails ends that function alone, so
    // the loop asks before it captures the newest feature.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        if (HasFatalFailure()) return;
        int unsupported = 0;
        std::unique_ptr<SFeature> record(Clipboard().CaptureHostFeature(FeatureNamed(doc, Newest()), unsupported));
        ASSERT_TRUE(record) << Narrow(Clipboard().GetLastCaptureFailure());
        const auto* move = static_cast<SMoveFace*>(record.get());
        EXPECT_EQ(move->ReferenceKind(), c.kind);
        EXPECT_EQ(move->MoveType(), hostapi::kMoveFaceTranslate);
        ASSERT_EQ(move->FacePoints().size(), 1u);
        if (c.kind == hostapi::kSelectReferencePlane) {
            // The plane is kept as a normal and a point on it, here pointing up and at z 0, so the
            // target needs no plane of that name to move the face in the same direction.
            EXPECT_NEAR(move->ReferenceNormal().z(), 1.0, 1e-12);
            EXPECT_NEAR(move->FirstReference().z(), 0.0, 1e-12);
            EXPECT_DOUBLE_EQ(move->Distance(), 0.001);
            // Triad values are kept only without a reference.
            for (double value : move->Triad()) EXPECT_EQ(value, 0.0);
        } else {
            // Without a reference the displacement lies in the triad, whose third value is the
            // move along z.
            EXPECT_DOUBLE_EQ(move->Triad()[2], 0.001);
        }
    }
}

}  // namespace
