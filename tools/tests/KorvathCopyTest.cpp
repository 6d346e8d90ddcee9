// The copy verbs of the korvath program, run as a user runs them: part files made from XML
// feature files, features copied, cut, exported and merged between them, the results written
// and their histories printed, and the runs the add-in cannot carry out refused with nothing
// written.
#include "tools/tests/KorvathProgram.h"

#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Validity.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PatternFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <regex>
#include <sstream>

using korvathtest::KorvathProgramTest;
using korvathtest::ProgramRun;
using korvathtest::Quoted;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string PlaneRecord(double z) {
    return "<Feature>\n<SPlane><m_rootPoint>0,0," + std::to_string(z) + "</m_rootPoint><m_normal>0,0,1</m_normal></SPlane>\n</Feature>\n";
}

// The sketch lies at z = 0.02, the height of the second plane Source() makes, so there it finds
// its plane already present. All its points carry the same z and must be changed together with the
// root point. The circle starts and ends at the same point, which makes it a full circle.
const char* const kSketchOnPlaneTwo =
    "<Feature>\n<SSketch>\n"
    "<m_sketchPlane><m_rootPoint>0,0,0.02</m_rootPoint><m_normal>0,0,1</m_normal></m_sketchPlane>\n"
    "<SSketchLine><m_startPt>0,0,0.02</m_startPt><m_endPt>0.03,0,0.02</m_endPt></SSketchLine>\n"
    "<SSketchCircle><m_startPt>0.02,0,0.02</m_startPt><m_endPt>0.02,0,0.02</m_endPt><m_cenPt>0,0,0.02</m_cenPt></SSketchCircle>\n"
    "</SSketch>\n</Feature>\n";

// Source() and Target() both hold a plane that the program names Plane1, so whatever is pasted
// meets a name already taken. The tests below rely on this to tell a pasted plane, which gets the
// next free number, from the target's own.
class KorvathCopy : public KorvathProgramTest {
protected:
    /// A part file made by the program from XML text; its path.
    std::filesystem::path PartFromXml(const std::string& name, const std::string& xml) {
        // The name is used for both the XML file and the part file, so two parts in one test need
        // different names.
        const auto file = testsupport::writeTextFile(m_folder, name + ".xml", xml);
        const auto part = m_folder.file(name + ".zqtprt");
        const ProgramRun run = Korvath("import-xml " + Quoted(file) + " -o " + Quoted(part));
        // An ASSERT cannot stand in a function that returns a value. After a failed import the
        // path is still returned, and the test goes on to fail at its own first run as well.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return part;
    }

    /// The source: Plane1 at 0.01, Plane2 at 0.02 and a sketch on Plane2.
    std::filesystem::path Source() { return PartFromXml("source", PlaneRecord(0.01) + PlaneRecord(0.02) + kSketchOnPlaneTwo); }
    /// The target: one plane at 0.5.
    std::filesystem::path Target() { return PartFromXml("target", PlaneRecord(0.5)); }
};

// The text holds a plane at 0.01 and a sketch at 0.02, so no plane in it fits the sketch. This is
// the case where the import has to add one, unlike Source(), where the plane at 0.02 is given.
TEST_F(KorvathCopy, AnXmlFileBecomesAPartFileHoldingItsFeatures) {
    const auto file = testsupport::writeTextFile(m_folder, "parts.xml", PlaneRecord(0.01) + kSketchOnPlaneTwo);
    const auto part = m_folder.file("parts.zqtprt");
    const ProgramRun run = Korvath("import-xml " + Quoted(file) + " -o " + Quoted(part));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Plane1 [RefPlane]"));
    // The sketch's plane at 0.02 is made for it.
    EXPECT_THAT(run.out, HasSubstr("Plane2 [RefPlane]"));
    EXPECT_THAT(run.out, HasSubstr("Sketch1 [ProfileFeature]"));
    EXPECT_THAT(run.out, HasSubstr("  on Plane2, normal (0, 0, 1)"));
    // The XML gives no radius: 0.02 is the distance from the centre (0, 0, 0.02) to the start
    // point (0.02, 0, 0.02).
    EXPECT_THAT(run.out, HasSubstr("circle (0.02, 0, 0.02) to (0.02, 0, 0.02) radius 0.02"));
    EXPECT_TRUE(std::filesystem::exists(part));
}

