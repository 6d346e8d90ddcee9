// The interactive feature object as a container of feature descriptions (names, creation
// order and result, delegated extrude queries, the working body, the extrusion between two end
// faces, clones) and the interactive feature manager's undo, redo, redo-tail dropping and
// creation order.
#include "features/CIfrFeature.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

/// A description that records its creation in a shared log and answers a chosen result.
class RecordingDescription : public CIfrFeature {
public:
    // The description keeps a reference to the caller's log, so the log must outlive it. The tests
    // declare the vector before the feature that holds the descriptions, which makes the vector
    // the last to be destroyed.
    RecordingDescription(std::string label, int result, std::vector<std::string>& log)
        : m_label(std::move(label)), m_result(result), m_log(log) {}
    int CreateInModeller() override {
        m_log.push_back(m_label);
        return m_result;
    }
    // The copy carries an apostrophe after its label, so "boss" becomes "boss'" and the log tells
    // whether the original or the copy was created. Both write to the same log. The copy is made
    // with new and its ownership passes to the caller.
    int Clone(CIfrFeature*& clone) override {
        clone = new RecordingDescription(m_label + "'", m_result, m_log);
        return 1;
    }

private:
    std::string m_label;
    int m_result;
    std::vector<std::string>& m_log;
};

/// An interactive feature that records its creation and its deletion.
class RecordingFeature : public CInteractiveFeature {
public:
    RecordingFeature(std::string label, int result, std::vector<std::string>& log)
        : CInteractiveFeature(nullptr), m_label(std::move(label)), m_result(result), m_log(log) {}
    // Logging from the destructor makes a deletion by the manager visible and puts it in order
    // with the creations. The log must still exist at that moment.
    ~RecordingFeature() override { m_log.push_back("deleted " + m_label); }
    int CreateInModeller() override {
        m_log.push_back("created " + m_label);
        return m_result;
    }

private:
    std::string m_label;
    int m_result;
    std::vector<std::string>& m_log;
};

// With an empty description list there is nothing to create and no solid to hand out, so both
// calls answer 0 and the name is empty.
TEST(InteractiveFeature, AFreshObjectHasNoNameSolidOrCreation) {
    CInteractiveFeature feature(nullptr);
    EXPECT_EQ(feature.GetType(), KVFeatureGeneric);
    EXPECT_EQ(feature.GetInteractiveType(), 0);
    EXPECT_EQ(std::wstring(feature.GetName().GetString()), L"");
    EXPECT_EQ(feature.CreateInModeller(), 0);
    MOD_BODY solid;
    EXPECT_EQ(feature.GetFeatureSolid(solid), 0);
}

// The two halves swap the results to show which one counts. First "second" fails and "first"
// succeeds: the log holds both, so a failure does not stop the walk, and the answer is 1. Then
// "second" succeeds and "first" fails, and the answer is 0. The description at the head of the
// list is created last and decides.
TEST(InteractiveFeature, CreationWalksTheDescriptionsLastFirstAndAnswersTheLastCreation) {
    std::vector<std::string> log;
    CInteractiveFeature feature(nullptr);
    feature.GetFeatureList().AddTail(new RecordingDescription("first", 1, log));
    feature.GetFeatureList().AddTail(new RecordingDescription("second", 0, log));
    EXPECT_EQ(feature.CreateInModeller(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));

    std::vector<std::string> failingLog;
    CInteractiveFeature failing(nullptr);
    failing.GetFeatureList().AddTail(new RecordingDescription("first", 0, failingLog));
    failing.GetFeatureList().AddTail(new RecordingDescription("second", 1, failingLog));
    EXPECT_EQ(failing.CreateInModeller(), 0);
}

// The name is set once on the feature and then read back through the tail description, which shows
// that it reached more than the head.
TEST(InteractiveFeature, NamesAreThoseOfTheDescriptions) {
    std::vector<std::string> log;
    CInteractiveFeature feature(nullptr);
    feature.GetFeatureList().AddTail(new RecordingDescription("one", 1, log));
    feature.GetFeatureList().AddTail(new RecordingDescription("two", 1, log));
    EXPECT_EQ(feature.SetName(CString(L"Cut-Extrude3")), 1);
    EXPECT_EQ(std::wstring(feature.GetName().GetString()), L"Cut-Extrude3");
    auto* second = static_cast<KVFeature*>(feature.GetFeatureList().GetTail());
    EXPECT_EQ(std::wstring(second->GetName().GetString()), L"Cut-Extrude3");
}

