// The view helpers against the host's view: saving and restoring its state, the display-mode
// capture, rotations about world axes, the orientation keeper and the view transform of view
// events; and the document's zoom to fit.
#include "core/tests/AppCoreTestSupport.h"

#include "geometry/FRMatrix.h"
#include "modeler/CViewOrientationKeeper.h"
#include "modeler/CViewRotator.h"
#include "modeler/CViewStateSaver.h"
#include "modeler/ViewTransformArray.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IModelView.h"

#include <array>
#include <cmath>

namespace {

using appcoretest::AppCoreEnvironment;

/// A rotation about (1, 1, 1) by 120 degrees: the axes x, y, z become y, z, x.
const std::array<double, 16> kTurned = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
const std::array<double, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Each test gets a started application with an open plate, a document and that document's active
// view. The tests change the view through m_view and m_model and then check what the helpers
// captured or wrote back.
class ViewHelpers : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        OpenPlate();
        m_document = g_pKVApp->createDoc();
        ASSERT_NE(m_document, nullptr);
        m_model = m_document->GetModelDoc2();
        ASSERT_EQ(m_model->GetActiveView(&m_view), S_OK);
        // The switch is static and so outlives a test. It is kept here because the zoom test
        // overwrites it.
        m_savedChangeView = KVDocument::m_bChange_ViewSettings;
    }

    void TearDown() override {
        KVDocument::m_bChange_ViewSettings = m_savedChangeView;
        // Released by hand, because the member's own destructor would run only after the
        // environment's teardown.
        m_view.Release();
        AppCoreEnvironment::TearDown();
    }

    std::array<double, 16> Orientation() {
        // Starts as zeros, so a call that writes nothing gives a result equal to neither kTurned
        // nor kIdentity.
        std::array<double, 16> values{};
        m_view->GetOrientation(values.data());
        return values;
    }

    LONG State(LONG id) {
        // -1 is neither on nor off, so a call that leaves the value unwritten fails a comparison
        // with 0 or 1.
        LONG on = -1;
        m_view->GetDisplayState(id, &on);
        return on;
    }

    /// Switches every display state off and the view's own mode to 0.
    void PlainView() {
        // State 1 is what the helpers report as extraFlag; states 2 to 5 take part in choosing
        // displayMode.
        for (LONG id = 1; id <= 5; ++id) m_view->SetDisplayState(id, 0);
        m_view->SetDisplayMode(0);
    }

    KVDocument* m_document = nullptr;
    IModelDoc2* m_model = nullptr;
    CComPtr<IModelView> m_view;
    int m_savedChangeView = 0;
};

TEST_F(ViewHelpers, ARestoreGivesBackModeFlagOrientationScaleAndTranslation) {
    m_model->ViewShaded();
    m_view->SetDisplayState(1, 1);
    m_view->SetOrientation(kTurned.data());
    m_view->SetScale(2.5);
    const double translation[3] = {0.1, 0.2, 0.3};
    m_view->SetTranslation(translation);

    // The constructor captures the view, so the settings to be kept must be in place before this
    // line.
    CViewStateSaver saver(m_document);
    EXPECT_EQ(saver.GetSavedState().displayMode, 4);
    EXPECT_EQ(saver.GetSavedState().extraFlag, 1);

    // Each captured setting is now given another value, so the checks below can pass only if
    // Restore writes it back.
    m_model->ViewWireframe();
    m_view->SetDisplayState(1, 0);
    m_view->SetOrientation(kIdentity.data());
    m_view->SetScale(1.0);
    const double elsewhere[3] = {0, 0, 0};
    m_view->SetTranslation(elsewhere);

    // The argument is the zoom request. It is 0 here because the scale and translation are
    // compared exactly afterwards.
    EXPECT_EQ(saver.Restore(0), 1);
    EXPECT_EQ(Orientation(), kTurned);
    double scale = 0;
    m_view->GetScale(&scale);
    EXPECT_EQ(scale, 2.5);
    double restored[3] = {};
    m_view->GetTranslation(restored);
    EXPECT_EQ(restored[2], 0.3);
    // State 2 is the one captured as mode 4, and state 3 would be captured as mode 1.
    EXPECT_EQ(State(2), 1);
    EXPECT_EQ(State(3), 0);
    EXPECT_EQ(State(1), 1);
}

TEST_F(ViewHelpers, TheSaverPutsTheViewBackWhenItGoesOutOfScope) {
    m_view->SetOrientation(kTurned.data());
    m_model->ViewHiddenLinesRemoved();
    {
        // The inner block makes the destructor run before the expectations. Restore is not called
        // here, so the destructor alone must bring the view back.
        CViewStateSaver saver(m_document);
        EXPECT_EQ(saver.GetSavedState().displayMode, 3);
        m_view->SetOrientation(kIdentity.data());
        m_model->ViewShaded();
    }
    EXPECT_EQ(Orientation(), kTurned);
    EXPECT_EQ(State(5), 1);
    EXPECT_EQ(State(2), 0);
}

