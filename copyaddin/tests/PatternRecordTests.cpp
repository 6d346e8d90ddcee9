// The pattern records: linear (two directions along edges), circular (about a reference axis),
// mirror and sketch-driven patterns of holes copied from a plate into a second plate, where the
// solid and the pattern's definition must come out as the source's, skipped instances included;
// a pattern whose seeds are not all in the target is refused, and a seed is told apart from a
// neighbour of the target that shares its faces.
#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/records/SPattern.h"
#include "copyaddin/tests/TraxelTestSupport.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody.h"
#include "platform/host/ICircularPatternFeatureData.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/ILinearPatternFeatureData.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"

#include <array>
#include "tests/support/ReferenceSolids.h"

using namespace traxeltest;

namespace {

constexpr double kPi = 3.141592653589793;
// The plate spans (0, 0, 0) to (0.1, 0.06, 0.02), so its top lies at z = kT. The seed positions,
// edge picks and axes in the tests are chosen to fit these sizes; changing one can push a repeated
// hole off the plate or make a pick miss its edge.
constexpr double kL = 0.1, kW = 0.06, kT = 0.02;

// Cuts each wide character down to a char, which keeps ASCII text intact and garbles the rest.
// That is enough here, where the result goes into failure messages and traces.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The helpers build a source part, read a pattern back as comparable text and run the copy and
// paste. The fixture adds no state of its own: documents live in the inherited host, and the
// records pass from source to target through the one clipboard.
class PatternRecordTest : public TraxelTest {
protected:
    CComPtr<IModelDoc> Plate(const std::wstring& title) {
        auto opened = host.OpenPartFromShape(testsupport::referenceBox({0, 0, 0}, {kL, kW, kT}), title);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. On failure the test is marked failed and a null pointer comes back.
        EXPECT_TRUE(opened);
        return opened ? *opened : CComPtr<IModelDoc>();
    }
    static CComPtr<IFeatureManager> Manager(IModelDoc* document) {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }
    /// A plain hole through the plate at (x, y); its name.
    static std::wstring HoleAt(IModelDoc* document, double x, double y, double diameter = 0.006) {
        // The wizard works from the current selection, so whatever an earlier step left selected
        // must go first.
        document->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The ray starts at z = 1 and runs straight down, so it meets the top face at (x, y).
        // HoleWizard gets no coordinates: the picked point is what places the hole.
        document->SelectByRay(x, y, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        CComPtr<IFeature> hole;
        Manager(document)->HoleWizard(5, -1, -1, CComBSTR(L""), hostapi::kHoleEndThroughAll, diameter, kT, 0, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, &hole);
        // An empty name is the sign that no hole was made; callers test for it before they build
        // on the seed.
        return hole ? FeatureName(hole) : std::wstring();
    }
    // Takes the volume from the fourth mass property of the part's body. The condition runs left
    // to right, so each call is made on a pointer already known to be set; a failing step gives 0.
    static double Volume(IModelDoc* document) {
        CComQIPtr<IPartDoc> part(document);
        CComPtr<IBody2> body;
        double values[12] = {};
        if (!part || part->GetBody(&body) != S_OK || !body || body->GetMassProperties(0.0, values) != S_OK) return 0;
        return values[3];
    }
    // Finds features by type through the host's history of the titled document. The tests use it
    // on the target because a pasted feature need not carry the name it had in the source.
    std::vector<std::wstring> Named(const std::wstring& title, const std::wstring& type) const {
        std::vector<std::wstring> names;
        for (const auto& record : host.FeatureHistory(title))
            if (record.typeName == type) names.push_back(record.name);
        return names;
    }
    template <class Data>
    static CComPtr<Data> DataOf(IFeature* feature) {
        // Stays null when there is no feature, and the query for Data then gives null too. A
        // feature whose definition is of another kind ends the same way, which the Describe
        // functions report as "no pattern".
        CComPtr<IDispatch> definition;
        if (feature != nullptr) feature->GetDefinition(&definition);
        CComQIPtr<Data> data(definition.p);
        // The new CComPtr takes its own reference, so the object outlives the local query pointer
        // that is released on return.
        return CComPtr<Data>(data.p);
    }
    /// Skips the instances of the pattern by their numbers.
    template <class Data>
    static void Skip(IModelDoc* document, IFeature* pattern, std::vector<LONG> items) {
        CComPtr<IDispatch> definition;
        ASSERT_EQ(pattern->GetDefinition(&definition), S_OK);
        CComQIPtr<Data> data(definition.p);
        ASSERT_TRUE(data);
        // This changes the definition object; the model follows when ModifyDefinition is given
        // that same object below. Taking items by value provides the writable buffer that data()
        // passes on.
        ASSERT_EQ(data->SetSkippedItems(static_cast<LONG>(items.size()), items.data()), S_OK);
        VARIANT_BOOL modified = VARIANT_FALSE;
        // A fatal assertion leaves just this function, not the test that called it. A caller that
        // depends on the skip has to check the result itself, as the linear test does with its "
        // skip 4" check.
        ASSERT_EQ(pattern->ModifyDefinition(definition, document, nullptr, &modified), S_OK);
        ASSERT_EQ(modified, VARIANT_TRUE);
    }
    template <class Data>
    static std::vector<LONG> Skipped(Data* data) {
        CComVariant items;
        data->GetSkippedItems(&items);
        std::vector<LONG> numbers;
        // A variant that does not hold an array of LONG, such as one left empty, counts as no
        // skipped instances. The type must be checked before parray is touched.
        if (items.vt != (VT_ARRAY | VT_I4)) return numbers;
        // SAFEARRAY bounds are inclusive, hence the <= in the loop. Starting high below low makes
        // the loop run zero times if the bounds cannot be read.
        LONG low = 0, high = -1;
        SafeArrayGetLBound(items.parray, 1, &low);
        SafeArrayGetUBound(items.parray, 1, &high);
        for (LONG i = low; i <= high; ++i) {
            LONG value = 0;
            SafeArrayGetElement(items.parray, &i, &value);
            numbers.push_back(value);
        }
        return numbers;
    }
    // Turns the definition into text so that one comparison covers counts, spacings and skipped
    // numbers, and a failure prints both sides. Three by two instances with number 4 skipped read
    // "3x0.020000 2x0.025000 skip 4". std::to_string keeps six decimals, so smaller differences in
    // spacing do not show.
    static std::string DescribeLinear(ILinearPatternFeatureData* data) {
        if (data == nullptr) return "no pattern";
        LONG n1 = 0, n2 = 0;
        double s1 = 0, s2 = 0;
        VARIANT_BOOL r1 = 0, r2 = 0;
        data->GetD1TotalInstances(&n1), data->GetD2TotalInstances(&n2), data->GetD1Spacing(&s1);
        data->GetD2Spacing(&s2), data->GetD1ReverseDirection(&r1), data->GetD2ReverseDirection(&r2);
        std::string text = std::to_string(n1) + "x" + std::to_string(s1) + " " + std::to_string(n2) + "x" +
                           std::to_string(s2) + " skip";
        for (LONG item : Skipped(data)) text += " " + std::to_string(item);
        return text;
    }
    static std::string DescribeCircular(ICircularPatternFeatureData* data) {
        if (data == nullptr) return "no pattern";
        LONG n = 0;
        double s = 0;
        VARIANT_BOOL reverse = 0, equal = 0;
        data->GetTotalInstances(&n), data->GetSpacing(&s), data->GetReverseDirection(&reverse);
        data->GetEqualSpacing(&equal);
        // VARIANT_TRUE is -1, so the flag is compared with 0 to print as 1 or 0; the equal spacing
        // test searches for "equal 1". Four instances a quarter turn apart with number 2 skipped
        // read "4x1.570796 equal 0 skip 2".
        std::string text = std::to_string(n) + "x" + std::to_string(s) + " equal " + std::to_string(equal != 0) + " skip";
        for (LONG item : Skipped(data)) text += " " + std::to_string(item);
        return text;
    }
    /// A square-based boss of height h standing on the plate's top over [x0, x1] x [y0, y1]; its name.
    std::wstring BossOnTop(IModelDoc* document, double x0, double y0, double x1, double y1, double h) {
        document->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The pick point near the corner must be bare plate. The bosses in these tests start at x
        // = 0.015 or beyond, so the ray at x = 0.005 passes them and meets the plate's top, not
        // the top of a boss.
        document->SelectByRay(0.005, 0.005, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        // InsertSketch works as a toggle: this call opens a sketch on the selected face, and the
        // one after the lines closes it.
        if (selected != VARIANT_TRUE || document->InsertSketch() != S_OK) return {};
        CComPtr<ISketch> sketch;
        document->GetActiveSketch(&sketch);
        double t[13] = {};
        if (sketch) sketch->GetTransform(t);
        // Maps a model point on the plate's top into sketch coordinates: t[0] to t[8] rotate,
        // t[12] scales, t[9] to t[11] shift. With no rotation, scale 1 and a shift of (0, 0,
        // -0.02), the point (0.03, 0.02, 0.02) becomes (0.03, 0.02, 0).
        const auto local = [&](double x, double y) {
            std::array<double, 3> out{};
            for (int j = 0; j < 3; ++j) out[j] = (x * t[j] + y * t[3 + j] + kT * t[6 + j]) * t[12] + t[9 + j];
            return out;
        };
        // The first corner is repeated as a fifth, so joining corner i to corner i + 1 four times
        // closes the outline without a special case for the last side.
        const double corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        for (int i = 0; i < 4; ++i) {
            const auto a = local(corners[i][0], corners[i][1]), b = local(corners[i + 1][0], corners[i + 1][1]);
            CComPtr<ISketchSegment> segment;
            if (document->CreateSketchLine(a[0], a[1], a[2], b[0], b[1], b[2], &segment) != S_OK) return {};
        }
        if (document->InsertSketch() != S_OK) return {};
        CComPtr<IFeature> made;
        // The extrusion takes no sketch argument and works on the one just closed. Its depth h is
        // measured from the sketch plane, which puts the top of the boss at z = kT + h.
        Manager(document)->CreateBossExtrusionFromStart(1, 0, 0, hostapi::kEndBlind, 0, h, 0.0, 0, 0, 0, 0, 0.0, 0.0,
                                                        0, 0, 0, 0, 1, 1, 1, hostapi::kStartFromSketchPlane, 0.0, 0,
                                                        &made);
        return made ? FeatureName(made) : std::wstring();
    }
    /// The names of the seeds of a pattern.
    template <class Data>
    static std::vector<std::wstring> SeedNames(IModelDoc* document, IFeature* pattern) {
        std::vector<std::wstring> names;
        CComPtr<Data> data = DataOf<Data>(pattern);
        if (!data) return names;
        SHORT granted = 0;
        // The seeds are read between AccessSelections and ReleaseSelectionAccess. The result of
        // the read is kept aside so that the release happens whether or not the read succeeded.
        data->AccessSelections(document, nullptr, &granted);
        CComVariant list;
        const HRESULT read = data->GetPatternFeatureArray(&list);
        data->ReleaseSelectionAccess();
        if (read != S_OK) return names;
        // A seed that comes back null is listed as "-", so the number of names still equals the
        // number of seeds.
        for (const auto& seed : traxel::DispatchArray<IFeature>(list)) names.push_back(seed ? FeatureName(seed) : L"-");
        return names;
    }
    /// Copies the named features of the source and pastes them into a new plate.
    CComPtr<IModelDoc> CopyIntoPlate(IModelDoc* source, const std::vector<std::wstring>& names,
                                     const std::wstring& target) {
        // Order matters: the source must be copied while it is the active document, since opening
        // the target plate makes that one active, and Paste takes no document but works on the
        // active one.
        SelectFeatures(source, names);
        Copy();
        EXPECT_EQ(Clipboard().GetErrorState(), 0) << Narrow(Clipboard().GetLastCaptureFailure());
        // One record is expected for each named feature. The axis, plane or sketch a pattern
        // relies on is not named and adds no record; it has to travel inside the record of the
        // pattern.
        EXPECT_EQ(Clipboard().GetRecordCount(), static_cast<int>(names.size()));
        CComPtr<IModelDoc> copy = Plate(target);
        Paste();
        // A record leaves the clipboard once it is pasted and stays there when refused, so zero
        // means that everything was made.
        EXPECT_EQ(Clipboard().GetRecordCount(), 0)
            << Narrow(Clipboard().GetLastPasteFailure()) << " " << host.LastCreationFailure(target);
        return copy;
    }
};

TEST_F(PatternRecordTest, ALinearPatternInTwoDirectionsAlongEdgesKeepsItsSkippedInstances) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.015, 0.015);
    ASSERT_FALSE(seed.empty());
    // Seeds with mark 4, the two directions along the plate's bottom edges.
    part->ClearSelection(hostapi::kClearWholeSelection);
    // The mark given with a selection tells the pattern call what the entity is for: 4 for the
    // seed, 1 and 2 for the first and second direction. The selections are appended, so none
    // replaces the one before.
    CComQIPtr<IEntity> seedEntity(FeatureNamed(part, seed));
    VARIANT_BOOL selected = VARIANT_FALSE;
    seedEntity->Select(VARIANT_TRUE, 4, &selected);
    // The pick goes by its point: (0.07, 0, 0) lies on the bottom edge along x, and (0, 0.04, 0)
    // below on the bottom edge along y.
    part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.07, 0.0, 0.0, VARIANT_TRUE, 1, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.0, 0.04, 0.0, VARIANT_TRUE, 2, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    CComPtr<IFeature> pattern;
    // Three instances 0.02 apart by two 0.025 apart, the seed included. Running away from the
    // seed's corner they reach x = 0.055 and y = 0.04, well inside the plate.
    ASSERT_EQ(Manager(part)->FeatureLinearPattern(3, 0.02, 2, 0.025, VARIANT_FALSE, VARIANT_FALSE, nullptr, nullptr,
                                                  &pattern),
              S_OK)
        << host.LastCreationFailure(L"Source");
    Skip<ILinearPatternFeatureData>(part, pattern, {4});
    const double volume = Volume(part);
    const std::string definition = DescribeLinear(DataOf<ILinearPatternFeatureData>(pattern));
    // Guards the comparison further down: had the skip not taken effect in the source, two
    // definitions without it would match and the test would prove nothing.
    EXPECT_TRUE(definition.ends_with(" skip 4")) << definition;

