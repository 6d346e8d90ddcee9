// The developer commands as the add-in loader runs them: KorvaxFunc loaded by path, started
// through its entry points, each command found by name and run on a plate with a hole, with
// what the developer selected; a table of commands and what each leaves (its messages, the
// part's colours, the files it writes). The developer dumps land in the run's diagnostic
// folder, never through a link planted there.
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IEntity.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"
#include "platform/host/IModelView.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Registry.h"
#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoaderFolder.h"
#include "tests/support/SavedEnvironmentVariable.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loads the KorvaxFunc library, runs its exported developer commands against a scripted host and
// checks what they leave behind. The library is loaded per suite, while each test gets its own
// scratch folder, registry, environment and open plate. A command case goes through Run, which
// selects, empties the message record, queues answers, calls the export, compares the messages and
// then calls the case's own check. Tests that expect a dialog first install a modal driver, which
// presses the buttons in place of a user. Dumps and documents add up within one test, so the order
// of its runs matters to the counts.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
// The hole's axis runs through (0.05, 0.03), the middle of the plate, and the points below are
// derived from that.
constexpr double kHoleRadius = 0.005;

/// Points on the plate: its top face, the cylinder of its hole, a straight edge of the top,
/// the hole's circle in the top.
constexpr double kTopFace[3] = {0.02, 0.02, kThickness};
// This is (0.055, 0.03, 0.005): one radius from the axis and half way through the thickness, so it
// lies on the wall and away from both circular edges.
constexpr double kHoleFace[3] = {0.05 + kHoleRadius, 0.03, 0.5 * kThickness};
constexpr double kStraightEdge[3] = {0.05, 0.0, kThickness};
constexpr double kCircleEdge[3] = {0.05 - kHoleRadius, 0.03, kThickness};

/// What the developer selects: a face through a point, or an edge at a point.
struct Pick {
    const wchar_t* type;
    // Not owned: the array has to outlive the pick, as the constants above do.
    const double* point;
};

class DeveloperCommands : public ::testing::Test {
public:
    // GoogleTest calls this once for each suite, before its first test. The results are asserted
    // in SetUp, so that every test of the suite fails with the reason instead of running on
    // without the library.
    static void SetUpTestSuite() {
        s_library = LoadLibraryW(korvathtools::KorvaxFuncPath().c_str());
        s_missing = s_entries.Find(s_library);
    }

