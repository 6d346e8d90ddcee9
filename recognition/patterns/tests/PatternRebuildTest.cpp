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
#include "tests/support/MainLibraryOnHost.h"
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

// What one rebuild leaves behind. The defaults stand for steps not reached: a part that fails to
// open keeps its imported volume but has no features, an empty title and a rebuilt volume of 0.
struct Rebuild {
    // The value createFeatures returned, not the length of the history: the test expects 1 here
    // beside three solid features.
    int created = 0;
    std::wstring title;
    std::vector<std::wstring> solidTypes;  ///< the history's solid features, in order
    double importedVolume = 0.0;
    double rebuiltVolume = 0.0;
};

// Matches the type name exactly, case included. A type missing from the list is dropped from the
// compared history, while Imported and BaseBody are listed so that an imported body left in the
// part makes the comparison fail.
bool IsSolidFeature(const std::wstring& type) {
    static const std::vector<std::wstring> solid = {L"Extrusion", L"Cut",        L"Boss",          L"LPattern",
                                                    L"CirPattern", L"MirrorPattern", L"SketchPattern", L"Imported",
                                                    L"BaseBody"};
    return std::find(solid.begin(), solid.end(), type) != solid.end();
}

class PatternRebuild : public testsupport::MainLibraryOnHost {
protected:
    // Returns a value, so a failed opening is reported with EXPECT and an early return; ASSERT
    // needs a void function.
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
        // Title, history and volume are read from the document active after creation, not from the
        // one opened above.
        CComPtr<IModelDoc> rebuilt = m_host.ActiveDocument();
        if (!rebuilt) return result;
        result.title = korvathtools::TitleOf(rebuilt);
        for (const auto& feature : m_host.FeatureHistory(result.title))
            if (IsSolidFeature(feature.typeName)) result.solidTypes.push_back(feature.typeName);
        result.rebuiltVolume = PartVolume(rebuilt);
        return result;
    }

    static ::testing::AssertionResult SameVolume(const Rebuild& rebuild) {
        // The base class must be named: this overload hides the two-volume one.
        return MainLibraryOnHost::SameVolume(rebuild.importedVolume, rebuild.rebuiltVolume);
    }
};

struct PatternCase {
    const char* name;
    kernel::Shape part;
    std::wstring patternType;
};

TEST_F(PatternRebuild, RepeatedPocketsComeBackAsOneSeedAndOneNativePattern) {
    constexpr double pi = std::numbers::pi;
    // The left-out grid place {2, 3} counts from zero, the far corner of 3 by 4. Parts with places
    // left out still expect a single pattern, not loose cuts.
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
        // The loop variable must stay a reference: its distance from the array start is the case
        // index, giving Pattern0 to Pattern5.
        const std::wstring title = L"Pattern" + std::to_wstring(&c - cases);
        const Rebuild rebuild = RebuildPart(c.part, title);
        EXPECT_EQ(rebuild.created, 1) << m_host.LastCreationFailure(rebuild.title);
        // Order and length both count: twelve pockets rebuilt as separate cuts would give thirteen
        // entries instead of three.
        EXPECT_EQ(rebuild.solidTypes, (std::vector<std::wstring>{L"Extrusion", L"Cut", c.patternType}))
            << m_host.DescribeHistory(rebuild.title).c_str();
        // The history cannot show how many instances a pattern has; filling the omitted corner
        // would pass above but remove a twelfth pocket's volume here.
        EXPECT_TRUE(SameVolume(rebuild));
    }
}

}  // namespace