    CComPtr<IModelDoc> copy = CopyIntoPlate(part, {seed, FeatureName(pattern)}, L"Target");
    const auto patterns = Named(L"Target", hostapi::kTypeLinearPattern);
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(DescribeLinear(DataOf<ILinearPatternFeatureData>(FeatureNamed(copy, patterns.front()))), definition);
    // The tolerance is about 1.2e-10, while one hole 0.006 wide through the plate takes away about
    // 5.7e-7, so a missing or extra hole stands out. Skipping the wrong instance would leave the
    // volume unchanged; the comparison of definitions catches that.
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
}

TEST_F(PatternRecordTest, ACircularPatternAboutAnAxisKeepsItsSkippedInstances) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.07, 0.03);
    ASSERT_FALSE(seed.empty());
    // The axis runs along z through the middle of the plate, 0.02 from the seed. Quarter turns put
    // the holes at (0.07, 0.03), (0.05, 0.05), (0.03, 0.03) and (0.05, 0.01), all inside the
    // plate.
    CComPtr<IFeature> axis = AddAxis(part, {0.05, 0.03, 0.0}, {0.05, 0.03, 1.0});
    ASSERT_TRUE(axis);
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(FeatureNamed(part, seed))->Select(VARIANT_TRUE, 4, &selected);
    CComQIPtr<IEntity>(axis)->Select(VARIANT_TRUE, 1, &selected);
    CComPtr<IFeature> pattern;
    ASSERT_EQ(Manager(part)->FeatureCircularPattern(4, kPi / 2, VARIANT_FALSE, nullptr, &pattern), S_OK)
        << host.LastCreationFailure(L"Source");
    Skip<ICircularPatternFeatureData>(part, pattern, {2});
    const double volume = Volume(part);
    const std::string definition = DescribeCircular(DataOf<ICircularPatternFeatureData>(pattern));

    CComPtr<IModelDoc> copy = CopyIntoPlate(part, {seed, FeatureName(pattern)}, L"Target");
    const auto patterns = Named(L"Target", hostapi::kTypeCircularPattern);
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(DescribeCircular(DataOf<ICircularPatternFeatureData>(FeatureNamed(copy, patterns.front()))), definition);
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
    // The axis was not among the copied names, so the one found here was made for the pattern, and
    // made just once.
    EXPECT_EQ(Named(L"Target", hostapi::kTypeReferenceAxis).size(), 1u);
}