TEST_F(KorvathCopy, AnXmlFileWithAnUnreadableValueIsRefusedWithNothingWritten) {
    const auto file = testsupport::writeTextFile(
        m_folder, "bad.xml", PlaneRecord(0.01) + "<Feature>\n<SAxis>\n<m_axisPoint1>0,0,0</m_axisPoint1>\n<m_axisPoint2>0 ,0,1</m_axisPoint2>\n</SAxis>\n</Feature>\n");
    const auto part = m_folder.file("bad.zqtprt");
    const ProgramRun run = Korvath("import-xml " + Quoted(file) + " -o " + Quoted(part));
    EXPECT_EQ(run.exitCode, 11);
    EXPECT_THAT(run.err, HasSubstr("bad.xml, line 7: the value \"0 ,0,1\" of m_axisPoint2"));
    EXPECT_FALSE(std::filesystem::exists(part));
}

TEST_F(KorvathCopy, CopiedFeaturesArePastedIntoTheTargetAndTheSourceIsLeftAlone) {
    const auto source = Source();
    const auto target = Target();
    const auto out = m_folder.file("out.zqtprt");
    const ProgramRun run =
        Korvath("copy " + Quoted(source) + " Plane2 Sketch1 --into " + Quoted(target) + " -o " + Quoted(out));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Plane1 [RefPlane]"));
    EXPECT_THAT(run.out, HasSubstr("Plane2 [RefPlane]"));
    EXPECT_THAT(run.out, HasSubstr("Sketch1 [ProfileFeature]"));
    // The target had one plane and one was copied, which makes two. A Plane3 would mean that the
    // sketch had brought its plane along a second time instead of standing on the pasted one.
    EXPECT_THAT(run.out, Not(HasSubstr("Plane3")));
    EXPECT_THAT(run.out, HasSubstr("  on Plane2, normal (0, 0, 1)"));
    EXPECT_TRUE(std::filesystem::exists(out));

    // The written part opens again with what was pasted: export it whole.
    const auto again = m_folder.file("again.zqtprt");
    // Naming a feature that the part lacks ends with exit code 9, as the refusal cases below show,
    // so exit 0 here means that all three names were found in the file read back from disk.
    const ProgramRun reopened = Korvath("export " + Quoted(out) + " Plane1 Plane2 Sketch1 -o " + Quoted(again));
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_THAT(reopened.out, HasSubstr("Sketch1 [ProfileFeature]"));
}

TEST_F(KorvathCopy, CutTakesTheFeaturesOutOfTheSourceItWrites) {
    const auto source = Source();
    const auto target = Target();
    const auto out = m_folder.file("out.zqtprt");
    const auto rest = m_folder.file("rest.zqtprt");
    const ProgramRun run = Korvath("cut " + Quoted(source) + " Sketch1 --into " + Quoted(target) + " -o " + Quoted(out) +
                                   " --source-out " + Quoted(rest));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The pasted Sketch1 belongs in the output too, in the history of the target. Only the text
    // from the source's own heading onwards may be searched for its absence, which requires the
    // source's history to be printed after the target's.
    const std::string restText = run.out.substr(run.out.find("Features of " + rest.string()));
    EXPECT_THAT(restText, Not(HasSubstr("Sketch1")));
    EXPECT_THAT(restText, HasSubstr("Plane2 [RefPlane]"));
    EXPECT_TRUE(std::filesystem::exists(rest));
}

// The source's Plane1 and Plane2 arrive beside the target's Plane1 and become Plane2 and Plane3.
// The sketch stood on the source's Plane2 and must follow it to its new name, so it is expected on
// Plane3.
TEST_F(KorvathCopy, MergeBringsEveryFeatureOfTheSourceIntoTheTarget) {
    const auto source = Source();
    const auto target = Target();
    const auto out = m_folder.file("merged.zqtprt");
    const ProgramRun run = Korvath("merge " + Quoted(source) + " --into " + Quoted(target) + " -o " + Quoted(out));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Plane3 [RefPlane]"));
    EXPECT_THAT(run.out, HasSubstr("Sketch1 [ProfileFeature]"));
    EXPECT_THAT(run.out, HasSubstr("  on Plane3, normal (0, 0, 1)"));
}