TEST_F(ViewHelpers, TheDisplayModeIsCapturedByTheLastAnswer) {
    struct Case {
        std::vector<LONG> statesOn;
        LONG viewMode;
        int expected;
    };
    // Each row gives the states switched on, the view's own mode and the expected capture. States
    // 3 and 2 together give 4, the answer for state 2, not the 1 of state 3. Own mode 5 gives 6
    // even with state 2 on, while own mode 4 leaves the answer at 0.
    const std::vector<Case> cases = {{{}, 0, 0},     {{3}, 0, 1},    {{4}, 0, 2},    {{5}, 0, 3},
                                     {{2}, 0, 4},    {{3, 2}, 0, 4}, {{3, 5}, 0, 3}, {{2}, 5, 6},
                                     {{}, 5, 6},     {{}, 4, 0}};
    for (const Case& c : cases) {
        // The cases share one view, so states left on by the previous case would otherwise change
        // this one's answer.
        PlainView();
        for (LONG id : c.statesOn) m_view->SetDisplayState(id, 1);
        m_view->SetDisplayMode(c.viewMode);
        // The capture happens in the constructor, hence a new rotator for each case.
        CViewRotator capture(m_document);
        EXPECT_EQ(capture.GetCapturedState().displayMode, c.expected) << "view mode " << c.viewMode;
        EXPECT_EQ(capture.GetCapturedState().extraFlag, 0);
    }
}

TEST_F(ViewHelpers, TheViewsOwnModeIsRestoredByTheViewAndTheFlagOnlySwitchedOn) {
    PlainView();
    m_view->SetDisplayMode(5);
    // With the display states off and the view's own mode at 5, the capture is 6, so Restore has
    // to go through the view's mode and not through a display state.
    CViewStateSaver saver(m_document);
    m_view->SetDisplayMode(1);
    m_view->SetDisplayState(1, 1);
    saver.Restore(0);
    LONG mode = 0;
    m_view->GetDisplayMode(&mode);
    EXPECT_EQ(mode, 5);
    // The saved flag was off: a restore does not switch the state off.
    EXPECT_EQ(State(1), 1);
}

TEST_F(ViewHelpers, ZoomingToFitFollowsTheViewSettingsSwitch) {
    KVDocument::m_bChange_ViewSettings = 0;
    // Drops the calls logged during setup, so that the counts below start from zero.
    m_host.ClearCallLog();
    {
        CViewStateSaver saver(m_document);
        // Even an explicit zoom request must have no effect while the switch is 0.
        saver.Restore(1);
        saver.Save();
    }
    EXPECT_EQ(m_host.CallCount("IModelDoc::ViewZoomToFit"), 0u);

    KVDocument::m_bChange_ViewSettings = 1;
    {
        // Built (zoom), restored with zoom, saved again (zoom), destroyed (no zoom).
        CViewStateSaver saver(m_document);
        saver.Restore(1);
        saver.Save();
    }
    // The log was not cleared between the blocks: 0 calls from the first plus 1 each for
    // construction, Restore(1) and Save gives 3.
    EXPECT_EQ(m_host.CallCount("IModelDoc::ViewZoomToFit"), 3u);
    EXPECT_EQ(m_document->ViewZoomToFit(), 1);

    // A document that did not come from createDoc has no model to zoom and answers 0.
    KVDocument empty;
    EXPECT_EQ(empty.ViewZoomToFit(), 0);
}

TEST_F(ViewHelpers, WithoutAViewNothingIsCapturedOrChanged) {
    // Set after SetUp has obtained m_view, so the failure meets only the helpers built below.
    m_host.FailCall("IModelDoc::GetActiveView", E_FAIL);
    m_host.ClearCallLog();
    CViewStateSaver saver(m_document);
    CViewRotator rotator(m_document);
    // Having no view is not reported as an error: both calls still answer 1.
    EXPECT_EQ(saver.Restore(1), 1);
    EXPECT_EQ(rotator.RotateAboutX(30), 1);
    EXPECT_EQ(m_host.CallCount("IModelView::GetOrientation"), 0u);
    EXPECT_EQ(m_host.CallCount("IModelView::SetOrientation"), 0u);
}

