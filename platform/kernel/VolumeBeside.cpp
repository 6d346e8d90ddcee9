// Volumes measured over the faces an operation changed.
#include "platform/kernel/VolumeBeside.h"

#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <GProp_GProps.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pnt.hxx>

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/FaceIntegrals.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel::detail {
namespace {

// Corrects the known volume of a base solid by the face shares that differ in a solid made from
// it, and checks an operation's result with that volume. checkedSolidBeside relies on
// volumeBeside, which looks for a remembered volume, then tries volumeOverChanges, and falls back
// to volume() when that gives none. An empty optional there means the shortcut does not apply, not
// that the solid is bad. A shape holding no solid or several comes out null here, which also leads
// to the whole measure.
TopoDS_Shape OnlySolid(const TopoDS_Shape& shape) {
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) return {};
  TopoDS_Shape solid = it.Current();
  it.Next();
  return it.More() ? TopoDS_Shape() : solid;
}

/// The faces of base as they lie in it, each with whether shape holds it the same way.
using FaceUse = NCollection_DataMap<TopoDS_Shape, std::pair<TopoDS_Face, bool>, TopTools_ShapeMapHasher>;

}  // namespace

double faceVolumeShare(const TopoDS_Face& face, const gp_Pnt& origin) {
  BRepGProp_Face surface(face);
  TopoDS_Iterator wires(face);
  if (!wires.More() && !surface.NaturalRestriction()) return 0.0;
  BRepGProp_Vinert share;
  share.SetLocation(origin);
  // An untrimmed face is integrated over its surface's own parameter bounds; a trimmed one needs
  // the domain its edges enclose.
  if (surface.NaturalRestriction()) {
    share.Perform(surface);
  } else {
    BRepGProp_Domain domain(face);
    share.Perform(surface, domain);
  }
  return share.Mass();
}

std::optional<double> volumeOverChanges(const TopoDS_Shape& solid, const TopoDS_Shape& base, double baseVolume,
                                        bool cheaperOnly) {
  // Both volumes are integrated from the origin placed as each solid is; apart, no face's share
  // would be the same in both.
  if (solid.IsNull() || base.IsNull() || !solid.Location().IsEqual(base.Location())) return std::nullopt;
  auto measured = guarded<double>("volume", [&]() -> Result<double> {
    FaceUse faces;
    for (TopExp_Explorer it(base, TopAbs_FACE); it.More(); it.Next()) {
      // The map's hasher ignores orientation, so a face met twice with opposite orientations is
      // refused too; one entry could not stand for both uses.
      if (faces.IsBound(it.Current())) return makeError(ErrorCode::InvalidArgument, "a face used twice");
      faces.Bind(it.Current(), {TopoDS::Face(it.Current()), false});
    }
    std::vector<TopoDS_Face> added;
    int kept = 0;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
      std::pair<TopoDS_Face, bool>* known = faces.ChangeSeek(it.Current());
      // The lookup ignores orientation but IsEqual does not: a reversed face has a share of
      // opposite sign, so it counts as removed and added. The flag lets each base face be matched
      // once; a second use in solid counts as added.
      if (known != nullptr && known->first.IsEqual(it.Current()) && !known->second) {
        known->second = true;
        ++kept;
      } else {
        added.push_back(TopoDS::Face(it.Current()));
      }
    }
    // With 6 base faces, 5 kept and 2 added, 1 is removed and 1 + 2 < 5, so the shortcut goes on;
    // with 3 kept and 3 added, 3 + 3 >= 3 ends it.
    const int removed = faces.Extent() - kept;
    if (cheaperOnly && removed + static_cast<int>(added.size()) >= kept)
      return makeError(ErrorCode::InvalidArgument, "too much changed");
    gp_Pnt origin(0.0, 0.0, 0.0);
    origin.Transform(solid.Location());
    // The shares are taken off and added in the order of the faces, however they are integrated.
    std::vector<TopoDS_Face> changed;
    for (FaceUse::Iterator it(faces); it.More(); it.Next())
      if (!it.Value().second) changed.push_back(it.Value().first);
    // Marks where the removed faces end and the added ones begin; the loops below need the shares
    // in this same order.
    const std::size_t removedCount = changed.size();
    changed.insert(changed.end(), added.begin(), added.end());
    const std::vector<double> shares = faceVolumeShares(changed, origin);
    double value = baseVolume;
    for (std::size_t i = 0; i < removedCount; ++i) value -= shares[i];
    for (std::size_t i = removedCount; i < shares.size(); ++i) value += shares[i];
    return value;
  });
  // Every error inside, including the refusals above, becomes an empty optional, so the caller can
  // measure the whole instead.
  if (!measured) return std::nullopt;
  return *measured;
}

Result<double> volumeBeside(const Shape& shape, const Shape& base, std::optional<double> baseVolume) {
  if (const std::optional<double> known = shape.isNull() ? std::nullopt : knownVolume(shape)) return *known;
  const TopoDS_Shape solid = shape.isNull() ? TopoDS_Shape() : OnlySolid(unwrapped(shape).occ());
  const TopoDS_Shape from = base.isNull() ? TopoDS_Shape() : OnlySolid(unwrapped(base).occ());
  if (solid.IsNull() || from.IsNull()) return volume(shape);
  // Measuring base first would cost what measuring shape does.
  const std::optional<double> whole = baseVolume ? baseVolume : knownVolume(base);
  if (!whole) return volume(shape);
  const std::optional<double> beside = volumeOverChanges(solid, from, *whole, true);
  if (!beside) return volume(shape);
  rememberVolume(shape, *beside);
  return *beside;
}

Result<Shape> checkedSolidBeside(const Shape& result, const char* operation, const Shape& base) {
  if (result.isNull()) return makeError(ErrorCode::OperationFailed, std::string(operation) + " gave no shape");
  const Shape inner = unwrapped(result);
  // A compound that is still one after unwrapping takes this path even if it holds a single solid.
  if (inner.occ().ShapeType() != TopAbs_SOLID) return checkedSolidResult(result, operation, nullptr, &base);
  if (Status valid = checkValidityBeside(inner, base); !valid)
    return makeError(ErrorCode::InvalidResult, std::string(operation) + " gave an invalid shape: " + valid.error().message);
  const Result<double> measured = volumeBeside(inner, base);
  // Written as a negated comparison so that a NaN volume is refused along with zero and negative
  // ones.
  if (!measured || !(*measured > 0.0))
    return makeError(ErrorCode::InvalidResult, std::string(operation) + " gave a solid that encloses no volume");
  return inner;
}

}  // namespace kernel::detail
