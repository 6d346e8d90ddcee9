// The first end-to-end road: KorvaxFunc loaded by path and started through its entry points as
// the loader starts it, a part of one solid opened in the host stand-in, and the recognition
// API (options, automatic recognition, creation) rebuilding it as a base extrude with native
// cut and boss extrudes whose solid has the imported volume. The records the run leaves in the
// host's performance log and macro journal are pinned with their exact text, and the journal
// replays through the loader into the library loaded by path.
//
// The base feature is what recognition left of the solid taken as one boss extrude; a part
// that is one extrusion from the start is taken whole, and a part whose remainder is no
// extrusion keeps its imported base body.
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/LoaderMacroReplay.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Paths.h"
#include "platform/windows/WinError.h"
#include "platform/windows/Registry.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/MainLibraryOnHost.h"
#include "tests/support/Fixtures.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

/// What one rebuild left.
struct Rebuild {
    int recognised = 0;
    int created = 0;
    std::wstring title;  ///< the document that holds the rebuilt features
    std::vector<hoststandin::FeatureRecord> solidFeatures;  ///< the history without system features and sketches
    double importedVolume = 0.0;
    double rebuiltVolume = 0.0;
};

bool IsSystemOrSketch(const std::wstring& typeName) {
    return typeName == L"OriginProfileFeature" || typeName == L"RefPlane" || typeName == L"RefAxis" ||
           typeName == L"ProfileFeature" || typeName == L"3DProfileFeature" || typeName == L"CommentsFolder" ||
           typeName == L"HistoryFolder" || typeName == L"MaterialFolder" || typeName == L"SensorFolder" ||
           typeName == L"DetailCabinet" || typeName == L"EqnFolder" || typeName == L"SolidBodyFolder" ||
           typeName == L"SurfaceBodyFolder" || typeName == L"FavoriteFolder" || typeName == L"SelectionSetFolder";
}

class RecognizeEndToEnd : public testsupport::MainLibraryOnHost {
protected:
    /// Opens the solid as a part and rebuilds it as the recognize command does.
    Rebuild RebuildPart(const kernel::Shape& solid, const std::wstring& title,
                        int flags = korvathtools::kRecognitionFlags) {
        Rebuild result;
        const auto volume = kernel::volume(solid);
        EXPECT_TRUE(volume.ok());
        result.importedVolume = volume.ok() ? *volume : 0.0;
        const auto opened = m_host.OpenPartFromShape(solid, title);
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
        if (!opened.ok()) return result;
        s_entries.onDocumentOpen(title.c_str(), true, false);
        m_host.ClearCallLog();
        m_macroLinesBefore = m_host.MacroLines().size();
        m_recordsBefore = m_host.UsageLogRecords().size();

        EXPECT_TRUE(korvathtools::PrepareApiDocument(s_entries)) << "the body of the part was not prepared";
        EXPECT_EQ(s_entries.setPerformanceOptions(0), 0);
        result.recognised = s_entries.recognizeFeatureAutomatic(flags);
        result.created = s_entries.createFeatures(korvathtools::kCreationFlags);

        CComPtr<IModelDoc> rebuilt = m_host.ActiveDocument();
        if (!rebuilt) return result;
        result.title = korvathtools::TitleOf(rebuilt);
        for (const auto& feature : m_host.FeatureHistory(result.title))
            if (!IsSystemOrSketch(feature.typeName)) result.solidFeatures.push_back(feature);
        result.rebuiltVolume = PartVolume(rebuilt);
        return result;
    }

    std::vector<std::wstring> TypeNames(const Rebuild& rebuild) const {
        std::vector<std::wstring> names;
        for (const auto& feature : rebuild.solidFeatures) names.push_back(feature.typeName);
        return names;
    }

