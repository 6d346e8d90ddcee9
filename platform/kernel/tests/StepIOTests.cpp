// STEP reading and writing: round trips in metres, units recorded in files,
// several solids, and every kind of bad input.
#include "platform/kernel/StepIO.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>

#include <fstream>
#include <sstream>

#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Topology.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using kernel::ErrorCode;
using kernel::Shape;
using testsupport::TemporaryFolder;

constexpr double kPi = 3.14159265358979323846;

/// A well-formed STEP file without a single entity.
const char* const kHeaderOnly =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('empty'),'2;1');\n"
    "FILE_NAME('empty.step','2024-01-01T00:00:00',(''),(''),'','','');\n"
    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";

// A file that cannot be opened gives an empty string and no error, so it is the caller's own check
// of the contents that fails.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes and reads the same plate in two units and expects the same solid in metres from both,
// then looks into the files themselves for the unit.
TEST(StepIOTest, RoundTripKeepsTheVolumeAndTheBoxInMetres) {
  TemporaryFolder folder;
  const Shape plate = testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01);
  for (kernel::StepUnit unit : {kernel::StepUnit::Metre, kernel::StepUnit::Millimetre}) {
    // Two names, because both files are searched again after the loop; with one name the second
    // would overwrite the first.
    const auto path = folder.file(unit == kernel::StepUnit::Metre ? "m.step" : "mm.step");
    ASSERT_TRUE(kernel::writeStep({plate}, path, unit));
    auto solids = kernel::readStepSolids(path);
    ASSERT_TRUE(solids) << solids.error().message;
    ASSERT_EQ(solids->size(), 1u);
    // The block less its hole of radius 0.01: 1.6e-4 - 6.28e-6, about 1.537e-4 cubic metres.
    EXPECT_TRUE(testsupport::volumeNear(solids->front(), 0.1 * 0.08 * 0.02 - kPi * 1e-4 * 0.02, 1e-9));
    // The volume would not notice a solid that was moved or turned; the box also holds it to its
    // place.
    EXPECT_TRUE(testsupport::boxesMatch(kernel::boundingBox(solids->front()).value(),
                                        kernel::boundingBox(plate).value(), 1e-9));
  }
  // The round trip alone would pass if the writer ignored the unit and put the same one in both
  // files. The $ stands for a prefix left unset, so this is the plain metre.
  EXPECT_NE(contentsOf(folder.file("m.step")).find("SI_UNIT($,.METRE.)"), std::string::npos);
  EXPECT_NE(contentsOf(folder.file("mm.step")).find("SI_UNIT(.MILLI.,.METRE.)"), std::string::npos);
}

TEST(StepIOTest, MillimetreFileReadsInMetres) {
  // A 10 x 20 x 30 mm box as another system would write it, in millimetres.
  TemporaryFolder folder;
  const auto path = folder.file("box-mm.step");
  ASSERT_TRUE(kernel::writeStep({kernel::makeBox({0, 0, 0}, 0.01, 0.02, 0.03).value()}, path, kernel::StepUnit::Millimetre));
  const std::string text = contentsOf(path);
  // Makes sure the 0.03 m side went out as 30; with a file in metres the read below would prove
  // nothing about conversion.
  ASSERT_NE(text.find("30."), std::string::npos) << "the file holds millimetre coordinates";
  auto solids = kernel::readStepSolids(path);
  ASSERT_TRUE(solids) << solids.error().message;
  // 6e-6 cubic metres. If the numbers were taken for metres as they stand, the box would be 10 x
  // 20 x 30 m and hold 6000.
  EXPECT_TRUE(testsupport::volumeNear(solids->front(), 0.01 * 0.02 * 0.03, 1e-9));
}

// The boxes have sides of 10 and 20 mm, so their volumes, 1e-6 and 8e-6, tell which is which, and
// a swapped order fails. The second starts at x = 1 m, well clear of the first.
TEST(StepIOTest, SeveralSolidsComeBackInOrder) {
  TemporaryFolder folder;
  const auto path = folder.file("two.step");
  ASSERT_TRUE(kernel::writeStep({kernel::makeBox({0, 0, 0}, 0.01, 0.01, 0.01).value(),
                                 kernel::makeBox({1, 0, 0}, 0.02, 0.02, 0.02).value()},
                                path));
  auto solids = kernel::readStepSolids(path);
  ASSERT_TRUE(solids) << solids.error().message;
  ASSERT_EQ(solids->size(), 2u);
  EXPECT_TRUE(testsupport::volumeNear((*solids)[0], 1e-6, 1e-9));
  EXPECT_TRUE(testsupport::volumeNear((*solids)[1], 8e-6, 1e-9));
}

