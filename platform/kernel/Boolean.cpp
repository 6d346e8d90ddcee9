// Booleans over BRepAlgoAPI.
#include "platform/kernel/Boolean.h"

#include <Message_ProgressRange.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepTools_History.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <array>
#include <utility>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/LocalCut.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/RecentShapes.h"

namespace kernel {
namespace {

/// What a cut of a solid within another may leave beside the difference of their volumes: a
/// share of what is left, and a share of the larger solid (whose volume is known only so well).
constexpr double kNestedCutTolerance = 1e-6;
constexpr double kNestedBodyTolerance = 1e-7;

const char* nameOf(BooleanKind kind) {
  switch (kind) {
    case BooleanKind::Fuse: return "fuse";
    case BooleanKind::Cut: return "cut";
    case BooleanKind::Common: return "common";
  }
  return "boolean";
}

/// Runs a prepared boolean and checks its outcome; the checked result's volume into resultVolume.
/// volumeCheck, when given, holds the result's volume against what the operation can give
/// before the validity check.
Result<Shape> run(BRepAlgoAPI_BooleanOperation& operation, const TopTools_ListOfShape& arguments,
                  const TopTools_ListOfShape& tools, const char* name, ShapeHistory* history,
                  double* resultVolume = nullptr, const Shape* base = nullptr,
                  const detail::VolumeCheck& volumeCheck = {}) {
  auto raw = detail::bounded<Shape>(name, [&](const Message_ProgressRange& range) -> Result<Shape> {
    operation.SetArguments(arguments);
    operation.SetTools(tools);
    operation.SetRunParallel(Standard_False);
    operation.Build(range);
    if (operation.HasErrors() || !operation.IsDone()) {
      std::ostringstream report;
      operation.DumpErrors(report);
      std::string reason = report.str();
      while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
      return makeError(ErrorCode::OperationFailed, std::string("the ") + name + " failed" +
                                                       (reason.empty() ? std::string() : ": " + reason));
    }
    if (history) *history = ShapeHistory::fromOcc(operation.History());
    return Shape::fromOcc(operation.Shape());
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, name, resultVolume, base, volumeCheck);
}

/// The volume of shape's solids, each measured on its own and summed, as checkedSolidResult
/// measures what an operation made. A compound integrated whole is no measure of the same
/// kind: where its solids' faces meet along curves the kernel only approximates (a round cut
/// through by a plane, say), the two figures part by some 1e-6 of it, as much as the check's
/// slack, and a fuse of solids that only touch (its true volume the bound itself) is refused.
/// The compounds of several solids an operation here made last, with their solids' volume.
detail::RecentVolumes& recentCompounds() {
  thread_local detail::RecentVolumes compounds;
  return compounds;
}

}  // namespace

void detail::forgetRecentCompounds() { recentCompounds().clear(); }
void detail::countRecentCompoundHolds(RecentHolds& holds) { recentCompounds().countHolds(holds); }
bool detail::forgetUnheldRecentCompounds(const RecentHolds& holds) { return recentCompounds().forgetUnheld(holds); }

namespace {

/// Keeps the volume of the solids of a result, as checkedSolidResult measured them.
void rememberSolidsVolume(const Shape& shape, double value) {
  detail::rememberVolume(shape, value);
  if (!shape.isNull() && shape.occ().ShapeType() != TopAbs_SOLID) recentCompounds().remember(shape, value);
}

Result<double> solidsVolume(const Shape& shape) {
  if (shape.occ().ShapeType() == TopAbs_SOLID) return volume(shape);
  if (auto known = recentCompounds().find(shape)) return *known;
  double total = 0.0;
  for (TopExp_Explorer it(shape.occ(), TopAbs_SOLID); it.More(); it.Next()) {
    auto v = volume(Shape::fromOcc(it.Current()));
    if (!v) return v.error();
    total += *v;
  }
  recentCompounds().remember(shape, total);
  return total;
}

/// Whether v lies within what the operation can give, for the volumes va of its argument and vb
/// of its tool; the error for a volume outside.
Status volumeWithin(BooleanKind kind, const char* name, double v, double va, double vb) {
  const double slack = 1e-6 * std::max(va, vb) + 1e-15;
  double low = 0.0, high = 0.0;
  switch (kind) {
    case BooleanKind::Fuse: low = std::max(va, vb); high = va + vb; break;
    case BooleanKind::Cut: low = va - vb; high = va; break;
    case BooleanKind::Common: low = 0.0; high = std::min(va, vb); break;
  }
  if (v < low - slack || v > high + slack) {
    std::ostringstream text;
    text << "the " << name << " gave a volume of " << v << " outside [" << std::max(low, 0.0) << ", " << high << "]";
    return makeError(ErrorCode::InvalidResult, text.str());
  }
  return {};
}

/// The volumes of a and b for a check of what a boolean of them gave: va and vb, the fixed
/// rule's, or, for a result's volume integrated to a precision, theirs integrated so too.
Result<std::pair<double, double>> volumesFor(const Shape& a, const Shape& b, double va, double vb, bool precise) {
  if (!precise) return std::make_pair(va, vb);
  const Result<double> pa = preciseVolume(a);
  if (!pa) return pa.error();
  const Result<double> pb = preciseVolume(b);
  if (!pb) return pb.error();
  return std::make_pair(*pa, *pb);
}

/// The check of the volume of a boolean of a with b (see volumesFor).
detail::VolumeCheck withinFor(BooleanKind kind, const char* name, const Shape& a, const Shape& b, double va, double vb) {
  return [kind, name, &a, &b, va, vb](double v, bool precise) -> Status {
    const auto volumes = volumesFor(a, b, va, vb, precise);
    if (!volumes) return volumes.error();
    return volumeWithin(kind, name, v, volumes->first, volumes->second);
  };
}

/// a cut by b worked out on the faces near b, where the local cut can tell the outcome.
std::optional<Shape> cutLocally(const Shape& a, const Shape& b, double va, double vb, ShapeHistory* history) {
  auto local = detail::localCut(a, b);
  if (!local) return std::nullopt;
  const double v = va - local->removedVolume;
  if (!(local->removedVolume <= vb * (1.0 + 1e-6) + 1e-15 && v > 0.0)) return std::nullopt;
  if (history) *history = local->history;
  detail::rememberVolume(local->result, v);
  return local->result;
}

/// The checked result of a prepared cut of a by b (or of b by a for the reversed cut of the
/// same two), its volume remembered.
Result<Shape> checkedCut(BRepAlgoAPI_BooleanOperation& operation, const Shape& a, const Shape& b, bool reversed,
                         double va, double vb) {
  TopTools_ListOfShape arguments, tools;
  arguments.Append(a.occ());
  tools.Append(b.occ());
  double resultVolume = 0.0;
  auto result = run(operation, arguments, tools, "cut", nullptr, &resultVolume, reversed ? &b : &a,
                    reversed ? withinFor(BooleanKind::Cut, "cut", b, a, vb, va) : withinFor(BooleanKind::Cut, "cut", a, b, va, vb));
  if (!result) return result;
  rememberSolidsVolume(*result, resultVolume);
  return result;
}

}  // namespace

Differences differences(const Shape& a, const Shape& b, const std::function<bool(const Result<Shape>&)>& wantSecond) {
  Differences out{makeError(ErrorCode::OperationFailed, "the cut was not made"), std::nullopt};
  const auto failed = [&](const Error& error) {
    out.first = error;
    return out;
  };
  if (Status s = detail::requireSolid(a, "cut", "first shape"); !s) return failed(s.error());
  if (Status s = detail::requireSolid(b, "cut", "second shape"); !s) return failed(s.error());
  auto va = solidsVolume(a);
  auto vb = solidsVolume(b);
  if (!va) return failed(va.error());
  if (!vb) return failed(vb.error());
  BRepAlgoAPI_Cut whole;
  bool intersected = false;
  if (auto local = cutLocally(a, b, *va, *vb, nullptr)) {
    out.first = *local;
  } else {
    out.first = checkedCut(whole, a, b, false, *va, *vb);
    intersected = whole.DSFiller() != nullptr && !whole.HasErrors();
  }
  if (!wantSecond(out.first)) return out;
  if (auto local = cutLocally(b, a, *vb, *va, nullptr)) {
    out.second = *local;
  } else if (intersected) {
    BRepAlgoAPI_Cut reversed(*whole.DSFiller());
    reversed.SetOperation(BOPAlgo_CUT21);
    out.second = checkedCut(reversed, a, b, true, *va, *vb);
  } else {
    out.second = booleanOperation(BooleanKind::Cut, b, a);
  }
  return out;
}

struct CommonAndCut::Intersection {
  BRepAlgoAPI_Common common;
};

CommonAndCut::CommonAndCut(const Shape& a, const Shape& b)
    : m_a(a), m_b(b), m_common(makeError(ErrorCode::OperationFailed, "the common was not made")) {
  if (Status s = detail::requireSolid(a, "common", "first shape"); !s) {
    m_common = s.error();
    return;
  }
  if (Status s = detail::requireSolid(b, "common", "second shape"); !s) {
    m_common = s.error();
    return;
  }
  auto va = solidsVolume(a);
  auto vb = solidsVolume(b);
  if (!va || !vb) {
    m_common = !va ? va.error() : vb.error();
    return;
  }
  m_measured = true;
  m_va = *va;
  m_vb = *vb;
  m_intersection = std::make_unique<Intersection>();
  TopTools_ListOfShape arguments, tools;
  arguments.Append(a.occ());
  tools.Append(b.occ());
  double resultVolume = 0.0;
  m_common = run(m_intersection->common, arguments, tools, "common", nullptr, &resultVolume, &a,
                 withinFor(BooleanKind::Common, "common", m_a, m_b, m_va, m_vb));
  if (m_common) rememberSolidsVolume(*m_common, resultVolume);
  if (m_intersection->common.DSFiller() == nullptr || m_intersection->common.HasErrors()) m_intersection.reset();
}

CommonAndCut::~CommonAndCut() = default;

const Result<Shape>& CommonAndCut::cut() {
  if (m_cut) return *m_cut;
  if (!m_measured) {
    m_cut = booleanOperation(BooleanKind::Cut, m_a, m_b);
  } else if (auto local = cutLocally(m_a, m_b, m_va, m_vb, nullptr)) {
    m_cut = *local;
  } else if (m_intersection) {
    BRepAlgoAPI_Cut whole(*m_intersection->common.DSFiller());
    m_cut = checkedCut(whole, m_a, m_b, false, m_va, m_vb);
  } else {
    m_cut = booleanOperation(BooleanKind::Cut, m_a, m_b);
  }
  m_intersection.reset();
  return *m_cut;
}

Result<Shape> booleanOperation(BooleanKind kind, const Shape& a, const Shape& b, ShapeHistory* history) {
  const char* name = nameOf(kind);
  if (Status s = detail::requireSolid(a, name, "first shape"); !s) return s.error();
  if (Status s = detail::requireSolid(b, name, "second shape"); !s) return s.error();
  auto va = solidsVolume(a);
  auto vb = solidsVolume(b);
  if (!va) return va.error();
  if (!vb) return vb.error();

  // A small tool on a large body: the faces near the tool tell the whole outcome.
  if (kind == BooleanKind::Cut)
    if (auto local = cutLocally(a, b, *va, *vb, history)) return *local;

  std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
  switch (kind) {
    case BooleanKind::Fuse: operation = std::make_unique<BRepAlgoAPI_Fuse>(); break;
    case BooleanKind::Cut: operation = std::make_unique<BRepAlgoAPI_Cut>(); break;
    case BooleanKind::Common: operation = std::make_unique<BRepAlgoAPI_Common>(); break;
  }
  TopTools_ListOfShape arguments, tools;
  arguments.Append(a.occ());
  tools.Append(b.occ());
  ShapeHistory recorded;
  double resultVolume = 0.0;
  auto result = run(*operation, arguments, tools, name, &recorded, &resultVolume, &a,
                    withinFor(kind, name, a, b, *va, *vb));
  if (!result) return result;
  if (history) *history = recorded;
  rememberSolidsVolume(*result, resultVolume);
  return result;
}

Result<Shape> fuse(const Shape& a, const Shape& b, ShapeHistory* history) {
  return booleanOperation(BooleanKind::Fuse, a, b, history);
}

Result<Shape> cut(const Shape& a, const Shape& b, ShapeHistory* history) {
  return booleanOperation(BooleanKind::Cut, a, b, history);
}

Result<Shape> cutWithin(const Shape& a, const Shape& b, ShapeHistory* history) {
  if (Status s = detail::requireSolid(a, "cut", "first shape"); !s) return s.error();
  if (Status s = detail::requireSolid(b, "cut", "second shape"); !s) return s.error();
  auto va = solidsVolume(a);
  auto vb = solidsVolume(b);
  if (!va) return va.error();
  if (!vb) return vb.error();
  if (*vb < *va) {
    // What is left of a holds a's volume less b's; the difference of two large volumes
    // carries their error, so the slack takes a's into account.
    const auto leftOver = [&](double v, bool precise) -> Status {
      const auto volumes = volumesFor(a, b, *va, *vb, precise);
      if (!volumes) return volumes.error();
      const auto [outer, inner] = *volumes;
      const double expected = outer - inner;
      if (std::fabs(v - expected) <= kNestedCutTolerance * std::fabs(v) + kNestedBodyTolerance * outer) return {};
      return makeError(ErrorCode::InvalidResult, "the glued cut does not leave the volume between the two");
    };
    BRepAlgoAPI_Cut glued;
    glued.SetGlue(BOPAlgo_GlueShift);
    TopTools_ListOfShape arguments, tools;
    arguments.Append(a.occ());
    tools.Append(b.occ());
    ShapeHistory recorded;
    double resultVolume = 0.0;
    if (auto result = run(glued, arguments, tools, "cut", &recorded, &resultVolume, &a, leftOver)) {
      if (history) *history = recorded;
      rememberSolidsVolume(*result, resultVolume);
      return result;
    }
  }
  return booleanOperation(BooleanKind::Cut, a, b, history);
}

Result<Shape> common(const Shape& a, const Shape& b, ShapeHistory* history) {
  return booleanOperation(BooleanKind::Common, a, b, history);
}

Result<Shape> fuseAll(const std::vector<Shape>& shapes, ShapeHistory* history) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "fuse of no shapes");
  double largest = 0.0, sum = 0.0;
  for (const Shape& shape : shapes) {
    if (Status s = detail::requireSolid(shape, "fuse", "shape"); !s) return s.error();
    auto v = solidsVolume(shape);
    if (!v) return v.error();
    largest = std::max(largest, *v);
    sum += *v;
  }
  if (shapes.size() == 1) return detail::checkedSolidResult(shapes.front(), "fuse");
  BRepAlgoAPI_Fuse operation;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(shapes.front().occ());
  for (std::size_t i = 1; i < shapes.size(); ++i) tools.Append(shapes[i].occ());
  ShapeHistory recorded;
  const auto within = [&](double v, bool precise) -> Status {
    double lo = largest, hi = sum;
    if (precise) {
      lo = 0.0;
      hi = 0.0;
      for (const Shape& shape : shapes) {
        const Result<double> measured = preciseVolume(shape);
        if (!measured) return measured.error();
        lo = std::max(lo, *measured);
        hi += *measured;
      }
    }
    const double slack = 1e-6 * hi + 1e-15;
    if (v < lo - slack || v > hi + slack) {
      std::ostringstream text;
      text << "the fuse gave a volume of " << v << " outside [" << lo << ", " << hi << "]";
      return makeError(ErrorCode::InvalidResult, text.str());
    }
    return {};
  };
  auto result = run(operation, arguments, tools, "fuse", &recorded, nullptr, nullptr, within);
  if (!result) return result;
  if (history) *history = recorded;
  return result;
}

}  // namespace kernel