    /// The base extrude: the part's first solid feature, when it is an extrusion.
    std::optional<hoststandin::ExtrusionRecord> BaseExtrude(const Rebuild& rebuild) const {
        if (rebuild.solidFeatures.empty() || rebuild.solidFeatures.front().typeName != L"Extrusion") return {};
        return m_host.ExtrusionOf(rebuild.title, rebuild.solidFeatures.front().name);
    }

    std::vector<hoststandin::ExtrusionRecord> Cuts(const Rebuild& rebuild) const {
        std::vector<hoststandin::ExtrusionRecord> cuts;
        for (const auto& feature : rebuild.solidFeatures)
            if (auto extrusion = m_host.ExtrusionOf(rebuild.title, feature.name); extrusion && feature.typeName == L"Cut")
                cuts.push_back(*extrusion);
        return cuts;
    }

    static ::testing::AssertionResult SameVolume(const Rebuild& rebuild) {
        return MainLibraryOnHost::SameVolume(rebuild.importedVolume, rebuild.rebuiltVolume);
    }

    std::vector<std::wstring> NewMacroLines() const {
        const auto& lines = m_host.MacroLines();
        return {lines.begin() + static_cast<long>(m_macroLinesBefore), lines.end()};
    }
    std::vector<std::wstring> NewUsageRecords() const {
        const auto& records = m_host.UsageLogRecords();
        return {records.begin() + static_cast<long>(m_recordsBefore), records.end()};
    }

    std::size_t m_macroLinesBefore = 0;
    std::size_t m_recordsBefore = 0;
};

TEST_F(RecognizeEndToEnd, APlateWithAHoleAndAPocketRebuildsAsABaseExtrudeAndTwoCuts) {
    const Rebuild rebuild = RebuildPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                                        L"HoleAndPocket");
    EXPECT_GT(rebuild.recognised, 0);
    EXPECT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
    ASSERT_EQ(TypeNames(rebuild), (std::vector<std::wstring>{L"Extrusion", L"Cut", L"Cut"}))
        << m_host.DescribeHistory(rebuild.title).c_str();
    const auto base = BaseExtrude(rebuild);
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->first.endCondition, hostapi::kEndBlind);
    EXPECT_NEAR(base->first.depth, 0.01, 1e-9) << "the plate's thickness";
    // Creation walks the recognised features newest first: the pocket, then the hole.
    EXPECT_EQ(rebuild.solidFeatures[1].name, L"Cut-Extrude1");
    EXPECT_EQ(rebuild.solidFeatures[2].name, L"Cut-Extrude2");
    const auto cuts = Cuts(rebuild);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts.front().first.endCondition, hostapi::kEndBlind) << "the pocket first";
    int blind = 0;
    int through = 0;
    for (const auto& cut : cuts) {
        if (cut.first.endCondition == hostapi::kEndBlind) {
            ++blind;
            EXPECT_NEAR(cut.first.depth, 0.005, 1e-9) << "the pocket";
        } else {
            ++through;
            EXPECT_EQ(cut.first.endCondition, hostapi::kEndThroughAll) << "the hole";
        }
    }
    EXPECT_EQ(blind, 1);
    EXPECT_EQ(through, 1);
    EXPECT_TRUE(SameVolume(rebuild));
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty()) << "an API call shows no message";
}

TEST_F(RecognizeEndToEnd, ABlockWithABossRebuildsAsABaseAndABoss) {
    const Rebuild rebuild =
        RebuildPart(testsupport::blockWithRectangularBoss(0.08, 0.06, 0.02, 0.03, 0.02, 0.01), L"BlockWithBoss");
    EXPECT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
    EXPECT_EQ(TypeNames(rebuild), (std::vector<std::wstring>{L"Extrusion", L"Boss"}))
        << m_host.DescribeHistory(rebuild.title).c_str();
    EXPECT_TRUE(SameVolume(rebuild));
}