    void SetUp() override {
        ASSERT_NE(s_library, nullptr) << GetLastError();
        ASSERT_EQ(s_missing, nullptr) << s_missing;
        ASSERT_FALSE(m_scratch.Path().empty());
        // The variable has to be set before the reload, so that the registry is read from the
        // scratch folder.
        m_registryDir.Set(m_scratch.Path() + "/registry");
        winplatform::ReloadRegistry();
        // Message boxes are recorded and answered from a queue in this mode, so no test waits for
        // a user.
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        m_formerFolder = fs::current_path();
        fs::current_path(m_scratch.Path());  // the numbered part dumps go to the current folder
        m_environment.emplace();
        IZanthec* application = m_host.Application();
        application->AddRef();
        ASSERT_EQ(s_entries.initializeApp(application, 1), 1);
        // TearDown runs even when an assertion ends SetUp early; the flag keeps it from shutting
        // down an add-in that never started.
        m_started = true;
        // DiagnosticFile looks for the korvax folder below the scratch folder, so TMPDIR has to
        // point there before a command writes a dump.
        m_temp.Set(m_scratch.Path());
        ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius),
                                             L"Plate")
                        .ok());
        s_entries.onDocumentOpen(L"Plate", true, false);
        // Messages shown while the add-in starts and the plate opens must not count against the
        // first command.
        winplatform::ClearMessageBoxRecords();
    }

    // The add-in is shut down while its environment still stands. The current folder is put back
    // before the scratch folder goes, and the registry is reloaded only after its variable has its
    // former value.
    void TearDown() override {
        if (m_started) s_entries.unInitializeApp();
        m_environment.reset();
        fs::current_path(m_formerFolder);
        m_temp.Restore();
        m_registryDir.Restore();
        winplatform::ReloadRegistry();
        winplatform::ClearMessageBoxRecords();
    }

    template <class Function = void()>
    static Function* Command(const char* name) {
        // The caller names the signature, void() by default, and nothing compares it with the
        // export, so a command that returns a value needs its type given. An unknown name gives
        // null, which callers have to test.
        return reinterpret_cast<Function*>(GetProcAddress(s_library, name));
    }

    // Every helper below goes through this choice, so setting m_part turns them all to another
    // document.
    CComPtr<IModelDoc> Part() const { return m_part ? m_part : m_host.FindDocument(L"Plate"); }

    // A face is found by geometry and selected as an entity, while any other type goes to the
    // host's pick by point. A point that no face passes through leaves entity null and gives
    // false.
    bool Select(const Pick& pick, bool append = false) {
        if (std::wstring(pick.type) == L"FACE") {
            CComPtr<IFace> face = FaceThrough(pick.point);
            CComQIPtr<IEntity> entity(face);
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (entity) entity->Select(append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
            return selected == VARIANT_TRUE;
        }
        CComBSTR name(L"");
        CComBSTR type(pick.type);
        VARIANT_BOOL selected = VARIANT_FALSE;
        Part()->SelectByID(name, type, pick.point[0], pick.point[1], pick.point[2], append ? VARIANT_TRUE : VARIANT_FALSE,
                           0, &selected);
        return selected == VARIANT_TRUE;
    }

    /// The face of the plate through the point.
    CComPtr<IFace> FaceThrough(const double* point) {
        CComPtr<IBody2> body;
        CComQIPtr<IPartDoc>(Part())->GetBody(&body);
        CComVariant faces;
        if (!body || body->GetFaces(&faces) != S_OK || faces.parray == nullptr) return {};
        // The upper bound is inclusive, and -1 keeps the loop from running when it cannot be read.
        LONG upper = -1;
        SafeArrayGetUBound(faces.parray, 1, &upper);
        for (LONG i = 0; i <= upper; ++i) {
            IDispatch* element = nullptr;
            if (SafeArrayGetElement(faces.parray, &i, &element) != S_OK || element == nullptr) continue;
            CComPtr<IDispatch> held;
            held.Attach(element);
            CComQIPtr<IFace> face(held);
            double closest[3] = {};
            if (!face || face->GetClosestPoint(point[0], point[1], point[2], closest) != S_OK) continue;
            // A face counts when its closest point is within 1e-7 of the wanted one. On a shared
            // edge the first face in the host's order would win, so points meant for a face should
            // lie inside it.
            if (std::hypot(closest[0] - point[0], closest[1] - point[1], closest[2] - point[2]) < 1e-7)
                return CComPtr<IFace>(face.p);
        }
        return {};
    }

    /// Red, green and blue of the face through the point; the part's when it has none.
    std::vector<double> ColourAt(const double* point) {
        double values[9] = {};
        CComQIPtr<IPartDoc> part(Part());
        part->GetMaterialPropertyValues(values);
        if (CComPtr<IFace> face = FaceThrough(point)) face->GetMaterialPropertyValues(values);
        return {values[0], values[1], values[2]};
    }

    static std::vector<std::wstring> Messages() {
        std::vector<std::wstring> texts;
        for (const auto& record : winplatform::MessageBoxRecords()) texts.push_back(record.text);
        return texts;
    }

    /// The numbered part dumps in the current folder.
    std::size_t DumpCount() const {
        std::size_t count = 0;
        // Searching backwards from position 0 tests only the beginning of the name. The dumps are
        // found here because SetUp made the scratch folder the current one.
        for (const auto& entry : fs::directory_iterator(m_scratch.Path()))
            if (entry.path().filename().string().rfind("DUMPZQT#", 0) == 0) ++count;
        return count;
    }

    fs::path DiagnosticFile(const char* name) const { return fs::path(m_scratch.Path()) / "korvax" / name; }

    static std::string Read(const fs::path& path) {
        // A file that cannot be opened reads as an empty text, so a missing dump shows up as a
        // failed comparison.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static HMODULE s_library;
    static const char* s_missing;
    static korvathtools::KorvaxFuncEntries s_entries;

    // Members are destroyed in reverse order, so the folder goes last, after the part pointer, the
    // environment, the host and the saved variables that may still refer to it.
    ScratchFolder m_scratch;
    testsupport::SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
    testsupport::SavedEnvironmentVariable m_temp{"TMPDIR"};
    hoststandin::HostController m_host;
    std::optional<korvathtools::AddInEnvironment> m_environment;
    fs::path m_formerFolder;
    CComPtr<IModelDoc> m_part;  ///< the document the helpers look at; the plate when null
    bool m_started = false;
};

HMODULE DeveloperCommands::s_library = nullptr;
const char* DeveloperCommands::s_missing = nullptr;
korvathtools::KorvaxFuncEntries DeveloperCommands::s_entries;

/// One command of the table: what is selected before it runs, and what it leaves.
struct CommandCase {
    const char* command;
    // The first pick starts a new selection and the later ones are added to it.
    std::vector<Pick> selection;
    /// The message texts, in order; a text ending in '*' stands for every text it begins.
    std::vector<std::wstring> messages;
    // May be null. It runs after the messages are compared, and only when their number was right.
    std::function<void(DeveloperCommands&)> check;
    /// The answers of the command's message boxes, in order.
    std::vector<int> answers = {};
};

bool Matches(const std::wstring& pattern, const std::wstring& text) {
    // The pattern "Feature Name = *" takes each text that begins with "Feature Name = ", and a
    // lone star takes every text. Without a star the whole text has to be equal.
    if (!pattern.empty() && pattern.back() == L'*') return text.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    return pattern == text;
}

class CommandTable : public DeveloperCommands {
public:
    void Run(const CommandCase& row) {
        SCOPED_TRACE(row.command);
        auto* command = Command(row.command);
        ASSERT_NE(command, nullptr) << "no export " << row.command;
        if (CComPtr<IModelDoc> part = Part()) part->ClearSelection(0);
        for (std::size_t i = 0; i < row.selection.size(); ++i)
            ASSERT_TRUE(Select(row.selection[i], i > 0)) << "nothing to select at pick " << i;
        // Emptied after the picks and just before the call, so that the record holds only what the
        // command itself shows.
        winplatform::ClearMessageBoxRecords();
        for (int answer : row.answers) winplatform::QueueMessageBoxAnswer(answer);
        command();
        const std::vector<std::wstring> texts = Messages();
        // A failed ASSERT leaves Run but not the test that called it, so a table goes on with its
        // next row. The equal sizes are also what allows one index for both lists below.
        ASSERT_EQ(texts.size(), row.messages.size()) << (texts.empty() ? "" : winplatform::WideToUtf8(texts[0]));
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(Matches(row.messages[i], texts[i])) << i;
        if (row.check) row.check(*this);
    }
};

const Pick kTop{L"FACE", kTopFace};
const Pick kHole{L"FACE", kHoleFace};
const Pick kLine{L"EDGE", kStraightEdge};
const Pick kCircle{L"EDGE", kCircleEdge};
const std::vector<double> kRed{1.0, 0.0, 0.0};

TEST_F(CommandTable, CommandsThatChangeNothingLeaveThePartAsItWas) {
    // The commands without an operation of their own, and those whose operation the host
    // cannot carry out (a pattern dialog, a hole at a point off this plate) or that have
    // nothing to report on a valid body.
    for (const char* name : {"UI_OnCreateDraftBase", "UI_OnChamfer", "UI_OnCheckAssert", "OnDebug_TestPart",
                             "UI_OnDummy4", "UI_OnDummy5", "UI_OnDummy6", "UI_OnDummy7", "UI_OnDummy8", "UI_OnDummy9",
                             "UI_OnDummy10", "UI_OnPutBackAll", "UI_OnDumpSurfaceInfo", "UI_OnUnMatchedFaces",
                             "UI_OnSelectFeatureByName", "UI_OnTestPattern",
                             "UI_OnCreateSimpleHole", "UI_OnShowVertexChamfils", "UI_OnShowChamfils", "UI_OnShowFilletChains",
                             "UI_OnHighlightFilletChains", "UI_OnExtractChamfersFillets"}) {
        // Taken anew for each name, so that a change is charged to the command that made it.
        const auto history = m_host.FeatureHistory(L"Plate");
        const std::vector<double> colour = ColourAt(kTopFace);
        // The empty message list is an expectation too: a single message box fails the command.
        Run({name, {}, {}, nullptr});
        EXPECT_EQ(m_host.FeatureHistory(L"Plate").size(), history.size()) << name;
        EXPECT_EQ(ColourAt(kTopFace), colour) << name;
        EXPECT_EQ(DumpCount(), 0u) << name;
    }
}

TEST_F(CommandTable, ReportsOnWhatIsSelected) {
    const std::vector<CommandCase> rows = {
        {"UI_OnDummy2", {}, {L"Dummy Command #2: No Implementation"}, nullptr},
        {"UI_OnSurfaceType", {kTop}, {L"Planar \nNormal = {*", L"Simplified surface is Planar"}, nullptr},
        {"UI_OnSurfaceType", {kHole}, {L"Cylinder \nOrigin = {*", L"Simplified surface is Cylindrical"}, nullptr},
        {"UI_OnSurfaceType", {}, {L"No Face Selected"}, nullptr},
        {"UI_OnCurveType", {kLine}, {L"Curve is Linear."}, nullptr},
        {"UI_OnCurveType", {kCircle}, {L"Curve is Circular."}, nullptr},
        {"UI_OnCurveType", {}, {L"No Edge Selected"}, nullptr},
        {"UI_OnGetSelectedFeatureBody", {}, {L"No Feature is currently Selected"}, nullptr},
        // The dispatcher runs the pattern-definition test, which needs a selected pattern.
        {"UI_OnExtractAll", {kTop}, {L"No Feature is currently Selected"}, nullptr},
        {"UI_OnBreakSolid", {kTop}, {L"The selected faces are suitable for Multiprofile nested Extrusion Features.\n"},
         nullptr},
        {"UI_OnDisplayFeatName", {}, {L"Feature Name = *"},
         [](DeveloperCommands&) {
             // Run has already established that there is exactly one message, so the first can be
             // indexed.
             EXPECT_NE(Messages()[0].find(L"\nFeature Type Name = Imported"), std::wstring::npos);
         }},
        {"UI_OnDisplayBodyExtents", {},
         {L"Extents = { 0.000000, 0.000000, 0.000000 }\n          { 0.100000, 0.060000, 0.010000 }",
          L"Transformed Extents = { 0.000000, 0.000000, 0.000000 }\n          { 0.100000, 0.060000, 0.010000 }"},
         [](DeveloperCommands& test) { EXPECT_EQ(test.DumpCount(), 3u) << "the box, the part minus it, the rest"; }},
    };
    // The rows share one plate and one scratch folder. The extents row comes last and expects
    // three dumps in all, so no row before it may leave one.
    for (const CommandCase& row : rows) Run(row);
}

TEST_F(CommandTable, EveryCommandBindsByItsOrdinalAsByItsName) {
    std::set<int> ordinals;
    for (const DeveloperCommandExport& entry : kDeveloperCommandExports) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(ordinals.insert(entry.ordinal).second) << "ordinal used twice";
        const bool commandRange = entry.ordinal >= 1001 && entry.ordinal <= 1033;
        const bool laterRange = entry.ordinal >= 1101 && entry.ordinal <= 1112;
        const bool debugRange = entry.ordinal >= 29 && entry.ordinal <= 31;
        EXPECT_TRUE(commandRange || laterRange || debugRange) << entry.ordinal;
        FARPROC byName = GetProcAddress(s_library, entry.name);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(korvathtools::GetDeveloperCommandByOrdinal(s_library, entry.ordinal), byName);
        EXPECT_EQ(DeveloperCommandOrdinal(entry.name), entry.ordinal);
    }
    // The three ranges hold 33 + 12 + 3 = 48 ordinals, so 48 entries with different ordinals fill
    // them without a gap.
    EXPECT_EQ(kDeveloperCommandCount, 48u);
    EXPECT_EQ(DeveloperCommandName(1015), std::string("UI_OnExtractAll"));
    EXPECT_EQ(DeveloperCommandName(1111), std::string("UI_zqdatecode"));
    EXPECT_EQ(DeveloperCommandName(30), std::string("OnDebug_KorvathVariable"));
    // Cleared so that the error read below comes from the lookup of 1034, the first ordinal after
    // the command range.
    SetLastError(0);
    EXPECT_EQ(korvathtools::GetDeveloperCommandByOrdinal(s_library, 1034), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

TEST_F(CommandTable, EngineVersionAndHostDateCode) {
    // The star accepts whatever version the engine reports, and that text then becomes the
    // expectation for the second command.
    Run({"UI_OnRecognizeBaseBody", {}, {L"*"}, nullptr});
    const std::wstring version = Messages()[0];
    EXPECT_FALSE(version.empty());
    Run({"UI_OnDisplayAFRVersionInfo", {}, {L"AFR Version Number " + version}, nullptr});
    // Called directly because its result is checked, which Run would drop. The message record
    // therefore has to be emptied by hand.
    auto* dateCode = Command<int()>("UI_zqdatecode");
    ASSERT_NE(dateCode, nullptr);
    winplatform::ClearMessageBoxRecords();
    EXPECT_EQ(dateCode(), 1);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Zanthera Version : 20045"});
}

TEST_F(CommandTable, PaintingCommandsColourTheFacesTheySay) {
    Run({"UI_OnChangeFaceColor", {kTop}, {}, [](DeveloperCommands& test) {
             EXPECT_EQ(test.ColourAt(kTopFace), kRed);
             // The hole was not selected and has to stay as it was; this tells painting the
             // selection apart from painting the whole part.
             EXPECT_NE(test.ColourAt(kHoleFace), kRed);
         }});
}

TEST_F(CommandTable, TheSheetBodyIsATrimmedPatchAddedToThePart) {
    const auto history = m_host.FeatureHistory(L"Plate");
    Run({"UI_OnBuildSheetBody", {}, {}, nullptr});
    const auto after = m_host.FeatureHistory(L"Plate");
    ASSERT_EQ(after.size(), history.size() + 1);
    EXPECT_EQ(after.back().faceCount, 1) << "one face, the patch trimmed by its parameter square";
    // The patch lies in the plane z = 0.01, partly beside the plate.
    CComPtr<IModelDoc> part = Part();
    CComQIPtr<IPartDoc> partDoc(part);
    LONG count = 0;
    ASSERT_EQ(partDoc->GetBodyCount(&count), S_OK);
    EXPECT_GE(count, 1);
    CComBSTR none(L"");
    CComBSTR face(L"FACE");
    VARIANT_BOOL selected = VARIANT_FALSE;
    // At x = -0.0037 the point lies off the plate, which begins at x = 0, so a hit here can only
    // be the patch.
    part->SelectByID(none, face, -0.003713268, 0.018831573, 0.01, VARIANT_FALSE, 0, &selected);
    EXPECT_TRUE(selected == VARIANT_TRUE) << "the middle of the patch";
}

TEST_F(CommandTable, TheFilletTestAsksThreeTimesWhereverTheEdgesAre) {
    // No edge of the plate lies at the test's three points: the fillets are asked for anyway.
    const auto history = m_host.FeatureHistory(L"Plate");
    // Drops the calls made while the plate was opened. Run is given no picks, so the fixture adds
    // no SelectByID of its own to the three counted below.
    m_host.ClearCallLog();
    Run({"UI_OnCreateFillet", {}, {}, nullptr});
    const auto& log = m_host.CallLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IModelDoc::FeatureFillet")), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IModelDoc::SelectByID")), 3);
    EXPECT_EQ(m_host.FeatureHistory(L"Plate").size(), history.size());
}

