// Shape history over BRepTools_History.
#include "platform/kernel/ShapeHistory.h"

#include <BRepTools_History.hxx>
#include <TopTools_ListOfShape.hxx>

namespace kernel {

// Answers what became of a shape through modelling operations, by putting each query to an Open
// CASCADE history held behind a shared pointer. A missing Impl means that nothing was recorded; an
// Impl that exists holds a non-null handle, so queries test only the pointer. Histories of
// successive operations are chained by appending them in the order they ran.
struct ShapeHistory::Impl {
  Handle(BRepTools_History) history;
};

namespace {

std::vector<Shape> toVector(const TopTools_ListOfShape& list) {
  std::vector<Shape> out;
  for (const TopoDS_Shape& s : list) out.push_back(Shape::fromOcc(s));
  return out;
}

// BRepTools_History tracks vertices, edges, faces and solids only, so a wire or shell gets empty
// answers here and comes back from images as itself.
bool recorded(const Shape& shape) {
  return !shape.isNull() && BRepTools_History::IsSupportedType(shape.occ());
}

}  // namespace

ShapeHistory::ShapeHistory() = default;

ShapeHistory ShapeHistory::fromOcc(const opencascade::handle<BRepTools_History>& history) {
  ShapeHistory out;
  if (!history.IsNull()) out.m_impl = std::make_shared<Impl>(Impl{history});
  return out;
}

bool ShapeHistory::isEmpty() const {
  return !m_impl || (!m_impl->history->HasModified() && !m_impl->history->HasGenerated() &&
                     !m_impl->history->HasRemoved());
}

std::vector<Shape> ShapeHistory::modified(const Shape& original) const {
  if (!m_impl || !recorded(original)) return {};
  return toVector(m_impl->history->Modified(original.occ()));
}

std::vector<Shape> ShapeHistory::generated(const Shape& original) const {
  if (!m_impl || !recorded(original)) return {};
  return toVector(m_impl->history->Generated(original.occ()));
}

bool ShapeHistory::isRemoved(const Shape& original) const {
  return m_impl && recorded(original) && m_impl->history->IsRemoved(original.occ());
}

// A face split in two yields both pieces, an untouched face yields itself, a removed one yields
// nothing.
std::vector<Shape> ShapeHistory::images(const Shape& original) const {
  if (original.isNull()) return {};
  if (isRemoved(original)) return {};
  std::vector<Shape> changed = modified(original);
  if (!changed.empty()) return changed;
  return {original};
}

void ShapeHistory::append(const ShapeHistory& next) {
  if (!next.m_impl) return;
  if (!m_impl) {
    // Own a copy, so that later appends do not change the history next came from.
    m_impl = std::make_shared<Impl>(Impl{new BRepTools_History()});
    m_impl->history->Merge(next.m_impl->history);
    return;
  }
  // Merging into a fresh history leaves the current one unchanged for others holding its handle,
  // such as the caller of fromOcc.
  Handle(BRepTools_History) merged = new BRepTools_History();
  merged->Merge(m_impl->history);
  merged->Merge(next.m_impl->history);
  m_impl = std::make_shared<Impl>(Impl{merged});
}

}  // namespace kernel