TEST_F(RecognizeEndToEnd, APlateWithSeveralThroughHolesIsOneExtrudeOfAProfileWithHoles) {
    const Rebuild rebuild = RebuildPart(testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.004, 3, 0.025), L"HoleGrid");
    EXPECT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
    EXPECT_EQ(TypeNames(rebuild), std::vector<std::wstring>{L"Extrusion"})
        << m_host.DescribeHistory(rebuild.title).c_str();
    const auto base = BaseExtrude(rebuild);
    ASSERT_TRUE(base.has_value());
    EXPECT_NEAR(base->first.depth, 0.01, 1e-9);
    const auto sketch = m_host.SketchOf(rebuild.title, base->sketch);
    ASSERT_TRUE(sketch.has_value());
    EXPECT_EQ(sketch->segments.size(), 4u + 9u) << "the outline and the nine holes";
    EXPECT_TRUE(SameVolume(rebuild));
}

TEST_F(RecognizeEndToEnd, APartWithNothingRecognisableKeepsItsBodyAlone) {
    const Rebuild rebuild = RebuildPart(testsupport::sphere(0.02), L"Sphere");
    EXPECT_EQ(rebuild.recognised, 0);
    EXPECT_EQ(TypeNames(rebuild), (std::vector<std::wstring>{L"Imported"}))
        << m_host.DescribeHistory(rebuild.title).c_str();
    EXPECT_TRUE(SameVolume(rebuild));
}

TEST_F(RecognizeEndToEnd, TheRunLeavesItsPerformanceRecordsAndJournalLines) {
    const Rebuild rebuild = RebuildPart(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Plate");
    ASSERT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
    // The plate with its hole is one extrusion: the base feature takes it whole, and with a
    // base feature the recognition counts as full.
    EXPECT_EQ(NewUsageRecords(),
              (std::vector<std::wstring>{
                  L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=1,FullRecognition </KORVATH>",
                  L"<KORVATH>CMD:ListRecognizedFeatures OPTION:BossExtrude=1</KORVATH>"}));
    // A first pass that recognised its base feature journals the command; then the creation's
    // block, closed by the restore of the part.
    EXPECT_EQ(NewMacroLines(),
              (std::vector<std::wstring>{
                  L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"RecognizeFeatures\")",
                  L"'Korvath Block Commenting From This Line", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN", L"#END IF",
                  L"'Korvath Block Commenting Up To This Line"}));
}

/// A DWORD value under the add-in's "General" settings key, as the registry file holds it now.
std::optional<DWORD> StoredGeneralValue(const wchar_t* name) {
    winplatform::ReloadRegistry();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zanthera\\Zanthera 2020\\Korvath\\General", 0, KEY_READ,
                      &key) != 0)
        return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const bool read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == 0 &&
                      type == REG_DWORD;
    RegCloseKey(key);
    return read ? std::optional<DWORD>(value) : std::nullopt;
}

