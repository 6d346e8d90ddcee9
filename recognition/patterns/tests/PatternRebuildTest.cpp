// Parts with repeated pockets rebuilt through the recognition API with KorvaxFunc loaded by
// path: a grid, a circle and a mirrored pair each come back as one seed cut and one native
// pattern (skipping the instances a fixture leaves out), with the imported volume.
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Measure.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Registry.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/SavedEnvironmentVariable.h"
#include "tests/support/PatternFixtures.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Rebuild {
    int created = 0;
    std::wstring title;
    std::vector<std::wstring> solidTypes;  ///< the history's solid features, in order
    double importedVolume = 0.0;
    double rebuiltVolume = 0.0;
};

bool IsSolidFeature(const std::wstring& type) {
    static const std::vector<std::wstring> solid = {L"Extrusion", L"Cut",        L"Boss",          L"LPattern",
                                                    L"CirPattern", L"MirrorPattern", L"SketchPattern", L"Imported",
                                                    L"BaseBody"};
    return std::find(solid.begin(), solid.end(), type) != solid.end();
}

double PartVolume(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    CComVariant bodies;
    if (!part || FAILED(part->GetBodies(&bodies)) || (bodies.vt & VT_ARRAY) == 0 || bodies.parray == nullptr)
        return 0.0;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(bodies.parray, 1, &lower);
    SafeArrayGetUBound(bodies.parray, 1, &upper);
    double total = 0.0;
    for (LONG i = lower; i <= upper; ++i) {
        IDispatch* element = nullptr;
        if (FAILED(SafeArrayGetElement(bodies.parray, &i, &element)) || element == nullptr) continue;
        CComPtr<IDispatch> held;
        held.Attach(element);
        CComQIPtr<IBody2> body(held);
        double values[12] = {};
        if (body && SUCCEEDED(body->GetMassProperties(1.0, values))) total += values[3];
    }
    return total;
}

class PatternRebuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_library = LoadLibraryW(korvathtools::KorvaxFuncPath().c_str());
        s_missingEntry = s_entries.Find(s_library);
    }

    void SetUp() override {
        ASSERT_NE(s_library, nullptr) << GetLastError();
        ASSERT_EQ(s_missingEntry, nullptr) << s_missingEntry;
        m_registryDir.Set(m_store.Path());
        winplatform::ReloadRegistry();
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        m_environment.emplace();
        IZanthec* application = m_host.Application();
        application->AddRef();
        ASSERT_EQ(s_entries.initializeApp(application, 1), 1);
        m_started = true;
    }

    void TearDown() override {
        if (m_started) s_entries.unInitializeApp();
        m_environment.reset();
        m_registryDir.Restore();
        winplatform::ReloadRegistry();
        winplatform::ClearMessageBoxRecords();
    }

    Rebuild RebuildPart(const kernel::Shape& solid, const std::wstring& title) {
        Rebuild result;
        const auto volume = kernel::preciseVolume(solid);
        result.importedVolume = volume.ok() ? *volume : 0.0;
        const auto opened = m_host.OpenPartFromShape(solid, title);
        EXPECT_TRUE(opened.ok());
        if (!opened.ok()) return result;
        s_entries.onDocumentOpen(title.c_str(), true, false);
        EXPECT_TRUE(korvathtools::PrepareApiDocument(s_entries));
        s_entries.setPerformanceOptions(0);
        s_entries.recognizeFeatureAutomatic(korvathtools::kRecognitionFlags);
        result.created = s_entries.createFeatures(korvathtools::kCreationFlags);
        CComPtr<IModelDoc> rebuilt = m_host.ActiveDocument();
        if (!rebuilt) return result;
        result.title = korvathtools::TitleOf(rebuilt);
        for (const auto& feature : m_host.FeatureHistory(result.title))
            if (IsSolidFeature(feature.typeName)) result.solidTypes.push_back(feature.typeName);
        result.rebuiltVolume = PartVolume(rebuilt);
        return result;
    }

    static ::testing::AssertionResult SameVolume(const Rebuild& rebuild) {
        if (rebuild.importedVolume <= 0.0) return ::testing::AssertionFailure() << "no imported volume";
        const double difference = std::fabs(rebuild.rebuiltVolume - rebuild.importedVolume) / rebuild.importedVolume;
        if (difference <= 1e-6) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "rebuilt volume " << rebuild.rebuiltVolume << " against imported "
                                             << rebuild.importedVolume << " (relative difference " << difference << ")";
    }

    static HMODULE s_library;
    static korvathtools::KorvaxFuncEntries s_entries;
    static const char* s_missingEntry;
    ScratchFolder m_store;
    testsupport::SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
    std::optional<korvathtools::AddInEnvironment> m_environment;
    hoststandin::HostController m_host;
    bool m_started = false;
};

HMODULE PatternRebuild::s_library = nullptr;
korvathtools::KorvaxFuncEntries PatternRebuild::s_entries;
const char* PatternRebuild::s_missingEntry = nullptr;

struct PatternCase {
    const char* name;
    kernel::Shape part;
    std::wstring patternType;
};

TEST_F(PatternRebuild, RepeatedPocketsComeBackAsOneSeedAndOneNativePattern) {
    constexpr double pi = std::numbers::pi;
    const PatternCase cases[] = {
        {"a 4 x 3 grid", testsupport::plateWithPocketGrid(0.12, 0.09, 0.01, 3, 4, 0.025, 0.01, 0.004), L"LPattern"},
        {"a 4 x 3 grid without one corner pocket",
         testsupport::plateWithPocketGrid(0.12, 0.09, 0.01, 3, 4, 0.025, 0.01, 0.004, {{2, 3}}), L"LPattern"},
        {"a row of four", testsupport::plateWithPocketGrid(0.12, 0.06, 0.01, 1, 4, 0.025, 0.01, 0.004), L"LPattern"},
        {"a circle of six turned pockets",
         testsupport::plateWithPocketCircle(0.12, 0.12, 0.01, 6, 0.035, 0.012, 0.006, 0.004), L"CirPattern"},
        {"a circle of six with two left out",
         testsupport::plateWithPocketCircle(0.12, 0.12, 0.01, 6, 0.035, 0.012, 0.006, 0.004, {2, 4}), L"CirPattern"},
        {"a mirrored pair of turned pockets",
         testsupport::plateWithMirroredPockets(0.12, 0.06, 0.01, 0.02, 0.008, 0.004, pi / 6), L"MirrorPattern"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Pattern" + std::to_wstring(&c - cases);
        const Rebuild rebuild = RebuildPart(c.part, title);
        EXPECT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
        EXPECT_EQ(rebuild.solidTypes, (std::vector<std::wstring>{L"Extrusion", L"Cut", c.patternType}))
            << m_host.DescribeHistory(rebuild.title).c_str();
        EXPECT_TRUE(SameVolume(rebuild));
    }
}

}  // namespace