// Two conditions are tested apart. A cut type with an empty list answers 0. Once a description is
// there the same query answers 1, and under a revolve type it answers 0 again although the
// description is still in the list.
TEST(InteractiveFeature, ExtrudeQueriesAnswerOnlyForExtrudeTypesWithADescription) {
    std::vector<std::string> log;
    CInteractiveFeature feature(nullptr);
    MOD_FACE face;
    feature.SetType(KVFeatureCutExtrude);
    EXPECT_EQ(feature.GetStartFace(face), 0) << "no description yet";
    feature.GetFeatureList().AddTail(new RecordingDescription("cut", 1, log));
    EXPECT_EQ(feature.GetStartFace(face), 1);
    EXPECT_EQ(feature.SetExtrudeDepth(0.005), 1);
    // Starting from -1 shows that the call really writes the count; a start of 0 would hide a call
    // that leaves it alone.
    int count = -1;
    EXPECT_EQ(feature.GetBodyCount(count), 1);
    EXPECT_EQ(count, 0);
    feature.SetType(KVFeatureBossRevolve);
    EXPECT_EQ(feature.GetStartFace(face), 0);
    EXPECT_EQ(feature.GetBodyCount(count), 0);
}

// Equality of bodies here tells the same body from a copy of it. With the interactive type left at
// 0 the feature hands back the very body it was given. With type 1 it holds another one, unequal
// but of the same volume, so changes to a cut's working body do not reach the caller's. An empty
// body is refused with 0.
TEST(InteractiveFeature, OnlyACutRequestKeepsItsOwnCopyOfTheWorkingBody) {
    hoststandin::HostController host;
    const auto part = host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005));
    ASSERT_TRUE(part.ok());
    CComPtr<IModelDoc> document = *part;
    CComQIPtr<IPartDoc> partDoc(document.p);
    CComPtr<IBody2> hostBody;
    ASSERT_TRUE(partDoc && SUCCEEDED(partDoc->GetBody(&hostBody)) && hostBody);
    MOD_BODY body(static_cast<IUnknown*>(hostBody.p));
    MOD_BODY empty;

    CInteractiveFeature shared(nullptr);
    EXPECT_EQ(shared.SetWorkingBody(empty), 0);
    ASSERT_EQ(shared.SetWorkingBody(body), 1);
    EXPECT_TRUE(shared.GetWorkingBody() == body);

    CInteractiveFeature cut(nullptr);
    cut.SetInteractiveType(1);
    ASSERT_EQ(cut.SetWorkingBody(body), 1);
    EXPECT_FALSE(cut.GetWorkingBody() == body);
    EXPECT_NEAR(cut.GetWorkingBody().volume(), body.volume(), 1e-12);
}

/// The planar faces of the body whose normal is the given one, the largest first.
std::vector<MOD_FACE> PlanarFacesAlong(const MOD_BODY& body, const FRUnitVector& normal) {
    MODENT_LIST all;
    body.all_faces(all);
    std::vector<MOD_FACE> faces;
    for (int i = 0; i < all.num_ents(); ++i) {
        MOD_FACE face(all[i]);
        FRPosition point;
        FRUnitVector faceNormal;
        // The plane test comes first, so a curved face is dropped before its normal is compared.
        // The product of two unit vectors is 1 for the same direction and -1 for the opposite one,
        // so a face looking the other way is left out. The slack of 1e-9 allows for rounding.
        if (face.get_analytic_plane_params(point, faceNormal) != 0 && face.planar_normal() % normal > 1.0 - 1e-9)
            faces.push_back(face);
    }
    // Callers depend on this order: front() is the largest face and back() the smallest. Both need
    // at least one face in the result.
    std::sort(faces.begin(), faces.end(), [](const MOD_FACE& a, const MOD_FACE& b) { return a.area() > b.area(); });
    return faces;
}

