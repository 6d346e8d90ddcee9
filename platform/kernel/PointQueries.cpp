// Point classification over BRepClass and BRepClass3d.
#include "platform/kernel/PointQueries.h"

#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/RecentShapes.h"

#include <memory>
#include <vector>

namespace kernel {
namespace {

/// The classifiers of the solids classified against last, loaded once for all their points: the
/// load explores the whole solid, which grows with it, while one point costs little. A solid
/// does not change once made, and each entry holds its solid.
class LoadedSolids {
public:
  // Looks the solid up by IsEqual, so the same shape at another location or orientation gets a
  // classifier of its own. The returned reference holds until its entry is evicted or forgotten,
  // so use it before asking for another solid.
  BRepClass3d_SolidClassifier& of(const TopoDS_Shape& solid) {
    for (Entry& entry : m_entries)
      if (entry.solid.IsEqual(solid)) return *entry.classifier;
    // Entries stand in the order they were loaded, and a hit does not move one to the back. With
    // four kept, a fifth solid drops the one loaded first, even if it was used a moment ago.
    if (m_entries.size() >= kKept) m_entries.erase(m_entries.begin());
    auto classifier = std::make_unique<BRepClass3d_SolidClassifier>();
    // Loading comes before the entry is stored, so a load that throws leaves no half-loaded
    // classifier behind for later points.
    classifier->Load(solid);
    m_entries.push_back(Entry{solid, std::move(classifier)});
    return *m_entries.back().classifier;
  }
  void forget() { m_entries.clear(); }

private:
  static constexpr std::size_t kKept = 4;
  struct Entry {
    TopoDS_Shape solid;
    // Held by pointer, so the classifier stays at its address when the vector grows or shifts its
    // entries.
    std::unique_ptr<BRepClass3d_SolidClassifier> classifier;
  };
  std::vector<Entry> m_entries;
};

LoadedSolids& loadedSolids() {
  // One cache per thread: Perform changes the classifier it runs on, and this way no lock is
  // needed.
  thread_local LoadedSolids solids;
  return solids;
}

PointState fromOcc(TopAbs_State state) {
  switch (state) {
    case TopAbs_IN: return PointState::Inside;
    case TopAbs_ON: return PointState::OnBoundary;
    // TopAbs_UNKNOWN ends up here along with TopAbs_OUT, so an undecided point counts as outside.
    default: return PointState::Outside;
  }
}

}  // namespace

const char* pointStateName(PointState state) {
  switch (state) {
    case PointState::Inside: return "Inside";
    case PointState::OnBoundary: return "OnBoundary";
    case PointState::Outside: return "Outside";
  }
  return "Unknown";
}

Result<Point> vertexPoint(const Shape& vertex) {
  if (vertex.type() != ShapeType::Vertex)
    return makeError(ErrorCode::InvalidArgument, "point asked of a shape that is not a vertex");
  return detail::guarded<Point>("vertex point", [&]() -> Result<Point> {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()));
    return Point{p.X(), p.Y(), p.Z()};
  });
}

Result<PointState> classifyPointOnFace(const Shape& face, const Point& p, double tolerance) {
  if (face.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, "face classification against a shape that is not a face");
  return detail::guarded<PointState>("point classification on a face", [&]() -> Result<PointState> {
    const TopoDS_Face& f = TopoDS::Face(face.occ());
    const gp_Pnt query(p.x, p.y, p.z);
    ShapeAnalysis_Surface surface(BRep_Tool::Surface(f));
    // Projects the point onto the surface and sets the distance that Gap() returns, so this call
    // must come first.
    const gp_Pnt2d uv = surface.ValueOfUV(query, tolerance);
    // The classifier below sees just the parameters of the projection. Without this test a point 5
    // above the middle of a plane face would come out as Inside.
    if (surface.Gap() > tolerance) return PointState::Outside;
    BRepClass_FaceClassifier classifier(f, uv, tolerance);
    return fromOcc(classifier.State());
  });
}

Result<PointState> classifyPointInSolid(const Shape& solid, const Point& p, double tolerance) {
  if (solid.isNull() || !TopExp_Explorer(solid.occ(), TopAbs_SOLID).More())
    return makeError(ErrorCode::InvalidArgument, "solid classification against a shape without a solid");
  return detail::guarded<PointState>("point classification in a solid", [&]() -> Result<PointState> {
    // A compound of solids: inside any one of them is inside.
    PointState best = PointState::Outside;
    // Inside ends the search at once, while OnBoundary is kept and the search goes on, since a
    // later solid may still hold the point inside.
    for (TopExp_Explorer it(solid.occ(), TopAbs_SOLID); it.More(); it.Next()) {
      BRepClass3d_SolidClassifier& classifier = loadedSolids().of(it.Current());
      classifier.Perform(gp_Pnt(p.x, p.y, p.z), tolerance);
      const PointState state = fromOcc(classifier.State());
      if (state == PointState::Inside) return state;
      if (state == PointState::OnBoundary) best = state;
    }
    return best;
  });
}

namespace detail {

// Empties the cache of the calling thread; those of other threads keep their solids.
void forgetLoadedSolids() { loadedSolids().forget(); }

}  // namespace detail

}  // namespace kernel