TEST_F(CommandTable, TheBoxBodyTestBuildsTheBoxAsTheImportedBodyOfAFreshPart) {
    // The preparation for mapping moves the work into a fresh part: the plate keeps its own
    // history, and the fresh part, now the active document, holds the 100 x 100 x 100 box as
    // its imported body.
    const auto plate = m_host.FeatureHistory(L"Plate");
    const std::size_t documents = m_host.DocumentCount();
    Run({"UI_OnCreateBoxBody", {}, {}, nullptr});
    ASSERT_EQ(m_host.DocumentCount(), documents + 1);
    ASSERT_EQ(m_host.FeatureHistory(L"Plate").size(), plate.size());
    EXPECT_EQ(m_host.FeatureHistory(L"Plate").back().faceCount, plate.back().faceCount);
    CComPtr<IModelDoc> fresh = m_host.ActiveDocument();
    ASSERT_TRUE(fresh);
    CComBSTR title;
    ASSERT_EQ(fresh->GetTitle(&title), S_OK);
    const std::wstring name = korvath::com::BstrToWString(title.m_str);
    ASSERT_NE(name, L"Plate");
    const auto history = m_host.FeatureHistory(name);
    // Looked up by type name, so the test does not depend on where the imported body stands in the
    // fresh part's history.
    const auto imported = std::find_if(history.begin(), history.end(),
                                       [](const hoststandin::FeatureRecord& f) { return f.typeName == L"Imported"; });
    ASSERT_NE(imported, history.end()) << winplatform::WideToUtf8(m_host.DescribeHistory(name));
    EXPECT_EQ(imported->faceCount, 6);
    CComQIPtr<IPartDoc> part(fresh);
    CComPtr<IBody2> body;
    ASSERT_TRUE(part && part->GetBody(&body) == S_OK && body);
    double box[6] = {};
    ASSERT_EQ(body->GetBox(box), S_OK);
    const double expected[6] = {0, 0, 0, 100, 100, 100};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-6) << i;
}