TEST_F(PatternRecordTest, ACircularPatternOfEqualSpacingShareOutItsAngleInTheTargetToo) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.07, 0.03);
    CComPtr<IFeature> axis = AddAxis(part, {0.05, 0.03, 0.0}, {0.05, 0.03, 1.0});
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(FeatureNamed(part, seed))->Select(VARIANT_TRUE, 4, &selected);
    CComQIPtr<IEntity>(axis)->Select(VARIANT_TRUE, 1, &selected);
    CComPtr<IFeature> pattern;
    // Three instances sharing out a half turn: 90 degrees apart.
    ASSERT_EQ(Manager(part)->FeatureCircularPattern(3, kPi, VARIANT_FALSE, nullptr, &pattern), S_OK);
    CComPtr<IDispatch> definition;
    ASSERT_EQ(pattern->GetDefinition(&definition), S_OK);
    CComQIPtr<ICircularPatternFeatureData> data(definition.p);
    // With equal spacing the angle becomes the total to share: three instances over a half turn
    // stand at 0, 90 and 180 degrees. Were the flag lost in the target, a step of 180 degrees
    // would bring the third back onto the seed, and both checks at the end would differ.
    ASSERT_EQ(data->SetEqualSpacing(VARIANT_TRUE), S_OK);
    VARIANT_BOOL modified = VARIANT_FALSE;
    ASSERT_EQ(pattern->ModifyDefinition(definition, part, nullptr, &modified), S_OK);
    const double volume = Volume(part);
    const std::string described = DescribeCircular(DataOf<ICircularPatternFeatureData>(pattern));
    // Makes sure the source really has the flag before its text is used as the expected value.
    ASSERT_NE(described.find("equal 1"), std::string::npos) << described;

    CComPtr<IModelDoc> copy = CopyIntoPlate(part, {seed, FeatureName(pattern)}, L"Target");
    const auto patterns = Named(L"Target", hostapi::kTypeCircularPattern);
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(DescribeCircular(DataOf<ICircularPatternFeatureData>(FeatureNamed(copy, patterns.front()))), described);
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
}