TEST(InteractiveFeature, AnExtrudeLiesOnlyBetweenParallelFacesOfTheSameProfile) {
    // The host is declared before the pointers and bodies taken from it, so it is destroyed after
    // them.
    hoststandin::HostController host;
    const auto part =
        host.OpenPartFromShape(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005));
    ASSERT_TRUE(part.ok());
    CComQIPtr<IPartDoc> partDoc((*part).p);
    CComPtr<IBody2> hostBody;
    ASSERT_TRUE(partDoc && SUCCEEDED(partDoc->GetBody(&hostBody)) && hostBody);
    const MOD_BODY body(static_cast<IUnknown*>(hostBody.p));
    // The pocket's walls also look along x and y, so the direction alone would not single out the
    // plate's ends. Taking the largest face with front() does, and back() among the upward faces
    // gives the pocket floor rather than the plate's top.
    const MOD_FACE plusX = PlanarFacesAlong(body, FRXAxis).front();
    const MOD_FACE minusX = PlanarFacesAlong(body, -FRXAxis).front();
    const MOD_FACE plusY = PlanarFacesAlong(body, FRYAxis).front();
    const MOD_FACE minusY = PlanarFacesAlong(body, -FRYAxis).front();
    const MOD_FACE bottom = PlanarFacesAlong(body, -FRZAxis).front();  // the hole's opening
    const MOD_FACE pocketFloor = PlanarFacesAlong(body, FRZAxis).back();
    // These two checks secure the refusal case below: the faces are parallel and look opposite
    // ways, but one has an inner loop and the other has none.
    ASSERT_EQ(bottom.num_internal_loops(), 1);
    ASSERT_EQ(pocketFloor.num_internal_loops(), 0);

    struct Case {
        const char* name;
        MOD_FACE first, second;
        int result;
        FRUnitVector direction;
        double depth;
    };
    // The direction runs from the first face to the second: plusX to minusX gives -x over 0.1,
    // minusY to plusY gives +y over 0.06. In the refused rows the direction and depth are fillers
    // that are not compared.
    const Case cases[] = {
        {"across the length", plusX, minusX, 1, -FRXAxis, 0.1},
        {"across the width", minusY, plusY, 1, FRYAxis, 0.06},
        {"a hole against no hole", bottom, pocketFloor, 0, FRUnitVector(), 0.0},
        {"square faces", plusX, plusY, 0, FRUnitVector(), 0.0},
        {"one face twice", plusX, plusX, 0, FRUnitVector(), 0.0},
        {"no second face", plusX, MOD_FACE(), 0, FRUnitVector(), 0.0},
    };
    CInteractiveFeature feature(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FRUnitVector direction;
        double depth = 0.0;
        EXPECT_EQ(feature.GetExtrudeBetweenFaces(c.first, c.second, direction, depth), c.result);
        if (c.result == 0) continue;
        EXPECT_TRUE(direction == c.direction);
        EXPECT_NEAR(depth, c.depth, 1e-9);
    }
}

// The original goes out of scope before the clone is used, so a clone that merely pointed at the
// original's descriptions would fail here. The log holds "boss'" alone, which shows that the
// copied description ran. The caller deletes the clone.
TEST(InteractiveFeature, ACloneOwnsClonesOfTheDescriptions) {
    std::vector<std::string> log;
    CInteractiveFeature* clone = nullptr;
    {
        CInteractiveFeature feature(nullptr);
        feature.SetType(KVFeatureBossExtrude);
        feature.SetBossFlag(1);
        feature.GetFeatureList().AddTail(new RecordingDescription("boss", 1, log));
        ASSERT_EQ(feature.Clone(clone), 1);
    }
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetType(), KVFeatureBossExtrude);
    EXPECT_EQ(clone->GetBossFlag(), 1);
    EXPECT_EQ(clone->CreateInModeller(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"boss'"}));
    delete clone;
}

// The source vectors and the original feature end with the inner block, so the clone must hold
// arrays of its own to pass the checks after it. One tool and three tools are both tried, as the
// multi-body flag differs between them.
TEST(InteractiveFeature, ACloneKeepsItsToolCountWithArraysOfItsOwn) {
    hoststandin::HostController host;
    const MOD_BODY solid = testsupport::HostSolidPart(host, testsupport::cube(0.01), L"Cube");
    ASSERT_TRUE(solid.notNULL());
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        CInteractiveFeature* clone = nullptr;
        {
            std::vector<MOD_BODY> bodies(3, solid);
            std::vector<MOD_FACE> faces(3, solid.face());
            CInteractiveFeature feature(nullptr);
            feature.SetType(KVFeatureCutExtrude);
            feature.SetMultiBody(count > 1 ? 1 : 0);
            // A second set of arrays replaces the first, count and all.
            feature.SetToolArrays(2, bodies.data(), faces.data());
            feature.SetToolArrays(count, bodies.data(), faces.data());
            ASSERT_EQ(feature.Clone(clone), 1);
        }
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetToolCount(), count);
        ASSERT_NE(clone->GetToolBodyArray(), nullptr);
        ASSERT_NE(clone->GetToolStartFaceArray(), nullptr);
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(clone->GetToolBodyArray()[i] == solid);
            EXPECT_TRUE(clone->GetToolStartFaceArray()[i] == solid.face());
        }
        delete clone;
    }
}