TEST_F(CommandTable, ThePatternTestShowsItsDialogOnce) {
    // The counter is declared ahead of the driver that refers to it, and the driver has to be in
    // place before Run, since the dialog opens inside the command.
    int shown = 0;
    CModalDriverScope driver([&](CWnd& dialog) {
        ++shown;
        AfxPressButton(dialog, IDCANCEL);
        return IDCANCEL;
    });
    Run({"UI_OnTestPattern", {}, {}, nullptr});
    EXPECT_EQ(shown, 1);
}

TEST_F(CommandTable, AnEdgeAmongTheFacesPaintsNothing) {
    // The top face alone is painted in an earlier test, so the edge beside it is what stops the
    // painting here.
    Run({"UI_OnChangeFaceColor", {kTop, kLine}, {}, [](DeveloperCommands& test) {
             EXPECT_NE(test.ColourAt(kTopFace), kRed);
         }});
}

TEST_F(CommandTable, ExtractBasicFeaturesPaintsEveryFaceRed) {
    Run({"UI_OnExtractBasicFeatures", {}, {}, [](DeveloperCommands& test) {
             // Neither face was selected, so the red cannot come from a pick.
             EXPECT_EQ(test.ColourAt(kTopFace), kRed);
             EXPECT_EQ(test.ColourAt(kHoleFace), kRed);
         }});
}