TEST_F(PatternRecordTest, AMirrorAboutAReferencePlaneIsMadeAboutTheSamePlane) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.02, 0.03);
    // Three points fix the plane x = 0.05, halfway along the plate, so the hole at (0.02, 0.03) is
    // mirrored to (0.08, 0.03).
    CComPtr<IFeature> plane = AddPlane(part, {kL / 2, 0, 0}, {kL / 2, 1, 0}, {kL / 2, 0, 1});
    ASSERT_TRUE(plane);
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The mirror reads other marks than the patterns do: 1 for the feature to mirror and 2 for the
    // plane.
    CComQIPtr<IEntity>(FeatureNamed(part, seed))->Select(VARIANT_TRUE, 1, &selected);
    CComQIPtr<IEntity>(plane)->Select(VARIANT_TRUE, 2, &selected);
    CComPtr<IFeature> mirror;
    ASSERT_EQ(Manager(part)->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &mirror), S_OK)
        << host.LastCreationFailure(L"Source");
    const double volume = Volume(part);
    // Counted once the mirror is finished, so a helper feature left behind by the capture would
    // show as a difference.
    const auto featuresBefore = host.FeatureHistory(L"Source").size();

    CComPtr<IModelDoc> copy = CopyIntoPlate(part, {seed, FeatureName(mirror)}, L"Target");
    // Reading the plane left the source as it was.
    EXPECT_EQ(host.FeatureHistory(L"Source").size(), featuresBefore) << Narrow(host.DescribeHistory(L"Source"));
    EXPECT_EQ(Named(L"Target", hostapi::kTypeMirrorPattern).size(), 1u);
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
}

