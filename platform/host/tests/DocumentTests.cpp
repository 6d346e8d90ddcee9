// Host documents: opening STEP files (and refusing bad ones), the feature history and its
// walk, deleting features, suppression and rollback, selection and picking, attributes,
// the active sketch, saving, and documents of other types.
#include "platform/host/tests/HostTestSupport.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Topology.h"
#include "platform/windows/Paths.h"

#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

using hoststandin::HostController;
using hosttest::BodyOf;
using hosttest::Elements;
using hosttest::FeatureName;
using hosttest::FeatureTypeName;

namespace {

// Checks host documents mainly through the COM calls an add-in makes, with HostController used to
// open files, force states and read back results. Each DocumentTest writes a plate with a hole to
// a STEP file in its own temporary folder and opens it, so the part is titled plate and controller
// calls name it that way. Walk and VolumeOf reduce a document to its feature list and its body's
// volume, which the tests compare with known values. The last test needs no file and makes empty
// documents of three types on its own host.
std::string ContentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kHoleRadius = 0.01;

// The box less the cylinder of the hole: 0.1 * 0.06 * 0.01 = 6e-5, minus pi * 0.01 * 0.01 * 0.01,
// about 3.14e-6, leaves about 5.686e-5. It holds only while the tests build their plates from
// these same constants.
const double kPlateVolume = kLength * kWidth * kThickness - std::numbers::pi * kHoleRadius * kHoleRadius * kThickness;

// One step of the feature walk. The defaulted comparison covers both name and type, so comparing
// two lists checks their order, names and types at once.
struct FeatureEntry {
    std::wstring name;
    std::wstring typeName;
    bool operator==(const FeatureEntry&) const = default;
};

// GoogleTest uses this to print entries when a comparison fails. Each wide character is narrowed
// to one char, which is enough for the ASCII names used here.
std::ostream& operator<<(std::ostream& out, const FeatureEntry& entry) {
    return out << std::string(entry.name.begin(), entry.name.end()) << " ("
               << std::string(entry.typeName.begin(), entry.typeName.end()) << ")";
}

/// The history as the add-in walks it: first feature, then next feature until none.
std::vector<FeatureEntry> Walk(IModelDoc* document) {
    std::vector<FeatureEntry> entries;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        entries.push_back({FeatureName(feature), FeatureTypeName(feature)});
        // The next feature arrives in a pointer of its own because the current one is still being
        // called; the assignment then releases the current one.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return entries;
}

// Takes the volume from the fourth of the twelve values. EXPECT is used because GoogleTest's
// ASSERT macros need a function returning void; the zeroed array makes a call that fills nothing
// yield 0, which no volume check accepts.
double VolumeOf(IBody2* body) {
    double values[12] = {};
    EXPECT_EQ(body->GetMassProperties(1.0, values), S_OK);
    return values[3];
}

class DocumentTest : public testing::Test {
protected:
    void SetUp() override {
        stepFile = testsupport::writeStepFile(folder, testsupport::plateWithThroughHole(kLength, kWidth, kThickness,
                                                                                        kHoleRadius),
                                              "plate.step");
        auto opened = host.OpenPart(stepFile);
        // Stops here on failure, since taking the document out of a failed result below would not
        // be valid.
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }

    // Members are destroyed in reverse order: the document pointer is released first, then the
    // host goes, and the folder with its files goes last. Keep the folder declared before whatever
    // uses its files.
    testsupport::TemporaryFolder folder;
    std::filesystem::path stepFile;
    HostController host;
    CComPtr<IModelDoc> document;
};

TEST_F(DocumentTest, StepImportGivesTheSystemFeaturesThenOneImportedBody) {
    // The full list is compared, so an extra feature, a missing one or a change of order fails.
    // Other tests rely on the count of four system features and on the name Imported1.
    EXPECT_EQ(Walk(document), (std::vector<FeatureEntry>{{L"Front Plane", L"RefPlane"},
                                                         {L"Top Plane", L"RefPlane"},
                                                         {L"Right Plane", L"RefPlane"},
                                                         {L"Origin", L"OriginProfileFeature"},
                                                         {L"Imported1", L"Imported"}}));
    CComBSTR title;
    document->GetTitle(&title);
    // The title is the file name without its extension.
    EXPECT_EQ(title.ToWString(), L"plate");
    LONG type = 0;
    document->GetType(&type);
    EXPECT_EQ(type, hostapi::kDocumentPart);
    CComPtr<IBody2> body = BodyOf(document);
    ASSERT_TRUE(body);
    // The tolerance is relative: 1e-6 of about 5.686e-5 allows a difference of about 5.7e-11.
    EXPECT_TRUE(testsupport::relativelyNear(VolumeOf(body), kPlateVolume, 1e-6));
}

TEST_F(DocumentTest, SystemPlanesHaveTheNormalsZYXInThatOrder) {
    // Rows follow the feature positions: 0 is Front Plane along z, 1 is Top Plane along y, 2 is
    // Right Plane along x.
    const double expected[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->GetFeatureByPosition(i, &plane), S_OK);
        CComPtr<IDispatch> object;
        ASSERT_EQ(plane->GetFeatureObject(&object), S_OK);
        CComQIPtr<IRefPlane> refPlane(object.p);
        ASSERT_TRUE(refPlane);
        double values[9] = {};
        refPlane->GetParameters(values);
        // The normal is the last three of the nine values, at indexes 6 to 8.
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(values[6 + k], expected[i][k]) << "plane " << i;
    }
}

TEST_F(DocumentTest, BadStepFilesAreRefusedAndLeaveTheHostAsItWas) {
    struct Case {
        const char* name;
        std::string content;  // empty name for no file at all
        kernel::ErrorCode code;
    };
    const std::vector<Case> cases{
        {"", "", kernel::ErrorCode::FileNotFound},
        {"empty.step", "", kernel::ErrorCode::EmptyFile},
        {"corrupt.step", "ISO-10303-21;\nHEADER;\nthis is no step data\n", kernel::ErrorCode::BadStepData},
        {"garbage.step", "just some words", kernel::ErrorCode::NotStepFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without a name gets a path that was not written, so the missing file is tested
        // apart from the empty one.
        const std::filesystem::path path = *c.name == '\0' ? folder.file("missing.step")
                                                           : testsupport::writeTextFile(folder, c.name, c.content);
        auto opened = host.OpenPart(path);
        ASSERT_FALSE(opened);
        EXPECT_FALSE(opened.error().message.empty());
        // SetUp's plate must still be the only document and the active one, so a refused file
        // leaves no half-opened document behind.
        EXPECT_EQ(host.DocumentCount(), 1u);
        EXPECT_TRUE(host.ActiveDocument().IsEqualObject(document));
    }
}

TEST_F(DocumentTest, OpeningTheSameFileAgainActivatesItsDocument) {
    // The new part takes over as the active document, so opening the plate's file again has to
    // switch back to be noticed.
    CComPtr<IModelDoc> other = host.NewDocument(hostapi::kDocumentPart);
    EXPECT_TRUE(host.ActiveDocument().IsEqualObject(other));
    auto again = host.OpenPart(stepFile);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again.value().IsEqualObject(document));
    // Two documents, the plate and the new part: the second opening added none.
    EXPECT_EQ(host.DocumentCount(), 2u);
}

TEST_F(DocumentTest, SolidsReadAlreadyOpenAsThePartOfTheirFileWithoutReadingItAgain) {
    // Written under a name of its own, because plate.step already belongs to the open document and
    // its path would find that one.
    const auto file = testsupport::writeStepFile(
        folder, testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius), "read.step");
    auto solids = kernel::readStepSolids(file);
    ASSERT_TRUE(solids) << solids.error().message;
    std::filesystem::remove(file);  // what opens now cannot come from the file
    // The solids are moved in, so they must not be used afterwards; the path only gives the part
    // its title and identity.
    auto opened = host.OpenPartFromSolids(std::move(*solids), file);
    ASSERT_TRUE(opened) << opened.error().message;
    CComBSTR title;
    opened.value()->GetTitle(&title);
    EXPECT_EQ(title.ToWString(), L"read");
    CComBSTR path;
    opened.value()->GetPathName(&path);
    CComBSTR fromFile;
    document->GetPathName(&fromFile);
    const std::filesystem::path openedPath(path.ToWString());
    EXPECT_EQ(openedPath.filename(), L"read.step");
    // Both files lie in the same temporary folder, so the folder is checked against the one the
    // host reports for plate.step, with no assumption about how the host writes paths.
    EXPECT_EQ(openedPath.parent_path(), std::filesystem::path(fromFile.ToWString()).parent_path());
    EXPECT_EQ(Walk(opened.value()).back(), (FeatureEntry{L"Imported1", L"Imported"}));
    EXPECT_TRUE(testsupport::relativelyNear(VolumeOf(BodyOf(opened.value())), kPlateVolume, 1e-6));
    // Known by the file's path: opening the file again finds the part without reading.
    auto again = host.OpenPart(file);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_TRUE(again.value().IsEqualObject(opened.value()));
}