TEST_F(CommandTable, BodyDumpsGoToNumberedParts) {
    // Every face of the plate, which the host sews into a solid again.
    static const double kSides[6][3] = {{0.02, 0.02, 0.0}, {0.02, 0.0, 0.005}, {0.02, kWidth, 0.005},
                                        {0.0, 0.02, 0.005}, {kLength, 0.02, 0.005}, {0.02, 0.02, kThickness}};
    // The wall of the hole and the six flat sides make up the seven faces of the plate.
    std::vector<Pick> all{kHole};
    for (const auto& side : kSides) all.push_back({L"FACE", side});
    Run({"UI_OnCreateBodyFromFaces", all, {}, [](DeveloperCommands& test) { EXPECT_EQ(test.DumpCount(), 1u); }});
    // Faces that close nothing make no body to dump.
    Run({"UI_OnCreateBodyFromFaces", {kTop, kHole}, {}, [](DeveloperCommands& test) { EXPECT_EQ(test.DumpCount(), 1u); }});
    // With a document active the solid dump writes a copy of the part's body, left open.
    auto* dumpSolid = Command<int()>("OnDebug_DumpSolid");
    ASSERT_NE(dumpSolid, nullptr);
    // This dump shows in the number of open documents, because its copy stays open.
    const std::size_t documents = m_host.DocumentCount();
    EXPECT_EQ(dumpSolid(), 0);
    EXPECT_EQ(m_host.DocumentCount(), documents + 1);
}

