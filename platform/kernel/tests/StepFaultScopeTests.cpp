// Which faults of a STEP file refuse it: those in what the solid is made of. Faults in what only
// refers to the solid (styling, tolerances, dimensions) are read past and counted, and the solid
// comes back exactly as the sound file gives it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "tests/support/Fixtures.h"
#include "tests/support/StepTextFixtures.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using kernel::ErrorCode;

/// A plate with a hole as our writer writes it in millimetres, to which the cases add faulty
/// entities.
struct SoundFile {
  // The whole exchange file, held in memory, so each case builds its own changed copy and the
  // sound text stays as it was written.
  std::string text;
  // In cubic metres, measured on the solid read back from the file and not on the shape that was
  // written, so the cases compare one reading with another.
  double volume = 0.0;

  // The id comes with its leading '#': the cases paste it straight into an argument list, or in
  // front of " = " to match a whole statement.
  std::string idOf(const std::string& type) const { return testsupport::entityIdOf(text, type); }
  std::string with(const std::string& entities) const { return testsupport::withEntities(text, entities); }
  std::string replacing(const std::string& type, const std::string& statement) const {
    return testsupport::replacingEntity(text, type, statement);
  }
};

// Written, read and measured once, on the first call, then shared by the tests as a const
// reference. The temporary folder goes when the lambda returns, which does no harm because text
// and volume are already in memory. A failed write throws, since gtest's ASSERT macros cannot be
// used in a function that returns a value; the static then stays unset, and the next call tries
// again.
const SoundFile& soundFile() {
  static const SoundFile sound = [] {
    testsupport::TemporaryFolder folder;
    const auto path = folder.file("sound.step");
    // The sizes are in metres and the file is in millimetres, so 0.04 stands in it as 40. The
    // tests count on this unit: they expect Millimetre in the notes, and the assembly's offset is
    // given in millimetres.
    if (!kernel::writeStep({testsupport::plateWithThroughHole(0.04, 0.03, 0.01, 0.006)}, path, kernel::StepUnit::Millimetre))
      throw std::runtime_error("the sound part cannot be written");
    SoundFile made;
    made.text = testsupport::readTextFile(path);
    made.volume = kernel::preciseVolume(kernel::readStepSolids(path).value().front()).value();
    return made;
  }();
  return sound;
}

// Each case adds its entities to an otherwise unchanged sound text, so nothing the solid is made
// of refers to them. The read must therefore succeed with the sound volume, and the fault may show
// only in the notes.
TEST(StepFaultScope, FaultsOutsideTheSolidAreReadPastAndCounted) {
  const SoundFile& sound = soundFile();
  const struct {
    const char* name;
    std::string text;
    const char* kind;  ///< among the kinds read past; empty when the parser finds no fault at all
  } cases[] = {
      {"a styling entity with a bad enumeration", sound.with(testsupport::faultyStyling(sound.text)), "SURFACE_STYLE_RENDERING"},
      {"a tolerance with an illegal magnitude type", sound.with(testsupport::faultyTolerance(sound.text)), "FLATNESS_TOLERANCE"},
      {"a dimension that names itself", sound.with(testsupport::selfNamingDimension()), "DIMENSIONAL_SIZE"},
      {"a loose face bound that names itself", sound.with("#9030 = FACE_BOUND('',#9030,.T.);\n"), "FACE_BOUND"},
      // The reader does not take tessellated shapes: the definition that uses one is read past.
      {"a tessellated shape beside the B-rep", sound.with(testsupport::tessellatedShape(sound.text)),
       "SHAPE_DEFINITION_REPRESENTATION"},
      {"all of them together", sound.with(testsupport::faultyStyling(sound.text) + testsupport::faultyTolerance(sound.text) +
                                          testsupport::selfNamingDimension()), "FLATNESS_TOLERANCE"},
  };
  testsupport::TemporaryFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = testsupport::writeTextFile(folder, "past.step", c.text);
    // Made anew for each case, so that a count or a kind from the case before cannot satisfy the
    // checks below.
    kernel::StepReadNotes notes;
    const auto solids = kernel::readStepSolids(path, nullptr, &notes);
    ASSERT_TRUE(solids) << solids.error().message;
    ASSERT_EQ(solids->size(), 1u);
    // The ratio makes the tolerance relative. The plate holds about 1.09e-5 cubic metres, so a
    // plain difference of 1e-9 would let through an error of nearly one part in ten thousand.
    EXPECT_NEAR(kernel::preciseVolume(solids->front()).value() / sound.volume, 1.0, 1e-9);
    // Only a lower bound, because the combined case adds several faults at once. For the same
    // reason the kinds are searched for one name below and not compared as a whole.
    EXPECT_GE(notes.readPast, 1u);
    EXPECT_NE(notes.readPastKinds.find(c.kind), std::string::npos) << notes.readPastKinds;
    EXPECT_EQ(notes.unit, kernel::StepUnit::Millimetre);
  }
  // The sound file itself reads with nothing read past.
  kernel::StepReadNotes notes;
  // The control for the cases above: with the same text and nothing added the count is zero, so
  // what they counted comes from the added entities.
  ASSERT_TRUE(kernel::readStepSolids(testsupport::writeTextFile(folder, "sound.step", sound.text), nullptr, &notes));
  EXPECT_EQ(notes.readPast, 0u);
  EXPECT_EQ(notes.readPastKinds, "");
}