// The window is the tolerance times the expected volume. For 1e-9 and 1e-6 it is 1e-15: half the
// cube misses by 5e-10 and fails, while a factor of 1 + 1e-7 misses by 1e-16 and passes. An
// absolute window of 1e-6 would accept both. Comparisons with NaN are false, and infinity minus
// infinity is NaN, so those rows need a refusal.
TEST(InteractiveFeature, VolumeWindowsAreRelativeToThePartAndRefuseWhatIsNoNumber) {
    struct Case {
        double expected;
        double actual;
        bool within;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // A 1 mm cube is not the same as half of it, however small both are in cubic metres.
        {1e-9, 0.5e-9, false},
        {1e-9, 1e-9 * (1 + 1e-7), true},
        // A 1 m cube rebuilt within a millionth is sound, though it misses by a cubic centimetre.
        {1.0, 1.0 - 0.9e-6, true},
        {1.0, 1.0 - 2e-6, false},
        {nan, nan, false},
        {1.0, nan, false},
        {infinity, infinity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << " " << c.actual);
        EXPECT_EQ(IsVolumeWithin(c.expected, c.actual, 1e-6), c.within);
    }
}

class InteractiveFeatureManagerTest : public ::testing::Test {
protected:
    // The test that calls this must pass to Keep each feature the manager will not delete by
    // itself.
    RecordingFeature* Make(const std::string& label, int result = 1) {
        return new RecordingFeature(label, result, m_log);
    }
    /// The manager does not own what it keeps: the test deletes what is left.
    void TearDown() override {
        // A feature that the manager drops must stay out of this list, or it would be deleted
        // twice. The log is still alive here, since members are destroyed after TearDown, so the
        // destructors can write to it.
        for (RecordingFeature* feature : m_kept) delete feature;
    }
    void Keep(std::initializer_list<RecordingFeature*> features) { m_kept.insert(m_kept.end(), features); }

    std::vector<std::string> m_log;
    std::vector<RecordingFeature*> m_kept;
    CInteractiveFeatureManager m_manager{nullptr};
};

// B is left out of Keep because the manager deletes it. After A, B and one undo, B is the redo
// tail; adding C removes it and leaves A and C. The current index of 2 equals the number of
// features in force, not the position of the last. GetCurrent answers 0 when it finds a feature,
// unlike Add, where 0 is a refusal.
TEST_F(InteractiveFeatureManagerTest, AnAdditionAfterAnUndoDropsAndDeletesTheUndoneFeature) {
    RecordingFeature* a = Make("A");
    RecordingFeature* b = Make("B");
    RecordingFeature* c = Make("C");
    Keep({a, c});
    EXPECT_EQ(m_manager.Add(a), 1);
    EXPECT_EQ(m_manager.Add(b), 1);
    EXPECT_EQ(m_manager.Undo(), 0);
    EXPECT_EQ(m_manager.Add(c), 1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"deleted B"}));
    EXPECT_EQ(m_manager.GetCount(), 2);
    EXPECT_EQ(m_manager.GetCurrentIndex(), 2);
    CInteractiveFeature* current = nullptr;
    EXPECT_EQ(m_manager.GetCurrent(current), 0);
    EXPECT_EQ(current, c);
    EXPECT_EQ(m_manager.Add(nullptr), 0);
}

// Undo and Redo answer 0 for a step taken and -1 when there is none to take. Cutting the redo tail
// when it is already empty still answers 1.
TEST_F(InteractiveFeatureManagerTest, UndoAndRedoStopAtTheEnds) {
    EXPECT_EQ(m_manager.Undo(), -1);
    EXPECT_EQ(m_manager.Redo(), -1);
    EXPECT_EQ(m_manager.CanUndo(), 0);
    EXPECT_EQ(m_manager.CanRedo(), 0);
    RecordingFeature* a = Make("A");
    Keep({a});
    m_manager.Add(a);
    EXPECT_EQ(m_manager.Undo(), 0);
    // The pointer starts on A to show that GetCurrent clears it to null when everything is undone,
    // instead of leaving the old value.
    CInteractiveFeature* current = a;
    EXPECT_EQ(m_manager.GetCurrent(current), 1);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(m_manager.CanRedo(), 1);
    EXPECT_EQ(m_manager.Redo(), 0);
    EXPECT_EQ(m_manager.GetCurrent(current), 0);
    EXPECT_EQ(current, a);
    EXPECT_EQ(m_manager.TruncateRedo(), 1);
}

// D is undone, so it is deleted before creation begins and is left out of Keep. C is then created,
// B answers 0 and ends the walk, and A is not reached. The failure removes nothing: the count
// stays at the three features left after the cut.
TEST_F(InteractiveFeatureManagerTest, CreationDropsTheRedoTailAndCreatesNewestFirstUntilAFailure) {
    RecordingFeature* a = Make("A");
    RecordingFeature* b = Make("B", 0);
    RecordingFeature* c = Make("C");
    RecordingFeature* d = Make("D");
    Keep({a, b, c});
    for (RecordingFeature* feature : {a, b, c, d}) m_manager.Add(feature);
    m_manager.Undo();
    EXPECT_EQ(m_manager.CreateAll(), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"deleted D", "created C", "created B"}));
    EXPECT_EQ(m_manager.GetCount(), 3);
}

} // namespace