TEST_F(CommandTable, DeleteFacesHealsACopyAndLeavesThePart) {
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(Part())->GetBody(&body);
    double before[12] = {};
    body->GetMassProperties(1.0, before);
    // The options dialog with the local check on and the result dumped.
    CModalDriverScope driver([](CWnd& dialog) {
        AfxPressButton(dialog, 1140);
        AfxPressButton(dialog, 1146);
        AfxPressButton(dialog, IDOK);
        return IDOK;
    });
    Run({"UI_OnDeleteFacesNHeal", {kHole}, {}, [](DeveloperCommands& test) {
             EXPECT_EQ(test.DumpCount(), 1u) << "the healed copy";
         }});
    // The body is fetched again, so that a change to the part would show. Index 3 is the volume,
    // which closing the hole in the part itself would raise by about 7.85e-7.
    double after[12] = {};
    CComPtr<IBody2> same;
    CComQIPtr<IPartDoc>(Part())->GetBody(&same);
    same->GetMassProperties(1.0, after);
    EXPECT_DOUBLE_EQ(after[3], before[3]);
    // The count runs on within the test: one dump from the healing above and one from this
    // command.
    Run({"UI_OnDeleteBlends", {kHole}, {}, [](DeveloperCommands& test) { EXPECT_EQ(test.DumpCount(), 2u); }});
}

TEST_F(CommandTable, MassPropertiesGoIntoTheDiagnosticFolder) {
    Run({"UI_OnDumpMassProperties", {}, {}, nullptr});
    const std::string text = Read(DiagnosticFile("massprop.txt"));
    ASSERT_EQ(text.rfind("Mass Property Data \n\n", 0), 0u) << text;
    // The block's 6e-5 less about 7.85e-7 for the hole leaves about 5.92e-5, which the six
    // decimals of %lf turn into 0.000059. The command has to print the same rounded text.
    const double volume = kLength * kWidth * kThickness - 3.14159265358979 * kHoleRadius * kHoleRadius * kThickness;
    char line[64];
    std::snprintf(line, sizeof line, "Volume          = %lf\n", volume);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_NE(text.find("MomYZ           = "), std::string::npos);
    // A drive path taken as a relative one would show up as an entry of this name in the current
    // folder.
    EXPECT_FALSE(fs::exists(fs::path(m_scratch.Path()) / "e:"));
}

