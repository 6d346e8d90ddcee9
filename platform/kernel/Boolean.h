// Boolean operations between solids, checked for validity and for a volume
// that the operation can give.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

enum class BooleanKind { Fuse, Cut, Common };

/// a fused with, cut by, or in common with b. The result is a solid, or a
/// compound of solids when the pieces do not touch. Fails with EmptyResult when
/// nothing is left, and with InvalidResult when the result is invalid or its
/// volume lies outside what the operation can give (a fuse between the larger
/// volume and the sum, a cut between a minus b and a, a common below the smaller).
/// history, when given, receives what became of the faces and edges of a and b. A cut of a
/// small tool from a large body found valid is worked out on the body's faces near the tool
/// (see LocalCut.h), with the whole cut where that cannot tell.
Result<Shape> booleanOperation(BooleanKind kind, const Shape& a, const Shape& b, ShapeHistory* history = nullptr);

/// a cut by b, and b cut by a where wantSecond, given the first, asks for it: each as cut()
/// gives it, but from one intersection of the two where the kernel cuts them whole. Two
/// solids that nearly coincide (a solid rebuilt from its pieces and the solid itself) cost
/// most to intersect, and each difference would intersect them again.
struct Differences {
  Result<Shape> first;
  std::optional<Result<Shape>> second;
};
Differences differences(const Shape& a, const Shape& b, const std::function<bool(const Result<Shape>&)>& wantSecond);

/// a in common with b, as common() gives it, and a cut by b, as cut() gives it, from one
/// intersection of the two where the kernel cuts them whole. The cut is asked for later, or
/// never: the intersection is kept for it until then.
class CommonAndCut {
public:
  CommonAndCut(const Shape& a, const Shape& b);
  ~CommonAndCut();
  CommonAndCut(const CommonAndCut&) = delete;
  CommonAndCut& operator=(const CommonAndCut&) = delete;

  const Result<Shape>& common() const { return m_common; }
  /// Worked out the first time it is asked for, when the intersection is let go.
  const Result<Shape>& cut();

private:
  struct Intersection;
  Shape m_a;
  Shape m_b;
  bool m_measured = false;
  double m_va = 0.0;
  double m_vb = 0.0;
  Result<Shape> m_common;
  std::optional<Result<Shape>> m_cut;
  std::unique_ptr<Intersection> m_intersection;
};

Result<Shape> fuse(const Shape& a, const Shape& b, ShapeHistory* history = nullptr);
Result<Shape> cut(const Shape& a, const Shape& b, ShapeHistory* history = nullptr);

/// a cut by b, where b lies within a and is bounded mostly by a's own faces: a solid less the
/// same solid with a feature filled in or taken away (its copy with the feature's faces deleted
/// and the gap closed). The two meet on nearly every face, which a cut intersects pair by pair,
/// and that is nearly all of its work: here the cut is first made glued, where coinciding faces
/// are taken as coinciding, and its result kept when it is a valid solid with a's volume less
/// b's. Anything else (b not within a, or a glued result that fails) goes to cut().
Result<Shape> cutWithin(const Shape& a, const Shape& b, ShapeHistory* history = nullptr);
Result<Shape> common(const Shape& a, const Shape& b, ShapeHistory* history = nullptr);

/// All the shapes fused in one operation (the instances of a pattern, say).
Result<Shape> fuseAll(const std::vector<Shape>& shapes, ShapeHistory* history = nullptr);

}  // namespace kernel
