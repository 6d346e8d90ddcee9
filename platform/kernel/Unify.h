// Merging of faces and edges that lie on one surface or curve, so that one wall
// of a part is one face.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

#include <vector>

namespace kernel {

/// The shape with neighbouring faces on the same surface merged into one, and
/// likewise edges on the same curve.
Result<Shape> unifySameDomain(const Shape& shape, ShapeHistory* history = nullptr);

/// unifySameDomain with only the faces given merged, and each only with others of them: every
/// edge that does not lie between two of them is kept. The kernel gives up on the merging of
/// some walls of a part built up by booleans; the walls around a few edges may merge still.
/// The history runs from shape (the merging works on a copy of it).
Result<Shape> unifySameDomainAmong(const Shape& shape, const std::vector<Shape>& faces, ShapeHistory* history = nullptr);

/// unifySameDomain of shape, which an operation made from base, a solid found valid: a merged
/// solid is checked and measured over the faces it does not share with base (its volume is
/// then known to volume()).
Result<Shape> unifySameDomainBeside(const Shape& shape, const Shape& base, ShapeHistory* history = nullptr);

/// unifySameDomainBeside, with a merged solid checked over the faces it does not share with base
/// but not measured: for a caller that integrates the whole result itself.
Result<Shape> unifySameDomainCheckedBeside(const Shape& shape, const Shape& base, ShapeHistory* history = nullptr);

namespace detail {

/// Of the rings that a merging of a shape left open (each a cycle of faces on one curved
/// surface, given by its faces in the shape before the merging), those that, closed on their
/// own, may leave every face of open (the merged shape; history, its making) sound. Closing a
/// ring changes its own faces and, where their edges are joined, the faces beside them, and
/// nothing else: where faces of open fail their check, only a ring whose faces hold or touch
/// all of them may mend them. Every ring may where no face of open fails.
std::vector<char> ringsThatMayMend(const Shape& open, const ShapeHistory& history,
                                   const std::vector<std::vector<Shape>>& rings);

}  // namespace detail

}  // namespace kernel