TEST_F(PatternRecordTest, AMirrorReusesAPlaneOfTheTargetThatMatchesExactly) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.02, 0.03);
    CComPtr<IFeature> plane = AddPlane(part, {kL / 2, 0, 0}, {kL / 2, 1, 0}, {kL / 2, 0, 1});
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(FeatureNamed(part, seed))->Select(VARIANT_TRUE, 1, &selected);
    CComQIPtr<IEntity>(plane)->Select(VARIANT_TRUE, 2, &selected);
    CComPtr<IFeature> mirror;
    ASSERT_EQ(Manager(part)->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &mirror), S_OK);
    const double volume = Volume(part);
    SelectFeatures(part, {seed, FeatureName(mirror)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 2);
    CComPtr<IModelDoc> copy = Plate(L"Target");
    // The plane has to be in the target before the paste, which is why this test goes through the
    // steps itself and does not use CopyIntoPlate.
    AddPlane(copy, {kL / 2, 0, 0}, {kL / 2, 1, 0}, {kL / 2, 0, 1});
    // Taken after the plane was added, so it counts that plane and any others the part has. An
    // unchanged count after the paste means the mirror used a plane already there.
    const auto planes = Named(L"Target", hostapi::kTypeReferencePlane).size();
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(L"Target");
    EXPECT_EQ(Named(L"Target", hostapi::kTypeReferencePlane).size(), planes);
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
}