TEST_F(DocumentTest, OpeningSolidsThatAreNoneOrNoSolidsIsRefused) {
    const kernel::Shape plate = testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius);
    // Three ways to fail: an empty list, a null shape beside a good solid, and a shape that is a
    // face. The second shows that one bad entry refuses the whole list.
    const struct {
        const char* name;
        std::vector<kernel::Shape> solids;
    } cases[] = {
        {"no shape", {}},
        {"a null shape", {plate, kernel::Shape()}},
        {"a face", {kernel::Topology(plate).faces().front()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path names no existing file, and the expected error is InvalidArgument rather than
        // FileNotFound, so it is the shapes that are judged.
        auto opened = host.OpenPartFromSolids(c.solids, folder.file("none.step"));
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().code, kernel::ErrorCode::InvalidArgument);
        EXPECT_EQ(host.DocumentCount(), 1u);
        EXPECT_TRUE(host.ActiveDocument().IsEqualObject(document));
    }
}

TEST_F(DocumentTest, DeletingTheImportedFeatureLeavesNoBodyWhileSystemFeaturesStay) {
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(CComBSTR(L"Front Plane"), CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(selected, VARIANT_TRUE);
    // Starts as true so that the false below must have been written by the call. A system plane
    // can be selected but not deleted.
    VARIANT_BOOL deleted = VARIANT_TRUE;
    document->DeleteSelection(0, &deleted);
    EXPECT_EQ(deleted, VARIANT_FALSE);

    // The wrong selection type selects nothing.
    document->SelectByID(CComBSTR(L"Imported1"), CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(selected, VARIANT_FALSE);
    document->SelectByID(CComBSTR(L"Imported1"), CComBSTR(L"BODYFEATURE"), 0, 0, 0, VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    document->DeleteSelection(0, &deleted);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    // Five features less the imported one leaves the four system features.
    EXPECT_EQ(Walk(document).size(), 4u);
    CComQIPtr<IPartDoc> part(document.p);
    CComPtr<IBody2> body;
    // A part without a body answers S_FALSE, which is a success code, so callers must look at the
    // pointer or compare with S_OK.
    EXPECT_EQ(part->GetBody(&body), S_FALSE);
    LONG count = -1;
    part->GetBodyCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(DocumentTest, MultiSelectedFeaturesAreDeletedTogether) {
    CComQIPtr<IPartDoc> part(document.p);
    CComPtr<IFeature> plane;
    // A created plane gets the next free name, here Plane1, and unlike the system planes it can be
    // deleted.
    ASSERT_EQ(part->CreateReferencePlane(0, 0, 0.005, 0, 0, 1, &plane), S_OK);
    EXPECT_EQ(FeatureName(plane), L"Plane1");
    CComPtr<IFeature> imported;
    document->GetFeatureByName(CComBSTR(L"Imported1"), &imported);

    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    LONG index = 0;
    // Putting an interface into a VT_DISPATCH array adds a reference, so the smart pointers keep
    // their own.
    SafeArrayPutElement(array, &index, static_cast<IDispatch*>(imported.p));
    index = 1;
    SafeArrayPutElement(array, &index, static_cast<IDispatch*>(plane.p));
    // The variant takes a copy of the array, so the original is still ours and is destroyed right
    // after.
    CComVariant objects(array);
    SafeArrayDestroy(array);
    LONG selected = 0;
    ASSERT_EQ(document->MultiSelect(objects, VARIANT_FALSE, &selected), S_OK);
    EXPECT_EQ(selected, 2);
    VARIANT_BOOL deleted = VARIANT_FALSE;
    document->DeleteSelection(0, &deleted);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    // Six features, the four system ones, Imported1 and Plane1, less the two selected leaves four.
    EXPECT_EQ(Walk(document).size(), 4u);
    // A feature deleted from its document answers a clear failure.
    CComBSTR name;
    EXPECT_EQ(plane->GetName(&name), E_FAIL);
}

TEST_F(DocumentTest, SuppressedAndRolledBackFeaturesLeaveTheBodyOut) {
    // The empty second argument puts the marker at the top level of the history; the sub-feature
    // test passes a parent's name there.
    ASSERT_TRUE(host.AddMarkerFeature(L"plate", L"", L"Fillet", L"Fillet1"));
    CComPtr<IFeature> imported;
    document->GetFeatureByName(CComBSTR(L"Imported1"), &imported);
    CComPtr<IFeature> fillet;
    document->GetFeatureByName(CComBSTR(L"Fillet1"), &fillet);

    // Both start at 1 so that the zeros expected next must come from the calls.
    SHORT suppressed = 1;
    SHORT rolledBack = 1;
    imported->IsSuppressed(&suppressed);
    fillet->IsRolledBack(&rolledBack);
    EXPECT_EQ(suppressed, 0);
    EXPECT_EQ(rolledBack, 0);

    ASSERT_TRUE(host.RollBackBefore(L"plate", L"Fillet1"));
    fillet->IsRolledBack(&rolledBack);
    // The variable for suppression is reused here for the rolled back state of the imported
    // feature. That feature stands before Fillet1, so it stays in the model and 0 is expected.
    imported->IsRolledBack(&suppressed);
    EXPECT_EQ(rolledBack, 1);
    EXPECT_EQ(suppressed, 0);
    ASSERT_TRUE(host.RollBackBefore(L"plate", L""));

    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Imported1", true));
    imported->IsSuppressed(&suppressed);
    EXPECT_EQ(suppressed, 1);
    // Suppressing the feature that made the body takes the body away, and lifting the suppression
    // below brings it back without opening the file again.
    EXPECT_FALSE(BodyOf(document));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Imported1", false));
    EXPECT_TRUE(BodyOf(document));
}

TEST_F(DocumentTest, SubFeaturesAreWalkedFromTheFirstToTheLast) {
    ASSERT_TRUE(host.AddMarkerFeature(L"plate", L"", L"HoleWzd", L"Hole1"));
    // The third argument is the type name and the fourth the feature's name; naming Hole1 as
    // parent makes this a sub-feature.
    ASSERT_TRUE(host.AddMarkerFeature(L"plate", L"Hole1", L"ProfileFeature", L"Sketch2"));
    ASSERT_TRUE(host.AddMarkerFeature(L"plate", L"Hole1", L"CosmeticThread", L"Thread1"));
    CComPtr<IFeature> hole;
    document->GetFeatureByName(CComBSTR(L"Hole1"), &hole);
    std::vector<std::wstring> types;
    CComPtr<IFeature> sub;
    hole->GetFirstSubFeature(&sub);
    // Sub-features have a chain of their own: GetFirstSubFeature starts it on the parent, and
    // GetNextSubFeature moves on from one child to the next until it gives none.
    while (sub) {
        types.push_back(FeatureTypeName(sub));
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    // The order is that in which the two were added.
    EXPECT_EQ(types, (std::vector<std::wstring>{L"ProfileFeature", L"CosmeticThread"}));
    CComPtr<IFeature> none;
    CComPtr<IFeature> imported;
    document->GetFeatureByName(CComBSTR(L"Imported1"), &imported);
    // A feature without children answers S_FALSE and gives no pointer.
    EXPECT_EQ(imported->GetFirstSubFeature(&none), S_FALSE);
}

TEST_F(DocumentTest, PickingAtAPointSelectsTheFaceTheViewSees) {
    CComPtr<IModelView> view;
    document->GetActiveView(&view);
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    // The picked face's normal, for a pick at a point of the bottom face.
    auto pickNormalZ = [&](LONG mark) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // With an empty name the point decides. It lies at z = 0 on the bottom face, yet the pick
        // follows the view's direction through it and takes the face seen first.
        document->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), 0.01, 0.01, 0.0, VARIANT_FALSE, mark, &selected);
        EXPECT_EQ(selected, VARIANT_TRUE);
        CComPtr<IDispatch> object;
        // Selected objects are counted from 1, not 0.
        selection->GetSelectedObject(1, &object);
        CComQIPtr<IFace2> face(object.p);
        double normal[3] = {};
        // Without a face the normal stays zero, which matches neither expected value, so a failed
        // pick cannot pass.
        if (face) face->GetNormal(normal);
        return normal[2];
    };
    // The front view looks down: the top face hides the bottom one.
    EXPECT_DOUBLE_EQ(pickNormalZ(0), 1.0);
    // A half turn about the x axis: y and z change sign and x stays. The determinant is 1 * -1 *
    // -1 = 1, so it is a proper rotation, and the bottom face now comes first.
    const double fromBelow[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    ASSERT_EQ(view->SetOrientation(fromBelow), S_OK);
    EXPECT_DOUBLE_EQ(pickNormalZ(6), -1.0);

    LONG count = 0;
    LONG mark = 0;
    LONG type = 0;
    selection->GetSelectedObjectCount(&count);
    selection->GetSelectedObjectMark(1, &mark);
    selection->GetSelectedObjectType(1, &type);
    // Two picks were made without appending, so the second replaced the first: one object is left,
    // with the second pick's mark 6.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mark, 6);
    EXPECT_EQ(type, hostapi::kSelectFace);

    // The first row (1, 1, 0) has length sqrt(2) and its dot product with the second row (0, 1, 0)
    // is 1, not 0, so this is no rotation and the view refuses it.
    const double sheared[16] = {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(view->SetOrientation(sheared), E_INVALIDARG);
    EXPECT_EQ(document->ClearSelection(hostapi::kClearWholeSelection), S_OK);
    selection->GetSelectedObjectCount(&count);
    EXPECT_EQ(count, 0);
    CComPtr<IDispatch> object;
    // With nothing selected even index 1 is out of range, which is an argument error and not an
    // S_FALSE.
    EXPECT_EQ(selection->GetSelectedObject(1, &object), E_INVALIDARG);
}

TEST_F(DocumentTest, DisplayModeCallsSwitchOneDisplayStateOfTheView) {
    CComPtr<IModelView> view;
    document->GetActiveView(&view);
    struct Case {
        // A pointer to a COM method, so that one loop body can run each of the four display calls.
        HRESULT (IModelDoc::*call)();
        LONG state;
    };
    for (const Case& c : {Case{&IModelDoc::ViewShaded, 2}, Case{&IModelDoc::ViewWireframe, 3},
                          Case{&IModelDoc::ViewHiddenLinesGreyed, 4}, Case{&IModelDoc::ViewHiddenLinesRemoved, 5}}) {
        ASSERT_EQ(((*document).*c.call)(), S_OK);
        // All four states are read after each call, so a mode left on from the call before is
        // caught. After ViewWireframe, for example, state 3 must read 1 and states 2, 4 and 5 must
        // read 0.
        for (LONG id = 2; id <= 5; ++id) {
            LONG on = -1;
            view->GetDisplayState(id, &on);
            EXPECT_EQ(on, id == c.state ? 1 : 0) << "state " << id << " after the call for " << c.state;
        }
    }
    LONG on = 0;
    // The display states checked above are 2 to 5; 6 is refused.
    EXPECT_EQ(view->GetDisplayState(6, &on), E_INVALIDARG);
}

TEST_F(DocumentTest, AttributesOnFacesAndFeaturesAreFoundByDefinitionAndInstance) {
    CComPtr<IAttributeDef> definition;
    host.Application()->DefineAttribute(CComBSTR(L"ZRVKVChamFilAttrib1"), &definition);
    VARIANT_BOOL done = VARIANT_FALSE;
    // The 0.5 is the default that each instance starts with; it is read back below without having
    // been set on the instance.
    definition->AddParameter(CComBSTR(L"radius"), hostapi::kParameterDouble, 0.5, &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    // The parameter is added first and the definition registered after it, before an instance is
    // created.
    definition->Register(&done);
    CComPtr<IAttributeDef> other;
    host.Application()->DefineAttribute(CComBSTR(L"ZRVKVChamFilAttrib2"), &other);
    other->Register(&done);

    CComPtr<IFace2> face;
    BodyOf(document)->GetFirstFace(&face);
    CComQIPtr<IEntity> entity(face.p);
    CComPtr<IAttribute> attribute;
    // Nothing found is S_FALSE, not an error, as long as the face carries no attribute of this
    // definition.
    EXPECT_EQ(entity->FindAttribute(definition, 0, &attribute), S_FALSE);
    ASSERT_EQ(definition->CreateInstance(document, entity, CComBSTR(L"Edge 0"), 1, &attribute), S_OK);
    double radius = 0;
    attribute->GetDoubleValue(CComBSTR(L"radius"), &radius);
    EXPECT_DOUBLE_EQ(radius, 0.5);
    // A parameter name that the definition does not have is an argument error.
    EXPECT_EQ(attribute->GetDoubleValue(CComBSTR(L"depth"), &radius), E_INVALIDARG);

    // Found through another wrapper of the same face, and only through its own definition.
    CComPtr<IFace2> again;
    BodyOf(document)->GetFirstFace(&again);
    CComQIPtr<IEntity> sameFace(again.p);
    CComPtr<IAttribute> found;
    ASSERT_EQ(sameFace->FindAttribute(definition, 0, &found), S_OK);
    CComBSTR name;
    found->GetName(&name);
    EXPECT_EQ(name.ToWString(), L"Edge 0");
    // ATL's CComPtr must be empty before its address is passed for output again, or the reference
    // it holds would be lost.
    found.Release();
    EXPECT_EQ(sameFace->FindAttribute(other, 0, &found), S_FALSE);
    // The second argument numbers the instances of one definition on the face from 0. Only one was
    // created, so index 1 finds none.
    EXPECT_EQ(sameFace->FindAttribute(definition, 1, &found), S_FALSE);

    // On a feature too; an owner from another document is refused.
    CComPtr<IFeature> imported;
    document->GetFeatureByName(CComBSTR(L"Imported1"), &imported);
    CComQIPtr<IEntity> featureEntity(imported.p);
    CComPtr<IAttribute> onFeature;
    EXPECT_EQ(definition->CreateInstance(document, featureEntity, CComBSTR(L"F"), 1, &onFeature), S_OK);
    CComPtr<IModelDoc> elsewhere = host.NewDocument(hostapi::kDocumentPart);
    CComPtr<IAttribute> refused;
    // The entity belongs to the plate, while the document passed is the new part.
    EXPECT_EQ(definition->CreateInstance(elsewhere, entity, CComBSTR(L"X"), 1, &refused), E_FAIL);
    // One attribute on the face and one on the feature; the refused call added none.
    EXPECT_EQ(host.Attributes().size(), 2u);
}

TEST_F(DocumentTest, AnAttributeIsAFeatureOfItsNameAndTellsWhetherItsOwnerIsInThePart) {
    CComPtr<IAttributeDef> definition;
    host.Application()->DefineAttribute(CComBSTR(L"ZRVKVChamFilAttrib1"), &definition);
    VARIANT_BOOL done = VARIANT_FALSE;
    definition->Register(&done);
    CComPtr<IFace2> face;
    BodyOf(document)->GetFirstFace(&face);
    CComQIPtr<IEntity> entity(face.p);
    CComPtr<IAttribute> onFace;
    ASSERT_EQ(definition->CreateInstance(document, entity, CComBSTR(L"Edge 0"), 1, &onFace), S_OK);
    CComPtr<IFeature> imported;
    document->GetFeatureByName(CComBSTR(L"Imported1"), &imported);
    CComQIPtr<IEntity> featureEntity(imported.p);
    CComPtr<IAttribute> onFeature;
    ASSERT_EQ(definition->CreateInstance(document, featureEntity, CComBSTR(L"F"), 1, &onFeature), S_OK);

    // Reads the three states of an attribute's owner by number. They start at -1, so a value the
    // call did not write would show up in the comparison.
    const auto states = [](IAttribute* attribute) {
        std::array<SHORT, 3> held{-1, -1, -1};
        for (LONG which = 0; which < 3; ++which) EXPECT_EQ(attribute->GetEntityState(which, &held[which]), S_OK);
        return held;
    };
    EXPECT_EQ(states(onFace), (std::array<SHORT, 3>{0, 0, 0}));
    SHORT state = -1;
    // Valid numbers are 0 to 2, so 3 is refused.
    EXPECT_EQ(onFace->GetEntityState(3, &state), E_INVALIDARG);

    // The attribute feature: not in the history, of type "Attribute", its object the attribute.
    CComPtr<IFeature> asFeature;
    ASSERT_EQ(document->GetFeatureByName(CComBSTR(L"Edge 0"), &asFeature), S_OK);
    EXPECT_EQ(hosttest::FeatureTypeName(asFeature), L"Attribute");
    CComPtr<IDispatch> object;
    ASSERT_EQ(asFeature->GetFeatureObject(&object), S_OK);
    // COM identity holds only between IUnknown pointers, so the object is wrapped as one and
    // IsEqualObject compares identities, not the raw interface addresses.
    EXPECT_TRUE(CComPtr<IUnknown>(object.p).IsEqualObject(onFace));

    // With the imported feature suppressed both owners are held back, not gone.
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Imported1", true));
    // Only state 1 changes. The face's attribute is affected as well because the suppressed
    // feature made the body the face lies on.
    EXPECT_EQ(states(onFace), (std::array<SHORT, 3>{0, 1, 0}));
    EXPECT_EQ(states(onFeature), (std::array<SHORT, 3>{0, 1, 0}));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Imported1", false));
    EXPECT_EQ(states(onFeature), (std::array<SHORT, 3>{0, 0, 0}));

    // A deleted attribute is no feature any more.
    onFace->Delete(&done);
    EXPECT_EQ(asFeature->GetFeatureObject(&object), E_FAIL);
    CComPtr<IFeature> gone;
    EXPECT_EQ(document->GetFeatureByName(CComBSTR(L"Edge 0"), &gone), S_FALSE);
}

TEST_F(DocumentTest, ActiveSketchIsNoneUntilOneIsEdited) {
    CComPtr<ISketch> sketch;
    EXPECT_EQ(document->GetActiveSketch(&sketch), S_FALSE);
    // Nine rotation values, here the identity, then the translation at indexes 9 to 11 and a last
    // value of 1 at index 12. The check of index 10 therefore expects 0.02.
    std::array<double, 13> transform{1, 0, 0, 0, 1, 0, 0, 0, 1, 0.01, 0.02, 0.03, 1};
    ASSERT_TRUE(host.SetActiveSketch(L"plate", transform));
    ASSERT_EQ(document->GetActiveSketch(&sketch), S_OK);
    double values[13] = {};
    sketch->GetTransform(values);
    EXPECT_DOUBLE_EQ(values[10], 0.02);
    EXPECT_DOUBLE_EQ(values[12], 1.0);
}

TEST_F(DocumentTest, ViewOnlyAndTogglesArePerDocument) {
    SHORT viewOnly = 1;
    document->IsViewOnly(&viewOnly);
    EXPECT_EQ(viewOnly, 0);
    host.SetViewOnly(L"plate", true);
    document->IsViewOnly(&viewOnly);
    EXPECT_EQ(viewOnly, 1);

    VARIANT_BOOL done = VARIANT_FALSE;
    document->SetToggle(5, 1, &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    SHORT value = 0;
    document->GetToggle(5, &value);
    EXPECT_EQ(value, 1);
    // The document's toggle 5 is now 1 while the controller's own toggle 5 still reads 0: the two
    // are kept apart.
    EXPECT_EQ(host.Toggle(5), 0);
}

TEST_F(DocumentTest, SavedStepFileOpensToTheSameBody) {
    const std::filesystem::path copy = folder.file("copy.step");
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(document->SaveAs(CComBSTR(copy.wstring()), &saved), S_OK);
    ASSERT_EQ(saved, VARIANT_TRUE);
    auto reopened = host.OpenPart(copy);
    ASSERT_TRUE(reopened) << reopened.error().message;
    // The copy has another path, so it opens as a new document instead of activating the first
    // one.
    EXPECT_FALSE(reopened.value().IsEqualObject(document));
    EXPECT_TRUE(testsupport::relativelyNear(VolumeOf(BodyOf(*reopened)), kPlateVolume, 1e-6));
}

TEST_F(DocumentTest, NamesThatAreNotAsciiOpenAndSaveByteForByte) {
    // Valid UTF-8 in folder and file names, and bytes that are no UTF-8 at all.
    const std::filesystem::path folderName = folder.path() / "d\xc3\xafr";
    std::filesystem::create_directory(folderName);
    // A hex escape in C++ runs on as long as hex digits follow, so each one here must be followed
    // by a character that is none, such as n or a backslash. Take care when changing these names.
    const std::filesystem::path part = folderName / "\xc3\xbcn\xc3\xaf.step";
    std::filesystem::copy_file(stepFile, part);
    auto opened = host.OpenPart(part);
    ASSERT_TRUE(opened) << opened.error().message;
    CComBSTR title;
    (*opened)->GetTitle(&title);
    // The title is decoded from UTF-8: the bytes C3 BC become U+00FC and C3 AF become U+00EF.
    EXPECT_EQ(title.ToWString(), L"\u00fcn\u00ef");

    // The bytes FF and FE do not occur in valid UTF-8, so the second name cannot be carried by
    // plain decoding and must still come back as the same bytes.
    for (const std::string name : {"\xc3\xb6ut.step", "\xff\xfe-out.step"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path target = folderName / name;
        VARIANT_BOOL saved = VARIANT_FALSE;
        ASSERT_EQ((*opened)->SaveAs(CComBSTR(winplatform::ToWindowsPath(target.string()).c_str()), &saved), S_OK);
        EXPECT_EQ(saved, VARIANT_TRUE) << host.LastSaveFailure(L"\u00fcn\u00ef");
        // Looks the file up by its original bytes, so a name altered on its way through the wide
        // string would not be found.
        EXPECT_TRUE(std::filesystem::is_regular_file(target));
    }
}

TEST_F(DocumentTest, ASaveKeepsWhatItWroteAndOneThatIsRefusedSaysWhy) {
    const auto other = testsupport::writeTextFile(folder, "other.txt", "kept");
    // Has the name of a STEP file but points to the text file, which is the case the save must
    // refuse.
    std::filesystem::create_symlink(other, folder.file("link.step"));
    VARIANT_BOOL saved = VARIANT_TRUE;
    ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(folder.file("plate-copy.step").string()).c_str()), &saved), S_OK);
    ASSERT_EQ(saved, VARIANT_TRUE);
    // What a save wrote is kept, to be read back whatever the file holds later.
    const std::string written = host.LastSavedText(L"plate");
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole STEP files.
    EXPECT_TRUE(written == ContentsOf(folder.file("plate-copy.step")));
    EXPECT_NE(written.find("ISO-10303-21;"), std::string::npos);

    ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(folder.file("link.step").string()).c_str()), &saved), S_OK);
    // A refused save still answers S_OK; the flag carries the result and the host keeps the reason
    // as text.
    EXPECT_EQ(saved, VARIANT_FALSE);
    EXPECT_NE(host.LastSaveFailure(L"plate").find("is a symbolic link"), std::string::npos)
        << host.LastSaveFailure(L"plate");
    // The text of the earlier, successful save is gone too, so the kept text belongs to the latest
    // attempt only.
    EXPECT_EQ(host.LastSavedText(L"plate"), "") << "a save that wrote nothing keeps no text";

    // Saves over the file written before, which is allowed for a regular file. The success also
    // clears the failure reason left by the link.
    ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(folder.file("plate-copy.step").string()).c_str()), &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    EXPECT_EQ(host.LastSaveFailure(L"plate"), "");
    EXPECT_TRUE(host.LastSavedText(L"plate") == ContentsOf(folder.file("plate-copy.step")));
}

TEST(DocumentTypes, OnlyPartsOfferThePartInterface) {
    HostController host;
    struct Case {
        LONG type;
        bool isPart;
        std::size_t features;
    };
    // An assembly has the four system features as a part does but no part interface, so the
    // feature count does not tell the types apart. A drawing starts with no features.
    for (const Case& c : {Case{hostapi::kDocumentPart, true, 4}, Case{hostapi::kDocumentAssembly, false, 4},
                          Case{hostapi::kDocumentDrawing, false, 0}}) {
        CComPtr<IModelDoc> document = host.NewDocument(c.type);
        LONG type = 0;
        document->GetType(&type);
        EXPECT_EQ(type, c.type);
        CComQIPtr<IPartDoc> part(document.p);
        EXPECT_EQ(static_cast<bool>(part), c.isPart);
        // The newer model interface is offered by all three types, unlike the part interface.
        CComQIPtr<IModelDoc2> newer(document.p);
        EXPECT_TRUE(newer);
        EXPECT_EQ(Walk(document).size(), c.features);
    }
    // The local pointers were released at the end of each pass, yet the host still counts all
    // three: it keeps documents open by itself.
    EXPECT_EQ(host.DocumentCount(), 3u);
}

}  // namespace
