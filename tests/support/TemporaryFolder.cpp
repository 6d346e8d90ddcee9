// Temporary test folders under the system's temporary directory, and STEP files written and
// measured with OpenCASCADE directly.
#include "tests/support/TemporaryFolder.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/kernel/StepIO.h"
#include "platform/kernel/StepTranslators.h"

namespace testsupport {

// Makes a uniquely named folder that lives as long as its object, and offers helpers that put
// files in it and read a STEP file back for its volume. The writers take their path from the
// folder's file method and return it, so the path is of use only while the folder object lives.
// The helpers that call OpenCASCADE directly set its process-wide translator settings before they
// create a reader or writer.
TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvath-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in the string's own buffer, so pattern holds the real
  // name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code remove_all reports a file system error instead of throwing; an exception
  // leaving a destructor would end the test process.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path writeStepFile(const TemporaryFolder& folder, const kernel::Shape& shape, const std::string& name) {
  const std::filesystem::path path = folder.file(name);
  if (kernel::Status written = kernel::writeStep({shape}, path); !written)
    throw std::runtime_error("cannot write " + path.string() + ": " + written.error().message);
  return path;
}

std::filesystem::path writeStepFileWithoutFaceCurves(const TemporaryFolder& folder, const kernel::Shape& shape,
                                                     const std::string& name) {
  const std::filesystem::path path = folder.file(name);
  kernel::detail::prepareStepTranslators();
  // The translators' settings are process-wide; the ones changed here are put back.
  const int faceCurves = Interface_Static::IVal("write.surfacecurve.mode");
  // Lengths in memory count as metres and are written as millimetres, so 0.05 becomes 50 in the
  // file.
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetIVal("write.surfacecurve.mode", 0);
  STEPControl_Writer writer;
  // The file is written only when the transfer succeeded.
  const bool written = writer.Transfer(shape.occ(), STEPControl_AsIs) == IFSelect_RetDone &&
                       writer.Write(path.string().c_str()) == IFSelect_RetDone;
  // Put back ahead of the check below, so that a write reported as failed restores it too.
  Interface_Static::SetIVal("write.surfacecurve.mode", faceCurves);
  if (!written) throw std::runtime_error("cannot write " + path.string());
  return path;
}

double independentVolumeOfStepFile(const std::filesystem::path& path) {
  kernel::detail::prepareStepTranslators();
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  STEPControl_Reader reader;
  // A file that parses but yields no transferred root counts as unreadable as well.
  if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0)
    throw std::runtime_error("OpenCASCADE cannot read " + path.string());
  GProp_GProps props;
  BRepGProp::VolumeProperties(reader.OneShape(), props, 1e-9);
  // The volume comes in cubic millimetres: a cube of 10 mm gives 1000, which becomes 1e-6 cubic
  // metres. This 1e-9 converts the unit; the one above is the integration's precision.
  return props.Mass() * 1e-9;
}

std::filesystem::path writeTextFile(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
  const std::filesystem::path path = folder.file(name);
  // Binary mode keeps the line ends of the text as the test gave them.
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace testsupport
