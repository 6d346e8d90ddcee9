// The verdict on a rebuilt part: the same part only as one solid of the imported volume,
// within the tolerance.
#include "tools/RebuildVerdict.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(RebuildVerdict, ARebuildIsThePartOnlyAsOneSolidOfTheImportedVolume) {
    struct Case {
        double rebuiltVolume;
        std::size_t solids;
        bool same;
        const char* difference;
    };
    constexpr double kImported = 2.0e-5;
    const Case cases[] = {
        {kImported, 1, true, ""},
        {kImported * (1 + 0.9e-6), 1, true, ""},
        {kImported * (1 - 0.9e-6), 1, true, ""},
        {kImported * (1 + 1.1e-6), 1, false, "beyond the tolerance 1e-06"},
        {kImported * 0.5, 1, false, "volume 1e-05 m^3 against 2e-05 m^3, relative difference 0.5"},
        {0.0, 1, false, "relative difference 1 "},
        {std::numeric_limits<double>::quiet_NaN(), 1, false, "beyond the tolerance"},
        {kImported, 2, false, "it holds 2 solids, the imported part one"},
        {0.0, 0, false, "it holds 0 solids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rebuiltVolume) + " in " + std::to_string(c.solids) + " solids");
        const korvathtools::RebuildVerdict verdict = korvathtools::JudgeRebuild(kImported, c.rebuiltVolume, c.solids);
        EXPECT_EQ(verdict.same, c.same);
        EXPECT_NE(verdict.difference.find(c.difference), std::string::npos) << verdict.difference;
        if (c.same) EXPECT_EQ(verdict.difference, "");
    }
}

}  // namespace