TEST_F(RecognizeEndToEnd, AJournalReplaysThroughTheLoaderIntoTheLibraryLoadedByPath) {
    const auto part = testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005);
    const Rebuild recorded = RebuildPart(part, L"Recorded");
    ASSERT_EQ(recorded.created, 1) << m_host.LastCreationFailure(recorded.title);
    std::vector<std::wstring> journal = NewMacroLines();
    ASSERT_FALSE(journal.empty());
    // An option line as the option setters write it, with its line feed.
    journal.insert(journal.begin(), L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"SetBodyCheck 0\")\n");
    ASSERT_EQ(StoredGeneralValue(L"PerformBodyCheck"), std::optional<DWORD>(1));

    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Replayed").ok());
    s_entries.onDocumentOpen(L"Replayed", true, false);
    const std::size_t linesBefore = m_host.MacroLines().size();
    const auto values = hoststandin::ReplayJournal(m_host, s_library, journal);
    ASSERT_EQ(values.size(), journal.size());
    const auto recognition = std::find_if(journal.begin(), journal.end(), [](const std::wstring& line) {
        return line.find(L"\"RecognizeFeatures\"") != std::wstring::npos;
    });
    ASSERT_NE(recognition, journal.end()) << "the recorded run journals its recognition";
    // The stages put the part's body back into the host before the run knows its result and
    // journals the command: that request's block comes first, and the host replays nothing of
    // it (the body is put back again by the replayed recognition).
    const std::vector<std::wstring> bodyBlock = {L"'Korvath Block ForceRebuild", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN",
                                                 L"#END IF", L"'Korvath Block ForceRebuild"};
    const auto block = std::search(journal.begin(), recognition, bodyBlock.begin(), bodyBlock.end());
    ASSERT_NE(block, recognition) << "the body's block before the command";
    for (std::size_t i = 0; i < bodyBlock.size(); ++i)
        EXPECT_FALSE(values[static_cast<std::size_t>(block - journal.begin()) + i].has_value()) << i;
    const auto& recognised = values[static_cast<std::size_t>(recognition - journal.begin())];
    ASSERT_TRUE(values[0].has_value() && recognised.has_value()) << "the option's and the recognition's callback lines";
    EXPECT_EQ(*values[0], 1);
    EXPECT_EQ(*recognised, 1) << "the replayed recognition of the reopened part started";
    EXPECT_EQ(StoredGeneralValue(L"PerformBodyCheck"), std::optional<DWORD>(0));
    EXPECT_EQ(m_host.MacroLines().size(), linesBefore) << "replayed commands record nothing again";
}

std::vector<std::string> g_progressTexts;

void CollectProgress(const char* text) { g_progressTexts.emplace_back(text); }

/// The texts the creation pass gave, without the announcements of the recognition stages.
std::vector<std::string> CreationTexts() {
    std::vector<std::string> texts;
    for (const std::string& text : g_progressTexts)
        if (text.rfind("recognising ", 0) != 0) texts.push_back(text);
    return texts;
}

/// The receiver taken off again whatever the test does.
struct ProgressHookScope {
    ProgressHookScope(const korvathtools::KorvaxFuncEntries& entries, double interval) : m_entries(entries) {
        g_progressTexts.clear();
        m_entries.setProgressHook(&CollectProgress, interval);
    }
    ~ProgressHookScope() { m_entries.setProgressHook(nullptr, 0.0); }
    const korvathtools::KorvaxFuncEntries& m_entries;
};

TEST_F(RecognizeEndToEnd, TheCreationPassTellsTheProgressHookHowFarItGot) {
    {
        const ProgressHookScope hook(s_entries, 0.0);
        const Rebuild rebuild = RebuildPart(
            testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), L"HoleAndPocket");
        ASSERT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
        // Every step when asked for every one: the pocket's cut, then the hole's.
        EXPECT_EQ(CreationTexts(),
                  (std::vector<std::string>{"creating feature 1 of 2", "creating feature 2 of 2"}));
    }
    {
        // The hole stage counts the holes it looks at, between its announcement and the next.
        const ProgressHookScope hook(s_entries, 0.0);
        const Rebuild rebuild =
            RebuildPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                        L"HoleAndPocketAsHole", korvathtools::kRecognitionFlags | korvathtools::kRecognizeHolesFlag);
        ASSERT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
        const auto announced = std::find_if(g_progressTexts.begin(), g_progressTexts.end(),
                                            [](const std::string& t) { return t.rfind("recognising holes (", 0) == 0; });
        ASSERT_NE(announced, g_progressTexts.end());
        ASSERT_NE(announced + 1, g_progressTexts.end());
        EXPECT_EQ(*(announced + 1), "recognising holes: 0 of 1 looked at, 0 taken");
        EXPECT_EQ(std::count_if(g_progressTexts.begin(), g_progressTexts.end(),
                                [](const std::string& t) { return t.rfind("recognising holes: ", 0) == 0; }),
                  1);
    }
    {
        // A run shorter than the interval counts nothing; each recognition stage still says
        // that it starts.
        const ProgressHookScope hook(s_entries, 3600.0);
        const Rebuild rebuild = RebuildPart(
            testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), L"HoleAndPocketAgain");
        ASSERT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
        EXPECT_TRUE(CreationTexts().empty());
        EXPECT_FALSE(g_progressTexts.empty());
    }
}

