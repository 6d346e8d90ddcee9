// Shell recognition and suppression on real solids opened in the host stand-in: an open box
// and a cup found from a face inside or out, their thickness, inner and lip faces, the hollow
// filled in a working copy; solids that are no shell, and the calls that must be refused.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Owns the features a recognition call hands out: the destructor passes them to FRDeleteShell, so
// they are released even when an ASSERT leaves the test early. Recognise takes it by reference,
// which keeps one owner.
struct ShellList {
    AFRList<FRShellFeature*> list;
    ~ShellList() { FRDeleteShell(list); }
};

// Gives each test an open recognition session and two bodies: body, the part as opened, and work,
// a copy that suppression may change. Comparing the two shows that the part stays as it was.
class Shells : public modelertest::PartFixture {
protected:
    void SetUp() override { ASSERT_TRUE(FRShellInitialize().ok()); }
    void TearDown() override {
        // The handle to the copy is dropped first, while the session and the opened part still
        // exist; the base class clears its own part last.
        work = MOD_BODY();
        FRShellTerminate();
        PartFixture::TearDown();
    }
    void Start(const kernel::Shape& part) {
        Open(part);
        work = body.copy();
    }
    FROutcome Recognise(const MOD_FACE& clueFace, ShellList& shells) {
        FRShellClue clue;
        // A null face adds nothing, so the clue stays empty; the refusal test uses this to call
        // recognition without a clue.
        if (clueFace.notNULL()) clue.GetFaces().add(static_cast<IFace*>(clueFace.data()));
        return FRRecognizeShell(work.data(), clue, shells.list, FRShellControls());
    }

    MOD_BODY work;
};

// One row of the table test. The part and the clue are functions because the solid is built only
// after the fixture has been reset for its row, and the clue face has to be looked up on that
// row's work body.
struct ShellCase {
    const char* name;
    std::function<kernel::Shape()> part;
    std::function<MOD_FACE(const MOD_BODY&)> clue;
    double thickness;
    // Faces lining the hollow: four walls and a floor make 5 for the box, one cylindrical wall and
    // a floor make 2 for the cup.
    int innerFaces;
    double filledVolume;
    int filledFaces;
};

TEST_F(Shells, TheShellOfAFaceIsFoundAndItsHollowFilled) {
    const ShellCase cases[] = {
        {"open box from its floor", [] { return testsupport::openBox(0.1, 0.06, 0.04, 0.004); },
         [](const MOD_BODY& b) { return modelertest::PlanarFace(b, FRZAxis, FRPosition(0, 0, 0.004)); }, 0.004, 5,
         0.1 * 0.06 * 0.04, 6},
        {"open box from an outer wall", [] { return testsupport::openBox(0.1, 0.06, 0.04, 0.004); },
         [](const MOD_BODY& b) { return modelertest::PlanarFace(b, -FRXAxis, FRPosition(0, 0, 0)); }, 0.004, 5,
         0.1 * 0.06 * 0.04, 6},
        {"cup from its inside wall", [] { return testsupport::cup(0.03, 0.05, 0.003); },
         [](const MOD_BODY& b) { return modelertest::CylindricalFace(b); }, 0.003, 2, kPi * 0.03 * 0.03 * 0.05, 3},
    };
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest sets the fixture up once per test, so each row resets it by hand. The last
        // SetUp is matched by the TearDown that GoogleTest runs at the end.
        TearDown();
        SetUp();
        Start(c.part());
        const MOD_FACE clue = c.clue(work);
        ASSERT_TRUE(clue.notNULL());
        // Declared inside the loop so that its features are deleted before the next row's TearDown
        // ends the session.
        ShellList shells;
        ASSERT_TRUE(Recognise(clue, shells).ok());
        ASSERT_EQ(shells.list.num_entry(), 1);
        FRShellFeature* shell = shells.list[0];
        EXPECT_NEAR(shell->GetShellParameters().GetThickness(), c.thickness, 1e-12);
        EXPECT_EQ(shell->GetInnerFaces().num_entry(), c.innerFaces);
        ASSERT_EQ(shell->GetLipFaces().num_entry(), 1);
        EXPECT_EQ(shell->IsSuppressed(), 0);
        for (int i = 0; i < shell->GetInnerFaces().num_entry(); ++i)
            EXPECT_EQ(MOD_FACE(shell->GetInnerFaces()[i]).body(), work);

        ASSERT_TRUE(FRSuppressShell(work.data(), shells.list, FRShellSuppressionControls()).ok());
        EXPECT_EQ(shell->IsSuppressed(), 1);
        EXPECT_EQ(work.check(), 1);
        EXPECT_NEAR(work.volume(), c.filledVolume, 1e-12);
        // The open box starts with five outer faces, five inner ones and the lip, 11 in all;
        // filling leaves the outer five and the closed lip, 6. The cup goes from 5 to 3 in the
        // same way.
        EXPECT_EQ(work.num_faces(), c.filledFaces);
        // The lip is now the face that closes the opening.
        const MOD_FACE lip(shell->GetLipFaces()[0]);
        ASSERT_TRUE(lip.notNULL());
        EXPECT_EQ(lip.body(), work);
        EXPECT_NEAR(lip.planar_normal() % FRZAxis, 1.0, 1e-12);
        EXPECT_LT(body.volume(), c.filledVolume) << "the part keeps its hollow";
    }
}