// Here the target is a STEP file rather than a part file. It brings no reference plane, so the
// source's Plane2 is pasted as Plane1. The source has only planes and a sketch, so the solid
// written out can only be the plate's.
TEST_F(KorvathCopy, TheSolidOfTheResultIsWrittenAsStep) {
    const auto plate = testsupport::writeStepFile(m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), "plate.step");
    const auto source = Source();
    const auto out = m_folder.file("plate.zqtprt");
    const auto step = m_folder.file("plate-out.step");
    const ProgramRun run = Korvath("copy " + Quoted(source) + " Plane2 --into " + Quoted(plate) + " -o " + Quoted(out) +
                                   " --step " + Quoted(step));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Plane1 [RefPlane]"));
    EXPECT_THAT(run.out, HasSubstr("Solid written to " + step.string()));
    EXPECT_THAT(korvathtest::ReadFile(step), HasSubstr("MANIFOLD_SOLID_BREP"));
}

TEST_F(KorvathCopy, WhatTheAddInCannotDoIsRefusedWithNothingWritten) {
    const auto source = Source();
    const auto target = Target();
    const auto out = m_folder.file("never.zqtprt");
    struct Case {
        std::string arguments;
        int exitCode;
        std::string said;
    };
    // Source and target are real parts, so each case fails for its one stated reason. The third
    // names the source as its own output. The last three are usage errors: copy without a target,
    // merge with a feature name although it takes the whole source, and export without any feature
    // name.
    const Case cases[] = {
        {"copy " + Quoted(source) + " Plane9 --into " + Quoted(target) + " -o " + Quoted(out), 9, "no feature named Plane9"},
        {"copy " + Quoted(m_folder.file("absent.zqtprt")) + " Plane1 --into " + Quoted(target) + " -o " + Quoted(out), 2,
         "no such file"},
        {"copy " + Quoted(source) + " Plane1 --into " + Quoted(target) + " -o " + Quoted(source), 7, "the part itself"},
        {"copy " + Quoted(source) + " Plane1 -o " + Quoted(out), 1, "usage"},
        {"merge " + Quoted(source) + " Plane1 --into " + Quoted(target) + " -o " + Quoted(out), 1, "usage"},
        {"export " + Quoted(source) + " -o " + Quoted(out), 1, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Korvath(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.said));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

/// The names of the features the run printed in its rebuilt history after the origin: the
/// features the rebuild made.
std::vector<std::string> RebuiltFeatures(const std::string& out) {
    std::vector<std::string> names;
    std::istringstream in(out);
    std::string line;
    bool pastOrigin = false;
    // Matches numbered entries such as "  3. Plane1 [RefPlane]", giving Plane1 and RefPlane. The
    // name runs to the first bracket and may contain spaces. Detail lines such as "  on Plane2,
    // ..." have no number and are passed over.
    const std::regex entry(R"(^  \d+\. (.*?) \[(.*?)\].*$)");
    while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, entry)) continue;
        // The name is stored before the flag is set, so the origin itself is left out. Without an
        // origin entry the list stays empty, which the callers check for.
        if (pastOrigin) names.push_back(match[1].str());
        if (match[2].str() == "OriginProfileFeature") pastOrigin = true;
    }
    return names;
}

double VolumeOfStep(const std::filesystem::path& step) {
    auto solids = kernel::readStepSolids(step);
    EXPECT_TRUE(solids) << (solids ? "" : solids.error().message);
    // A file that cannot be read, or that holds no solid or several, gives -1. No real volume is
    // negative, so the callers' check for a positive volume stops the test, and a copy with -1
    // fails the comparison.
    if (!solids || solids->size() != 1) return -1.0;
    EXPECT_TRUE(kernel::checkValidity(solids->front())) << step;
    return kernel::volume(solids->front()).value();
}