TEST_F(CommandTable, ADumpReplacesALinkItFindsAndNeverWritesThroughIt) {
    // A link planted where the dump goes, pointing at a file of somebody else's.
    const fs::path victim = fs::path(m_scratch.Path()) / "victim.txt";
    std::ofstream(victim) << "keep me\n";
    // The folder is made ahead of the command, so that the link is already in place when the dump
    // is written.
    fs::create_directories(DiagnosticFile("").parent_path());
    fs::create_symlink(victim, DiagnosticFile("massprop.txt"));
    Run({"UI_OnDumpMassProperties", {}, {}, nullptr});
    // Writing through the link would have replaced this text, so the old content shows that the
    // dump went elsewhere.
    EXPECT_EQ(Read(victim), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(DiagnosticFile("massprop.txt")));
    EXPECT_EQ(Read(DiagnosticFile("massprop.txt")).rfind("Mass Property Data", 0), 0u);
}

TEST_F(CommandTable, SelectByIdDialogSelectsAtTheTypedPoint) {
    const auto runDialog = [&](int radio, const double* point, std::vector<std::wstring> expected) {
        CModalDriverScope driver([&](CWnd& dialog) {
            // A radio of 0 presses no type button, which is the case of the last call below.
            if (radio != 0) AfxPressButton(dialog, radio);
            wchar_t text[32];
            // The edits take x, y and z in this order, each typed with six decimals, so 0.02
            // becomes 0.020000.
            const int edits[3] = {1144, 1116, 1117};
            for (int k = 0; k < 3; ++k) {
                std::swprintf(text, 32, L"%.6f", point[k]);
                AfxTypeText(*dialog.GetDlgItem(edits[k]), text);
            }
            AfxPressButton(dialog, IDOK);
            return IDOK;
        });
        Run({"UI_OnDummy3", {}, std::move(expected), nullptr});
    };
    // No face passes through a point on the hole's axis, and the nearest edge is a full radius,
    // 0.005, away.
    const double nowhere[3] = {0.05, 0.03, 0.0};  // the middle of the hole
    runDialog(1141, kTopFace, {L"A FACE IS SELECTED"});
    runDialog(1141, nowhere, {L"A FACE IS NOT SELECTED"});
    runDialog(1142, kStraightEdge, {L"A EDGE IS SELECTED"});
    runDialog(1142, nowhere, {L"A EDGE IS NOT SELECTED"});
    runDialog(1143, nowhere, {L"A VERTEX IS NOT SELECTED"});
    runDialog(0, kTopFace, {});  // no entity type chosen: nothing is asked
}

TEST_F(CommandTable, AnExceptionIsReportedOnceAndTheCursorComesBack) {
    // The return type is written out because a lambda that only throws would be deduced as
    // returning void. The exception starts in the dialog's driver, and the command has to turn it
    // into the one message expected here.
    CModalDriverScope driver([](CWnd&) -> int { throw std::runtime_error("the developer's dialog failed"); });
    Run({"UI_OnDebugSettings", {}, {L"The command stopped on an unexpected error."}, nullptr});
    // A count above 0 would mean that the command left its wait cursor on when the exception cut
    // it short. Without an application object the count is taken as 0.
    EXPECT_EQ(AfxGetApp() != nullptr ? AfxGetApp()->GetWaitCursorCount() : 0, 0);
}

TEST_F(CommandTable, TheCreationPathQuestionWritesItsAnswerBesideTheLoader) {
    const fs::path folder = fs::path(m_scratch.Path()) / "loader";
    fs::create_directories(folder);
    testsupport::LoaderInFolder loader(folder);
    const fs::path file = folder / "isold.txt";
    Run({"UI_OnDummy1", {}, {L"Do you want to run it in Re-Architectured code ?"}, nullptr, {IDNO}});
    EXPECT_EQ(Read(file), "0\n");
    // The second answer has to replace the first: the file then holds 1 alone and not both lines.
    Run({"UI_OnDummy1", {}, {L"Do you want to run it in Re-Architectured code ?"}, nullptr, {IDYES}});
    EXPECT_EQ(Read(file), "1\n");
    EXPECT_FALSE(fs::exists(fs::path(m_scratch.Path()) / "isold.txt")) << "not in the current folder";
}