TEST_F(PatternRecordTest, ASketchDrivenPatternBringsItsSketch) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.02, 0.02);
    CComPtr<IFeature> plane = AddPlane(part, {0, 0, kT}, {1, 0, kT}, {0, 1, kT});
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Here the selection is replaced, not extended, so that the sketch opens on this plane alone.
    CComQIPtr<IEntity>(plane)->Select(VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(part->InsertSketch(), S_OK);
    // The first point repeats the numbers the seed hole was made at; the other two lie (0.03, 0)
    // and (0.06, 0.02) away from it.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0.02, 0.02}, {0.05, 0.02}, {0.08, 0.04}}) {
        CComPtr<ISketchPoint> point;
        ASSERT_EQ(part->CreateSketchPoint(x, y, kT, &point), S_OK);
    }
    ASSERT_EQ(part->InsertSketch(), S_OK);
    // Closing a sketch does not hand back its feature, so it is fetched as the last one in the
    // tree. The type check below makes sure nothing else ended up there.
    CComPtr<IFeature> sketch = GetLastFeature(CComQIPtr<IModelDoc2>(part));
    ASSERT_EQ(FeatureTypeName(sketch), hostapi::kTypeSketch);
    part->ClearSelection(hostapi::kClearWholeSelection);
    CComQIPtr<IEntity>(FeatureNamed(part, seed))->Select(VARIANT_TRUE, 4, &selected);
    // The sketch is selected with mark 64, next to the seed with its usual 4.
    CComQIPtr<IEntity>(sketch)->Select(VARIANT_TRUE, 64, &selected);
    CComPtr<IFeature> pattern;
    ASSERT_EQ(Manager(part)->InsertSketchPattern(VARIANT_TRUE, VARIANT_FALSE, &pattern), S_OK)
        << host.LastCreationFailure(L"Source");
    const double volume = Volume(part);

    CComPtr<IModelDoc> copy = CopyIntoPlate(part, {seed, FeatureName(pattern)}, L"Target");
    // Neither the sketch nor its plane was named for copying, so the pattern can exist here just
    // because its record brought the points along.
    EXPECT_EQ(Named(L"Target", hostapi::kTypeSketchPattern).size(), 1u);
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
}