TEST(StepIOTest, LooseFacesOfAClosedSurfaceAreSewnIntoASolid) {
  // The six faces of a box, written one by one as a surface model.
  TemporaryFolder folder;
  std::vector<Shape> faces;
  for (const Shape& face : kernel::Topology(kernel::makeBox({0, 0, 0}, 0.01, 0.02, 0.03).value()).faces())
    faces.push_back(face);
  const auto path = folder.file("faces.step");
  // The faces go in as six separate shapes with no solid among them, so the one solid expected
  // below can only come from joining them on reading.
  ASSERT_TRUE(kernel::writeStep(faces, path));
  auto solids = kernel::readStepSolids(path);
  ASSERT_TRUE(solids) << solids.error().message;
  ASSERT_EQ(solids->size(), 1u);
  EXPECT_TRUE(testsupport::volumeNear(solids->front(), 6e-6, 1e-9));
}

/// The volume a plain read of the whole file finds, in cubic millimetres: every face it holds
/// counted, those of surfaces that enclose nothing included.
double wholeFileVolume(const std::filesystem::path& path) {
  // Uses the Open CASCADE reader directly and not readStepSolids, which would leave out the very
  // surfaces this is meant to count.
  STEPControl_Reader reader;
  if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone) return 0.0;
  // The roots must be transferred before OneShape is asked for, as it gathers the results of the
  // transfer into one shape.
  reader.TransferRoots();
  GProp_GProps props;
  // The volume is a sum of integrals over the faces, so an open surface adds its share although it
  // encloses nothing. The last argument is the relative error allowed, and with no density set
  // Mass() is the volume itself.
  BRepGProp::VolumeProperties(reader.OneShape(), props, 1e-9);
  return props.Mass();
}

