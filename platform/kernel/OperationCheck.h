// The check every modelling result passes before it is handed out: a shape is
// there, it is valid, and each of its solids encloses a positive volume.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel::detail {

/// Checks a raw modelling result; a single solid inside a compound is returned on its own.
/// With totalVolume, the volume of its solids (summed over them) is put there as well.
/// With base, a shape known valid that the operation changed into result, the faces result
/// shares with base are not checked again. With volumeCheck, the volume of the solids is held
/// against it before the validity check, which costs far more: a volume it refuses is the error
/// (an InvalidResult, as an invalid shape's is). It is asked with the fixed rule's volume first
/// (precise false), and with one integrated to a precision (precise true) where it refuses that:
/// it then holds that one against volumes integrated so too.
using VolumeCheck = std::function<Status(double volume, bool precise)>;
Result<Shape> checkedSolidResult(const Shape& result, const char* operation, double* totalVolume = nullptr,
                                 const Shape* base = nullptr, const VolumeCheck& volumeCheck = {});

/// The outcome of an operation rehearsed with checkedSolidResult inside it (so that the
/// operation's time limit bounds the check as well): a result, found valid in the rehearsal's
/// child, is known valid here too, and history (when given) receives what the operation recorded.
Result<Shape> checkedInRehearsal(Result<Shape> outcome, const ShapeHistory& recorded, ShapeHistory* history);

/// checkValidity of shape, which an operation made from base: when base was found valid, only
/// what the operation made anew is checked (any fault found is confirmed and worded by the full
/// check). Without a known valid base, the full check.
Status checkValidityBeside(const Shape& shape, const Shape& base);

/// True when shape is one of the shapes found valid last (by the checks here).
bool isKnownValid(const Shape& shape);
/// Counts shape among the shapes found valid, for a shape an operation checked in its own way.
void rememberValid(const Shape& shape);
/// True when each face passes the validity check on its own, with its wires, edges and vertices.
/// A face given with its source, the face of a valid shape it was cut from on the same surface,
/// has only its new wires checked with its outer wire and the old wires near the new ones.
bool facesValid(const std::vector<std::pair<Shape, Shape>>& facesAndSources);

/// True when shape, a solid or a face that holds a plane face of many wires, passes the check
/// face by face, each face of many wires checked in parts of its outer wire and the wires whose
/// boxes meet (which the check of a whole solid does in a time that grows with the square of
/// the wires). False when it does not, or is another shape: then only the full check can tell.
bool validByParts(const Shape& shape);

/// True when no shell of shape uses an edge in more than two of its faces (a seam counts once):
/// BRepCheck passes a solid whose pieces touch along a line, which the validity check refuses.
bool shellsManifold(const Shape& shape);

/// The volume of shape when it is among the shapes measured or remembered last.
std::optional<double> knownVolume(const Shape& shape);

/// Keeps the volume of a shape that an operation measured already, so that volume() gives it
/// without measuring again; the few shapes remembered last are kept (with the shapes).
void rememberVolume(const Shape& shape, double volume);

/// The shape a compound holding nothing but one shape (at any depth) stands for; any other
/// shape itself.
Shape unwrapped(const Shape& shape);

/// An InvalidArgument error unless shape holds at least one solid.
Status requireSolid(const Shape& shape, const char* operation, const char* role);

/// An InvalidArgument error unless shape is a planar face.
Status requirePlanarFace(const Shape& shape, const char* operation);

}  // namespace kernel::detail