/// The body-difference test on the plate and its edited copy (its hole widened), both saved
/// as part files and closed; the paths typed into the input dialog.
class BodyDifference : public CommandTable {
public:
    void SetUp() override {
        CommandTable::SetUp();
        m_first = winplatform::ToWindowsPath((fs::path(m_scratch.Path()) / "plate.zqtprt").string());
        m_second = winplatform::ToWindowsPath((fs::path(m_scratch.Path()) / "widened.zqtprt").string());
        // Each part is saved while open and closed afterwards, so the command has to open the
        // files itself and the document count starts from 0.
        ASSERT_TRUE(Save(Part(), m_first));
        auto widened = m_host.OpenPartFromShape(
            testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kWiderHole), L"Widened");
        ASSERT_TRUE(widened.ok());
        ASSERT_TRUE(Save(*widened, m_second));
        ASSERT_TRUE(m_host.CloseDocument(L"Widened"));
        ASSERT_TRUE(m_host.CloseDocument(L"Plate"));
    }

    static bool Save(IModelDoc* document, const std::wstring& path) {
        CComBSTR file(path.c_str());
        VARIANT_BOOL saved = VARIANT_FALSE;
        return document->SaveAs(file, &saved) == S_OK && saved == VARIANT_TRUE;
    }

    /// Runs the command with the paths typed in; each later showing of the dialog is cancelled.
    void RunWith(const std::wstring& first, const std::wstring& second, std::vector<std::wstring> messages) {
        int shown = 0;
        CModalDriverScope driver([&](CWnd& dialog) {
            // A missing path brings the dialog back, and typing the same paths again would repeat
            // that without end, so each later showing is cancelled.
            if (shown++ > 0) {
                AfxPressButton(dialog, IDCANCEL);
                return IDCANCEL;
            }
            AfxTypeText(*dialog.GetDlgItem(1161), first.c_str());
            AfxTypeText(*dialog.GetDlgItem(1116), second.c_str());
            AfxPressButton(dialog, IDOK);
            return IDOK;
        });
        Run({"UI_OnPerformBodyDiffTestApp", {}, std::move(messages), nullptr});
        m_shown = shown;
    }

    /// Red, green and blue of the face of the document through the point.
    std::vector<double> ColourOn(IModelDoc* document, const double* point) {
        // The document stays set afterwards, so for the rest of the test Part() gives it and not
        // the plate.
        m_part = document;
        return ColourAt(point);
    }

    static constexpr double kWiderHole = 0.008;
    std::wstring m_first;
    std::wstring m_second;
    int m_shown = 0;
};

TEST_F(BodyDifference, PaintsTheEditedCopyBySameChangedAndNew) {
    RunWith(m_first, m_second, {});
    EXPECT_EQ(m_shown, 1);
    // Both parts stay open; the colours are on the second.
    CComPtr<IModelDoc> edited;
    CComPtr<IModelDoc> document;
    m_host.Application()->GetFirstDocument(&document);
    int open = 0;
    while (document) {
        ++open;
        CComBSTR path;
        document->GetPathName(&path);
        if (korvath::com::BstrToWString(path.m_str).find(L"widened") != std::wstring::npos) edited = document;
        // The host needs the current document to find the next one, so the answer goes into a
        // pointer of its own before document is replaced.
        CComPtr<IModelDoc> next;
        m_host.Application()->GetNextDocument(document, &next);
        document = next;
    }
    EXPECT_EQ(open, 2);
    ASSERT_TRUE(edited);
    const std::vector<double> green{0, 1, 0};
    const std::vector<double> red{1, 0, 0};
    const std::vector<double> blue{0, 0, 1};
    const double side[3] = {0.02, 0.0, 0.005};
    // About 0.032 from the hole's axis, so the point is still on the top face when the radius
    // grows to 0.008.
    const double top[3] = {0.02, 0.02, kThickness};
    // This is x = 0.058, on the widened wall; the wall of the first part stands at 0.055.
    const double widenedHole[3] = {0.05 + kWiderHole, 0.03, 0.005};
    EXPECT_EQ(ColourOn(edited, side), green) << "a side of the plate is the same face";
    EXPECT_EQ(ColourOn(edited, top), red) << "the top is on the same plane, its hole wider";
    EXPECT_EQ(ColourOn(edited, widenedHole), blue) << "the wider hole is new";
}

TEST_F(BodyDifference, AMissingPathAsksAgainAndCancelComparesNothing) {
    RunWith(m_first, L"", {L"Both the part documents need to be specified in order to go ahead with the comparison."});
    // The first showing leaves a path out, and the second is the one that gets cancelled.
    EXPECT_EQ(m_shown, 2);
    EXPECT_EQ(m_host.DocumentCount(), 0u) << "nothing was opened";
}

TEST_F(BodyDifference, AFileTheHostCannotOpenEndsTheRunQuietly) {
    const std::wstring missing = winplatform::ToWindowsPath((fs::path(m_scratch.Path()) / "missing.zqtprt").string());
    RunWith(missing, m_second, {});
    // The second file does exist, yet it must not be left open either.
    EXPECT_EQ(m_host.DocumentCount(), 0u);
}

}  // namespace