TEST_F(Shells, ARibbedShellIsAShellOnceItsRibIsOff) {
    Start(testsupport::openBoxWithRib(0.1, 0.06, 0.04, 0.004, 0.002, 0.015));
    // The wall's inner side: it lies 0.004 in from x = 0 and faces +X, into the hollow.
    const MOD_FACE wall = modelertest::PlanarFace(work, FRXAxis, FRPosition(0.004, 0, 0));
    ASSERT_TRUE(wall.notNULL());
    ShellList withRib;
    ASSERT_TRUE(Recognise(wall, withRib).ok());
    // Finding no shell is a successful call with an empty list, so the outcome and the count are
    // checked apart.
    EXPECT_EQ(withRib.list.num_entry(), 0) << "the rib stands in the hollow";

    AFRList<FRRibFeature*> ribs;
    FRRibControls controls;
    ASSERT_TRUE(RfrRecognizeRibs(work.data(), ribs, controls).ok());
    ASSERT_EQ(ribs.num_entry(), 1);
    ASSERT_TRUE(RfrSuppressRibs(work.data(), ribs).ok());
    // This list has no owning wrapper like ShellList, so the ribs are given back by hand once
    // suppression is done with them.
    RfrCleanupList(ribs);

    // Looked up afresh because suppressing the rib has changed the body since the first wall was
    // found.
    const MOD_FACE wallNow = modelertest::PlanarFace(work, FRXAxis, FRPosition(0.004, 0, 0));
    ShellList shells;
    ASSERT_TRUE(Recognise(wallNow, shells).ok());
    ASSERT_EQ(shells.list.num_entry(), 1);
    EXPECT_NEAR(shells.list[0]->GetShellParameters().GetThickness(), 0.004, 1e-12);
    ASSERT_TRUE(FRSuppressShell(work.data(), shells.list, FRShellSuppressionControls()).ok());
    EXPECT_NEAR(work.volume(), 0.1 * 0.06 * 0.04, 1e-12);
    EXPECT_EQ(work.num_faces(), 6);
}

TEST_F(Shells, FacesOfSolidsThatAreNoShellFindNone) {
    const std::pair<const char*, std::function<kernel::Shape()>> cases[] = {
        {"solid block", [] { return testsupport::blockWithStep(0.1, 0.06, 0.02, 0.03, 0.01); }},
        {"pocket with walls of other thicknesses",
         [] { return testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.01); }},
        {"plate with a hole", [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005); }},
    };
    for (const auto& [name, part] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        Start(part());
        MODENT_LIST faces;
        work.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            ShellList shells;
            EXPECT_TRUE(Recognise(MOD_FACE(faces[i]), shells).ok());
            EXPECT_EQ(shells.list.num_entry(), 0) << "face " << i;
        }
    }
}

TEST_F(Shells, CallsOutsideASessionOrWithoutAClueOrOnAPartAreRefused) {
    Start(testsupport::openBox(0.1, 0.06, 0.04, 0.004));
    const MOD_FACE floor = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.004));
    ShellList none;
    EXPECT_FALSE(Recognise(MOD_FACE(), none).ok());
    // Ends the session early to try a call without one. It is opened again below because the
    // second half recognises a shell and TearDown terminates the session once more.
    ASSERT_TRUE(FRShellTerminate().ok());
    EXPECT_FALSE(Recognise(floor, none).ok()) << "no session is open";
    EXPECT_EQ(none.list.num_entry(), 0);
    ASSERT_TRUE(FRShellInitialize().ok());

    // Recognised on the part itself: the part's body is not changed in place.
    FRShellClue clue;
    clue.GetFaces().add(static_cast<IFace*>(modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.004)).data()));
    ShellList onPart;
    ASSERT_TRUE(FRRecognizeShell(body.data(), clue, onPart.list, FRShellControls()).ok());
    ASSERT_EQ(onPart.list.num_entry(), 1);
    const double before = body.volume();
    // Recognition may read the part itself, but suppression must refuse it and leave both the
    // feature's flag and the part's volume as they were.
    EXPECT_FALSE(FRSuppressShell(body.data(), onPart.list, FRShellSuppressionControls()).ok());
    EXPECT_EQ(onPart.list[0]->IsSuppressed(), 0);
    EXPECT_NEAR(body.volume(), before, 1e-15);
    EXPECT_FALSE(FRSuppressShell(nullptr, onPart.list, FRShellSuppressionControls()).ok());
}

}  // namespace