// Here the faults are put into entities the solid is built from, by replacing a statement instead
// of adding one. The same sort of fault that is read past elsewhere must now give BadStepData,
// with a message that holds the fragment in says.
TEST(StepFaultScope, TheSameFaultsInTheSolidsOwnEntitiesAreRefused) {
  const SoundFile& sound = soundFile();
  // Ids of entities that do exist in the sound file. The faulty statements refer to them so that
  // what is wrong is the type of the thing referred to, not a reference that leads nowhere.
  const std::string loop = sound.idOf("EDGE_LOOP");
  const std::string point = sound.idOf("CARTESIAN_POINT");
  const std::string vertex = sound.idOf("VERTEX_POINT");
  // The case of the bound that names itself needs idOf and replacing to pick the same FACE_BOUND;
  // otherwise the new statement would name some other bound.
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"a face bound with a bad enumeration", sound.replacing("FACE_BOUND", "FACE_BOUND(''," + loop + ",'T')"), "#"},
      {"an edge whose curve is a point",
       sound.replacing("EDGE_CURVE", "EDGE_CURVE(''," + vertex + "," + vertex + "," + point + ",.T.)"), "illegal type"},
      {"a surface placed by a point", sound.replacing("PLANE", "PLANE(''," + point + ")"), "illegal type"},
      {"a face bound that names itself",
       sound.replacing("FACE_BOUND", "FACE_BOUND(''," + sound.idOf("FACE_BOUND") + ",.F.)"), "refers to itself"},
      // A fault in product data that cuts the product from its shape leaves nothing to read:
      // the fault did harm the solid.
      {"the product's shape definition deleted",
       std::regex_replace(sound.text, std::regex(sound.idOf("PRODUCT_DEFINITION_SHAPE") + " = PRODUCT_DEFINITION_SHAPE\\([^;]*;\n"), ""), "holds no shape"},
  };
  testsupport::TemporaryFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = testsupport::writeTextFile(folder, "refused.step", c.text);
    const auto solids = kernel::readStepSolids(path);
    // This has to come before error() is asked for below. Being an ASSERT, it also ends the test
    // at the first case that is read, and the cases after it do not run.
    ASSERT_FALSE(solids) << "read where it should be refused";
    EXPECT_EQ(solids.error().code, ErrorCode::BadStepData) << solids.error().message;
    EXPECT_NE(solids.error().message.find(c.says), std::string::npos) << solids.error().message;
  }
}