/// The texts that begin with prefix, in order.
std::vector<std::string> TextsStartingWith(const std::string& prefix) {
    std::vector<std::string> texts;
    for (const std::string& text : g_progressTexts)
        if (text.rfind(prefix, 0) == 0) texts.push_back(text);
    return texts;
}

TEST_F(RecognizeEndToEnd, StagesThatLookAtManyItemsTellTheProgressHookHowFarTheyGot) {
    // Four equal holes and a pocket: the hole stage's combination looks at the four holes, the
    // first of which takes the three others; without the hole stage the pocket stage looks at
    // the engine's features one by one.
    // A 10 mm square pocket 4 mm deep in the top face's corner, clear of the holes.
    const kernel::Shape part =
        kernel::cut(testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.005, 2, 0.04),
                    kernel::makeBox(kernel::Point{0.01, 0.01, 0.006}, 0.01, 0.01, 0.01).value())
            .value();
    struct Case {
        const wchar_t* title;
        int flags;
        std::string stage;
        std::string next;
    };
    const Case cases[] = {
        {L"GridAsHoles", korvathtools::kRecognitionFlags | korvathtools::kRecognizeHolesFlag, "hole combinations",
         "recognising drafts ("},
        {L"GridAsCuts", korvathtools::kRecognitionFlags, "pockets, slots, steps and bosses", "recognising patterns ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const ProgressHookScope hook(s_entries, 0.0);
        const Rebuild rebuild = RebuildPart(part, c.title, c.flags);
        ASSERT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
        const std::vector<std::string> texts = TextsStartingWith("recognising " + c.stage + ": ");
        ASSERT_FALSE(texts.empty());
        // Every item once, in order, from none looked at; never more taken than looked at.
        const std::size_t count = texts.size();
        for (std::size_t k = 0; k < count; ++k) {
            const std::string head = "recognising " + c.stage + ": " + std::to_string(k) + " of " +
                                     std::to_string(count) + " looked at, ";
            ASSERT_EQ(texts[k].rfind(head, 0), 0u) << texts[k];
            const int taken = std::stoi(texts[k].substr(head.size()));
            EXPECT_LE(taken, static_cast<int>(k)) << texts[k];
            EXPECT_EQ(texts[k].substr(texts[k].size() - 6), " taken") << texts[k];
        }
        if (c.stage == "hole combinations") {
            // The first hole starts the group and takes the others one by one.
            EXPECT_EQ(texts, (std::vector<std::string>{"recognising hole combinations: 0 of 4 looked at, 0 taken",
                                                        "recognising hole combinations: 1 of 4 looked at, 0 taken",
                                                        "recognising hole combinations: 2 of 4 looked at, 1 taken",
                                                        "recognising hole combinations: 3 of 4 looked at, 2 taken"}));
        } else {
            // The four holes and the pocket, each a cut of its own.
            EXPECT_EQ(count, 5u);
            EXPECT_EQ(texts.back(), "recognising " + c.stage + ": 4 of 5 looked at, 4 taken");
        }
        // They come while the stage runs: before the next stage says that it starts.
        const auto first = std::find(g_progressTexts.begin(), g_progressTexts.end(), texts.front());
        const auto next = std::find_if(first, g_progressTexts.end(),
                                       [&](const std::string& t) { return t.rfind(c.next, 0) == 0; });
        ASSERT_NE(next, g_progressTexts.end());
        EXPECT_NE(std::find(first, next, texts.back()), next);
    }
}

} // namespace