TEST_F(ViewHelpers, TurningThereAndBackGivesTheRotationBackWithAPlainFourthRowAndColumn) {
    // The fourth column (0.7, 0.8, 0.9) and fourth row (4, 5, 6, 2) hold values that a rotation
    // must not carry over.
    const std::array<double, 16> start = {0, 1, 0, 0.7, 0, 0, 1, 0.8, 1, 0, 0, 0.9, 4, 5, 6, 2};
    ASSERT_EQ(m_view->SetOrientation(start.data()), S_OK);
    {
        CViewRotator rotator(m_document);
        EXPECT_EQ(rotator.RotateAboutZ(90), 1);
        // A turn about a world axis multiplies from the left. The three vectors are the rotation
        // rows of start, and the angle is converted from degrees to radians.
        const FRMatrix expected = GetRotationMatrix(90 * 3.1415926535898 / 180, FRVector(0, 0, 1)) *
                                  FRMatrix(FRVector(0, 1, 0), FRVector(0, 0, 1), FRVector(1, 0, 0));
        const auto turned = Orientation();
        // The index 4 * i + j steps over the fourth entry of each row.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(turned[4 * i + j], expected.element(i, j), 1e-12);
        // This ends at the start only if the second turn builds on the first. Turning from the
        // captured orientation again would leave the view at -90 degrees.
        EXPECT_EQ(rotator.RotateAboutZ(-90), 1);
    }
    // The rotator leaves the view as it turned it.
    const auto back = Orientation();
    const std::array<double, 16> expected = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[i], expected[i], 1e-12) << i;
}

TEST_F(ViewHelpers, RotationsAboutEachAxisTurnTheView) {
    CViewRotator rotator(m_document);
    rotator.RotateAboutX(90);
    // Row form: the view's y axis (0, 1, 0) turns to (0, 0, 1) about x.
    auto turned = Orientation();
    EXPECT_NEAR(turned[6], 1.0, 1e-12);
    // Undoes the turn about x, so that the turn about y begins from the initial orientation.
    rotator.RotateAboutX(-90);
    rotator.RotateAboutY(90);
    turned = Orientation();
    // Entry 2 is row 0, column 2. The absolute value leaves the direction of the turn open.
    EXPECT_NEAR(std::fabs(turned[2]), 1.0, 1e-12);
}

TEST_F(ViewHelpers, TheOrientationKeeperWritesTheViewBack) {
    m_view->SetOrientation(kTurned.data());
    m_view->SetScale(3.0);
    {
        CViewOrientationKeeper keeper(m_model);
        m_view->SetOrientation(kIdentity.data());
        m_view->SetScale(1.0);
    }
    EXPECT_EQ(Orientation(), kTurned);
    double scale = 0;
    m_view->GetScale(&scale);
    EXPECT_EQ(scale, 3.0);

    IModelDoc2* none = nullptr;
    // With a null model both the constructor and the destructor must do without a view.
    CViewOrientationKeeper nothing(none);
}

// ---- the view transform of view events -------------------------------------------------------------

VARIANT DoubleArray(int count, double first) {
    // The caller owns the array and has to clear the variant. The elements count up from first:
    // DoubleArray(13, 100.0) holds 100 to 112.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_R8;
    value.parray = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
    for (LONG i = 0; i < count; ++i) {
        double element = first + i;
        SafeArrayPutElement(value.parray, &i, &element);
    }
    return value;
}

TEST(ViewTransformArray, ThirteenDoublesAreCopiedIntoTheBuffer) {
    // One element more than the 13 that are read, which shows that a longer array is accepted.
    VARIANT value = DoubleArray(14, 1.0);
    double* buffer = ReadViewTransformArray(value);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(buffer[i], 1.0 + i);

    // Through a reference, into the same buffer.
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_ARRAY | VT_R8;
    reference.pparray = &value.parray;
    VARIANT other = DoubleArray(13, 100.0);
    // The reference points at value.parray itself, so after the swap it leads to the array
    // starting at 100, and buffer[12] becomes 100 + 12 = 112.
    std::swap(value.parray, other.parray);
    // The returned buffer is shared between calls: a later successful read overwrites the values
    // of an earlier one.
    EXPECT_EQ(ReadViewTransformArray(reference), buffer);
    EXPECT_EQ(buffer[12], 112.0);
    VariantClear(&value);
    VariantClear(&other);
}

TEST(ViewTransformArray, ValuesThatHoldNoThirteenDoublesAreRefused) {
    VARIANT good = DoubleArray(13, 1.0);
    double* buffer = ReadViewTransformArray(good);
    ASSERT_NE(buffer, nullptr);
    VARIANT shorter = DoubleArray(12, 50.0);
    EXPECT_EQ(ReadViewTransformArray(shorter), nullptr);
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 13;
    EXPECT_EQ(ReadViewTransformArray(number), nullptr);
    VARIANT integers;
    VariantInit(&integers);
    integers.vt = VT_ARRAY | VT_R8;  // claims doubles, holds integers
    integers.parray = SafeArrayCreateVector(VT_I4, 0, 13);
    EXPECT_EQ(ReadViewTransformArray(integers), nullptr);
    // The refused arrays left the buffer alone; otherwise the 50 that starts the shorter one could
    // stand here.
    EXPECT_EQ(buffer[0], 1.0);
    VariantClear(&good);
    VariantClear(&shorter);
    SafeArrayDestroy(integers.parray);
}

}  // namespace