// Reads the plate as a component of an assembly, first sound, then with faults in its placement or
// its own faces, and last with a fault that only stands beside it. A faulty placement is refused
// like a faulty face, because without it the solid would come back in the wrong place.
TEST(StepFaultScope, AnAssemblysComponentIsReadThroughItsPlacementWhoseFaultsAreTheSolids) {
  const SoundFile& sound = soundFile();
  // The offset is in the file's unit: 100 mm, which the reader must give back as 0.1 m.
  const std::string assembly = testsupport::asAssemblyComponent(sound.text, 100.0);
  // The same plate as in the sound file, built directly and never placed, as the origin from which
  // the component's shift is measured.
  const kernel::Shape plate = testsupport::plateWithThroughHole(0.04, 0.03, 0.01, 0.006);
  testsupport::TemporaryFolder folder;
  {
    const auto solids = kernel::readStepSolids(testsupport::writeTextFile(folder, "assembly.step", assembly));
    ASSERT_TRUE(solids) << solids.error().message;
    ASSERT_EQ(solids->size(), 1u);
    // Shows the size only: moving a solid does not change its volume, so the placement needs the
    // comparison of boxes below.
    EXPECT_NEAR(kernel::preciseVolume(solids->front()).value() / sound.volume, 1.0, 1e-9);
    const kernel::BoundingBox placed = kernel::boundingBox(solids->front()).value();
    const kernel::BoundingBox own = kernel::boundingBox(plate).value();
    // A reader that dropped the placement would give 0 here, and one that applied it without
    // converting the unit would give 100.
    EXPECT_NEAR(placed.min.x - own.min.x, 0.1, 1e-9) << "the component is not where the assembly places it";
  }
  const struct {
    const char* name;
    std::string text;
    // A string that owns its text, unlike the pointers in the tables above: one row takes it from
    // idOf, and a pointer into that temporary would dangle once the table is built.
    std::string says;
  } refused[] = {
      // The parser finds no fault in it (a direction is a representation item); the translator
      // would leave the component unplaced.
      {"the component's placement on a direction",
       testsupport::replacingEntity(assembly, "ITEM_DEFINED_TRANSFORMATION", "ITEM_DEFINED_TRANSFORMATION('','',#9207,#9209)"),
       "the transformation #9215 places by DIRECTION #9207, which is no placement"},
      {"the assembly's frame on a point",
       std::regex_replace(assembly, std::regex("#9209 = AXIS2_PLACEMENT_3D\\('',#9210,#9207,#9208\\)"),
                          "#9209 = AXIS2_PLACEMENT_3D('',#9210,#9210,#9208)"),
       "#9209"},
      {"a face bound of the component with a bad enumeration",
       testsupport::replacingEntity(assembly, "FACE_BOUND", "FACE_BOUND(''," + sound.idOf("EDGE_LOOP") + ",'T')"),
       sound.idOf("FACE_BOUND")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const auto solids = kernel::readStepSolids(testsupport::writeTextFile(folder, "faulty.step", c.text));
    ASSERT_FALSE(solids) << "read where it should be refused";
    EXPECT_EQ(solids.error().code, ErrorCode::BadStepData) << solids.error().message;
    EXPECT_NE(solids.error().message.find(c.says), std::string::npos) << solids.error().message;
  }
  // A fault beside the assembly is read past as it is beside a part.
  kernel::StepReadNotes notes;
  // The tolerance is made from the assembly's own text, so that its references suit the file it is
  // added to.
  const auto styled = kernel::readStepSolids(
      testsupport::writeTextFile(folder, "styled.step", testsupport::withEntities(assembly, testsupport::faultyTolerance(assembly))),
      nullptr, &notes);
  ASSERT_TRUE(styled) << styled.error().message;
  // Exactly one, as a single faulty entity was added; the assembly's own entities must add nothing
  // to the count.
  EXPECT_EQ(notes.readPast, 1u) << notes.readPastKinds;
}

// NoSolid and BadStepData tell the user different things: here the file can be read but has no
// solid to offer. The second text adds a style with a string where an enumeration belongs, and the
// answer must stay the same, without turning into a complaint about the style.
TEST(StepFaultScope, APartWhoseOnlyShapeIsTessellatedHoldsNoSolidAndSaysSo) {
  const std::string part = testsupport::tessellatedPart();
  testsupport::TemporaryFolder folder;
  // With a faulty style beside it, which says nothing of the shape.
  const std::string styled =
      testsupport::withEntities(part, "#40 = SURFACE_STYLE_RENDERING('flat',#41);\n#41 = COLOUR_RGB('',0.5,0.5,0.5);\n");
  for (const std::string& text : {part, styled}) {
    const auto solids = kernel::readStepSolids(testsupport::writeTextFile(folder, "tessellated.stp", text));
    ASSERT_FALSE(solids);
    EXPECT_EQ(solids.error().code, ErrorCode::NoSolid) << solids.error().message;
    EXPECT_NE(solids.error().message.find("tessellated, without a B-rep solid (TESSELLATED_SHAPE_REPRESENTATION #10)"),
              std::string::npos)
        << solids.error().message;
  }
}

// The unit is found from the file alone, since the call to read passes only the path. Sizes come
// back in metres whatever the unit, so one volume serves as the measure for all of them.
TEST(StepFaultScope, APartComesBackWithTheLengthUnitItsFileRecords) {
  const kernel::Shape plate = testsupport::plateWithThroughHole(0.04, 0.03, 0.01, 0.006);
  const double volume = kernel::preciseVolume(plate).value();
  testsupport::TemporaryFolder folder;
  for (kernel::StepUnit unit : {kernel::StepUnit::Metre, kernel::StepUnit::Millimetre, kernel::StepUnit::Centimetre,
                                kernel::StepUnit::Micrometre, kernel::StepUnit::Inch, kernel::StepUnit::Foot}) {
    SCOPED_TRACE(kernel::stepUnitSymbol(unit));
    const auto path = folder.file("part.step");
    ASSERT_TRUE(kernel::writeStep({plate}, path, unit));
    kernel::StepReadNotes notes;
    const auto solids = kernel::readStepSolids(path, nullptr, &notes);
    ASSERT_TRUE(solids) << solids.error().message;
    EXPECT_EQ(notes.unit, unit);
    // A wrong scale shows cubed in the ratio: an inch file taken for millimetres would shrink each
    // length 25.4 times and the volume about 16,387 times.
    EXPECT_NEAR(kernel::preciseVolume(solids->front()).value() / volume, 1.0, 1e-9);
  }
}

}  // namespace