TEST_F(PatternRecordTest, ASeedIsToldApartFromANeighbourOfTheTargetThatSharesItsFaces) {
    // The seed, a small boss, patterned along the plate's long edge.
    CComPtr<IModelDoc> part = Plate(L"Source");
    // The seed is a cube of side 0.01 over x 0.03 to 0.04 and y 0.02 to 0.03.
    const std::wstring seed = BossOnTop(part, 0.03, 0.02, 0.04, 0.03, 0.01);
    ASSERT_FALSE(seed.empty()) << host.LastCreationFailure(L"Source");
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(FeatureNamed(part, seed))->Select(VARIANT_TRUE, 4, &selected);
    part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.07, 0.0, 0.0, VARIANT_TRUE, 1, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    CComPtr<IFeature> pattern;
    // One instance with no spacing leaves the second direction unused. Along the edge the bosses
    // start at x = 0.03, 0.055 and 0.08, clear of each other and of every neighbour's repeat-free
    // space, so the volumes simply add up.
    ASSERT_EQ(Manager(part)->FeatureLinearPattern(3, 0.025, 1, 0.0, VARIANT_FALSE, VARIANT_FALSE, nullptr, nullptr,
                                                  &pattern),
              S_OK)
        << host.LastCreationFailure(L"Source");
    const double seedVolume = 0.01 * 0.01 * 0.01;

    // Each target holds a boss of its own against the seed's place, sharing its top and some
    // of its sides: on its left, on its right, in front of it.
    struct Neighbour {
        // Serves both as the document's title and as the label of the case in a failure.
        const wchar_t* title;
        double x0, y0, x1, y1;
    };
    // All have the seed's height, so their tops are level with it. Left and Right continue its
    // sides at y = 0.02 and 0.03, Front those at x = 0.03 and 0.04; Wide front overhangs the seed
    // on both sides and shares the plane y = 0.02 where they touch.
    const Neighbour neighbours[] = {{L"Left", 0.015, 0.02, 0.03, 0.03},
                                    {L"Right", 0.04, 0.02, 0.05, 0.03},
                                    {L"Front", 0.03, 0.005, 0.04, 0.02},
                                    {L"Wide front", 0.02, 0.005, 0.05, 0.02}};
    for (const Neighbour& n : neighbours) {
        SCOPED_TRACE(Narrow(n.title));
        CComPtr<IModelDoc> target = Plate(n.title);
        const std::wstring neighbour = BossOnTop(target, n.x0, n.y0, n.x1, n.y1, 0.01);
        ASSERT_FALSE(neighbour.empty()) << host.LastCreationFailure(n.title);
        // Measured with the neighbour in place, so that what is added later is the work of the
        // paste alone.
        const double before = Volume(target);
        // Opening the target made it the active document, so the source must be brought back
        // before copying. The copy is repeated in each round because a complete paste empties the
        // clipboard.
        ASSERT_TRUE(host.ActivateDocument(L"Source"));
        SelectFeatures(part, {seed, FeatureName(pattern)});
        Copy();
        ASSERT_EQ(Clipboard().GetRecordCount(), 2) << Narrow(Clipboard().GetLastCaptureFailure());
        ASSERT_TRUE(host.ActivateDocument(n.title));
        Paste();
        EXPECT_EQ(Clipboard().GetRecordCount(), 0)
            << Narrow(Clipboard().GetLastPasteFailure()) << " " << host.LastCreationFailure(n.title);
        const auto patterns = Named(n.title, hostapi::kTypeLinearPattern);
        ASSERT_EQ(patterns.size(), 1u);
        // The pattern repeats the pasted seed, not the neighbour.
        const auto seeds = SeedNames<ILinearPatternFeatureData>(target, FeatureNamed(target, patterns.front()));
        ASSERT_EQ(seeds.size(), 1u);
        // The volume cannot settle this alone: the Right neighbour is as large as the seed, and
        // repeating it at x = 0.065 and 0.09 would add the same 3e-6 in all.
        EXPECT_NE(seeds.front(), neighbour);
        EXPECT_NEAR(Volume(target), before + 3 * seedVolume, 1e-6 * before);
    }
}

TEST_F(PatternRecordTest, APatternWhoseSeedIsNotInTheTargetIsRefused) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.07, 0.03);
    CComPtr<IFeature> axis = AddAxis(part, {0.05, 0.03, 0.0}, {0.05, 0.03, 1.0});
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(FeatureNamed(part, seed))->Select(VARIANT_TRUE, 4, &selected);
    CComQIPtr<IEntity>(axis)->Select(VARIANT_TRUE, 1, &selected);
    CComPtr<IFeature> pattern;
    ASSERT_EQ(Manager(part)->FeatureCircularPattern(4, kPi / 2, VARIANT_FALSE, nullptr, &pattern), S_OK);
    // Only the pattern is copied: the target has no hole where the seed was.
    SelectFeatures(part, {FeatureName(pattern)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    CComPtr<IModelDoc> copy = Plate(L"Target");
    const double before = Volume(copy);
    Paste();
    // The refused record stays on the clipboard, unlike one that was pasted.
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
    EXPECT_TRUE(Named(L"Target", hostapi::kTypeCircularPattern).empty());
    // An absolute tolerance far below the 5.7e-7 of one hole: a refusal must leave the target's
    // solid as it was.
    EXPECT_NEAR(Volume(copy), before, 1e-12);
}

TEST_F(PatternRecordTest, CapturesRefuseAnotherKindOfFeature) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    const std::wstring seed = HoleAt(part, 0.07, 0.03);
    // The hole is a sound feature of a real part, so each capture has to refuse it for its kind.
    // The answer is a null record, and the linear capture gives the same for a null feature.
    CComPtr<IFeature> hole = FeatureNamed(part, seed);
    EXPECT_EQ(CaptureLinearPattern(hole), nullptr);
    EXPECT_EQ(CaptureCircularPattern(hole), nullptr);
    EXPECT_EQ(CaptureSketchPattern(hole), nullptr);
    EXPECT_EQ(CaptureMirrorPattern(hole), nullptr);
    EXPECT_EQ(CaptureLinearPattern(nullptr), nullptr);
}

}  // namespace