// The solid must come back with its own volume whatever lies beside it, and the notes must give
// the number of faces that went into no solid.
TEST(StepIOTest, SurfacesBesideTheSolidAreCountedAndLeftOut) {
  // A 10 x 20 x 30 mm box, and beside it surfaces a designer kept: a half cylinder, and two
  // planar faces of an open box, neither of which closes.
  TemporaryFolder folder;
  const Shape box = kernel::makeBox({0, 0, 0}, 0.01, 0.02, 0.03).value();
  // The cylinder itself, in spite of its name: radius 5 mm about a vertical line at x = 0.05,
  // clear of the box, which ends at x = 0.01.
  const gp_Cylinder axis(gp_Ax3(gp_Pnt(0.05, 0, 0), gp_Dir(0, 0, 1)), 0.005);
  // The first pair of bounds is the angle, 0 to pi for half a turn, and the second the height, 0
  // to 10 mm. It is a single face with no caps, hence the 1 in the table.
  const Shape halfCylinder = Shape::fromOcc(BRepBuilderAPI_MakeFace(axis, 0.0, kPi, 0.0, 0.01).Face());
  std::vector<Shape> twoSides;
  // Whichever two faces come first will do, since two planar faces cannot enclose anything.
  for (const Shape& face : kernel::Topology(kernel::makeBox({0.1, 0, 0}, 0.01, 0.01, 0.01).value()).faces())
    if (twoSides.size() < 2) twoSides.push_back(face);
  const struct {
    const char* name;
    std::vector<Shape> shapes;
    // Faces expected to be left over. The box's own six faces give 0 although they are written
    // loose, because all of them go into the sewn solid.
    std::size_t outside;
  } cases[] = {
      {"the box alone", {box}, 0},
      {"a half cylinder beside it", {box, halfCylinder}, 1},
      {"two sides of an open box beside it", {box, twoSides[0], twoSides[1]}, 2},
      {"the box's own faces, loose", kernel::Topology(box).faces(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = folder.file("surfaces.step");
    ASSERT_TRUE(kernel::writeStep(c.shapes, path, kernel::StepUnit::Millimetre));
    kernel::StepReadNotes notes;
    auto solids = kernel::readStepSolids(path, nullptr, &notes);
    ASSERT_TRUE(solids) << solids.error().message;
    ASSERT_EQ(solids->size(), 1u);
    EXPECT_TRUE(testsupport::volumeNear(solids->front(), 6e-6, 1e-9));
    EXPECT_EQ(notes.facesOutsideSolids, c.outside);
  }
  // What makes such a file's whole-file volume no volume of its part: the half cylinder adds
  // an amount of its own to the box's 6000 mm^3.
  const auto path = folder.file("beside.step");
  ASSERT_TRUE(kernel::writeStep({box, halfCylinder}, path, kernel::StepUnit::Millimetre));
  // The difference is taken without its sign, because what an open face adds may be positive or
  // negative, depending on where it lies and which way it faces.
  EXPECT_GT(std::fabs(wholeFileVolume(path) - 6000.0), 1e-3);
}

// Puts each lead in front of the same sound text, so a refusal can only be due to the lead.
TEST(StepIOTest, AByteOrderMarkAndBlanksBeforeTheHeaderAreRead) {
  TemporaryFolder folder;
  const std::string sound = contentsOf(testsupport::writeStepFile(folder, kernel::makeBox({0, 0, 0}, 0.01, 0.02, 0.03).value(), "box.step"));
  // The three bytes of the UTF-8 byte-order mark.
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string before;
  } cases[] = {
      {"a byte-order mark", mark},
      {"blank lines", "\n\r\n \t\n"},
      {"a mark and 300 blanks", mark + std::string(300, ' ') + "\n"},
      {"5000 blank lines", std::string(5000, '\n')},
  };
  for (const auto& c : cases) {
    const auto path = testsupport::writeTextFile(folder, "lead.step", c.before + sound);
    auto solids = kernel::readStepSolids(path);
    EXPECT_TRUE(solids) << c.name << ": " << solids.error().message;
    // The check above is an EXPECT, so that a refused case is reported and the others still run;
    // this skip keeps the lines below from using a result that holds no solids.
    if (!solids) continue;
    ASSERT_EQ(solids->size(), 1u) << c.name;
    EXPECT_TRUE(testsupport::volumeNear(solids->front(), 0.01 * 0.02 * 0.03, 1e-9)) << c.name;
  }
}

// Each input must fail with its own code. The header-only text gives NoSolid when it stands alone,
// so where half a mark or 5 MiB of blanks comes before it, NotStepFile is due to what was put in
// front.
TEST(StepIOTest, BadInputGivesAClearError) {
  TemporaryFolder folder;
  const Shape face = Shape::fromOcc(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Face());
  // Written before the table is built, because the row for it only names the path. The face is a
  // flat square and encloses nothing, so there is no solid to find.
  ASSERT_TRUE(kernel::writeStep({face}, folder.file("face.step")));
  std::string truncated = contentsOf(testsupport::writeStepFile(folder, kernel::makeBox({0, 0, 0}, 1, 1, 1).value(), "box.step"));
  // The first third keeps the opening that marks the text as STEP but loses the end, which is why
  // BadStepData is expected and not NotStepFile.
  truncated.resize(truncated.size() / 3);
  struct Case {
    const char* name;
    // The rows write their files while the table is being built; absent.step is named but never
    // written. The binary row gives its length, 7, because its fifth byte is zero and would
    // otherwise end the string there.
    std::filesystem::path path;
    ErrorCode expected;
  } cases[] = {
      {"missing file", folder.file("absent.step"), ErrorCode::FileNotFound},
      {"empty file", testsupport::writeTextFile(folder, "empty.step", ""), ErrorCode::EmptyFile},
      {"text file", testsupport::writeTextFile(folder, "notes.step", "just some notes\n"), ErrorCode::NotStepFile},
      {"binary file", testsupport::writeTextFile(folder, "blob.step", std::string("\x7f" "ELF\0\1\2", 7)), ErrorCode::NotStepFile},
      {"a folder", folder.path(), ErrorCode::InvalidArgument},
      {"faces only", folder.file("face.step"), ErrorCode::NoSolid},
      {"header only", testsupport::writeTextFile(folder, "header.step", kHeaderOnly), ErrorCode::NoSolid},
      {"cut short", testsupport::writeTextFile(folder, "short.step", truncated), ErrorCode::BadStepData},
      {"a mark before text", testsupport::writeTextFile(folder, "marked.step", "\xEF\xBB\xBFjust some notes\n"),
       ErrorCode::NotStepFile},
      {"half a mark", testsupport::writeTextFile(folder, "half.step", std::string("\xEF\xBB") + kHeaderOnly),
       ErrorCode::NotStepFile},
      {"blanks alone", testsupport::writeTextFile(folder, "blanks.step", std::string(1000, '\n')), ErrorCode::NotStepFile},
      // Blanks are read up to a bound, not to the end of whatever the file is.
      {"5 MiB of blanks first",
       testsupport::writeTextFile(folder, "far.step", std::string(std::size_t{5} << 20, ' ') + kHeaderOnly),
       ErrorCode::NotStepFile},
  };
  for (const auto& c : cases) {
    auto result = kernel::readStepSolids(c.path);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().code, c.expected) << c.name << ": " << result.error().message;
    EXPECT_FALSE(result.error().message.empty()) << c.name;
  }
}

// Tries two writes that must fail: an empty shape over an existing file, and a sound box into a
// folder that does not exist.
TEST(StepIOTest, FailedWriteLeavesTheExistingFile) {
  TemporaryFolder folder;
  const auto path = testsupport::writeTextFile(folder, "keep.step", "old contents");
  EXPECT_FALSE(kernel::writeStep({Shape()}, path));
  // Comparing the contents, and not just whether the file exists, also catches a writer that
  // empties the target before it finds the shape unusable.
  EXPECT_EQ(contentsOf(path), "old contents");
  EXPECT_FALSE(kernel::writeStep({kernel::makeBox({0, 0, 0}, 1, 1, 1).value()}, folder.file("no-such-folder/x.step")));
  // The one entry is keep.step. A leftover temporary file, or no-such-folder made on the way,
  // would raise the count to 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left behind";
}

}  // namespace