TEST_F(KorvathCopy, EveryFeatureOfARebuiltSampleExportedMakesTheSameSolid) {
    const char* source = std::getenv("KORVATH_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    int parts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "examples")) {
        if (entry.path().extension() != ".step") continue;
        ++parts;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const auto rebuilt = m_folder.file(name + "-rebuilt.step");
        const auto part = m_folder.file(name + ".zqtprt");
        // Holes are kept out of this run; the test after it recognises without the switch and
        // insists on hole-wizard features.
        const ProgramRun recognized = Korvath("recognize " + Quoted(entry.path()) + " -o " + Quoted(rebuilt) +
                                              " --part " + Quoted(part) + " --no-holes");
        ASSERT_EQ(recognized.exitCode, 0) << recognized.err;
        const std::vector<std::string> features = RebuiltFeatures(recognized.out);
        ASSERT_FALSE(features.empty()) << recognized.out;

        std::string list;
        // The names go in history order, each quoted because a feature name may contain spaces.
        for (const std::string& feature : features) list += " " + Quoted(feature);
        const auto out = m_folder.file(name + "-copy.zqtprt");
        const auto step = m_folder.file(name + "-copy.step");
        const ProgramRun exported =
            Korvath("export " + Quoted(part) + list + " -o " + Quoted(out) + " --step " + Quoted(step));
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        // The bracket after the name keeps Plane1 from being satisfied by Plane10.
        for (const std::string& feature : features) EXPECT_THAT(exported.out, HasSubstr(feature + " ["));
        const double expected = VolumeOfStep(rebuilt);
        ASSERT_GT(expected, 0.0);
        // The tolerance is relative because volumes in cubic metres are tiny: a plate of 0.1 by
        // 0.06 by 0.01 has 6e-5, so it may differ by 6e-11. The copy is measured against the
        // rebuilt solid, not the sample, so a deviation made during recognition does not count
        // here.
        EXPECT_NEAR(VolumeOfStep(step), expected, 1e-6 * expected);
    }
    // With no samples found the loop would check nothing and the test would still pass; the count
    // prevents that.
    EXPECT_GE(parts, 4);
}

// Holes made as hole-wizard holes of their standard size, and patterns of features, copied
// whole through the command line: the exported part is the rebuilt one.
TEST_F(KorvathCopy, ARebuiltPartWithHoleWizardHolesAndPatternsIsExportedWhole) {
    const auto source = testsupport::writeStepFile(m_folder, testsupport::plateWithHoleGridBoltCircleAndMirroredPockets(), "holes.step");
    const auto rebuilt = m_folder.file("holes-rebuilt.step");
    const auto part = m_folder.file("holes.zqtprt");
    const ProgramRun recognized =
        Korvath("recognize " + Quoted(source) + " -o " + Quoted(rebuilt) + " --part " + Quoted(part));
    ASSERT_EQ(recognized.exitCode, 0) << recognized.err;
    // These two checks make sure that the rebuilt part really contains a hole-wizard hole and a
    // pattern or mirror. Without them a change in recognition could leave plain cuts, and the
    // export would pass without covering either.
    ASSERT_THAT(recognized.out, HasSubstr("[HoleWzd]"));
    ASSERT_THAT(recognized.out, testing::ContainsRegex("Pattern|Mirror"));
    const std::vector<std::string> features = RebuiltFeatures(recognized.out);
    ASSERT_FALSE(features.empty()) << recognized.out;
    std::string list;
    for (const std::string& feature : features) list += " " + Quoted(feature);
    const auto out = m_folder.file("holes-copy.zqtprt");
    const auto step = m_folder.file("holes-copy.step");
    const ProgramRun exported = Korvath("export " + Quoted(part) + list + " -o " + Quoted(out) + " --step " + Quoted(step));
    ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
    for (const std::string& feature : features) EXPECT_THAT(exported.out, HasSubstr(feature + " ["));
    const double expected = VolumeOfStep(rebuilt);
    ASSERT_GT(expected, 0.0);
    EXPECT_NEAR(VolumeOfStep(step), expected, 1e-6 * expected);
}

TEST_F(KorvathCopy, TheHelpNamesTheCopyVerbs) {
    const ProgramRun run = Korvath("--help");
    ASSERT_EQ(run.exitCode, 0);
    // Exit code 11 is listed with the verbs because it is the one a refused XML import returns.
    for (const char* verb : {"korvath copy SOURCE.zqtprt FEATURE...", "korvath cut SOURCE.zqtprt", "korvath export SOURCE.zqtprt",
                             "korvath merge SOURCE.zqtprt --into TARGET.zqtprt", "korvath import-xml FEATURES.xml",
                             "11 the copy add-in could not"})
        EXPECT_THAT(run.out, HasSubstr(verb));
}

}  // namespace
