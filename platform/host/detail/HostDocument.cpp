// The host's document object, its selection manager and its active sketch.
#include "platform/host/detail/HostDocument.h"

#include "platform/host/detail/Assembly.h"
#include "platform/host/detail/BodyBuilder.h"
#include "platform/host/detail/Attributes.h"

#include "platform/host/DPartDocEvents.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"
#include "platform/com/SafeArray.h"
#include "platform/host/detail/PartFile.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/SketchRegions.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/TransformShape.h"
#include "platform/windows/Paths.h"

#include <algorithm>
#include <cwctype>
#include <limits>

namespace hoststandin::detail {

namespace {

/// How far from an edge or vertex a pick by point may lie (metres).
constexpr double kPickTolerance = 1e-4;

// Each character is mapped on its own, so the length never changes. Find compares a requested type
// with an upper-cased type name, so SelectByID upper-cases the caller's text first and matching
// ignores case.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

// A view onto the part's selection list, holding no list of its own. Managers handed out by
// separate GetSelectionManager calls therefore show the same entries, and a change made through
// the document is seen at once by all of them.
class SelectionManager final : public HostObject<ISelectionMgr> {
public:
    // The part is held weakly, so a client that keeps the manager does not keep the part's data
    // alive. Each call goes through Live to find out whether the part is still there.
    SelectionManager(std::shared_ptr<HostState> state, std::weak_ptr<PartModel> part)
        : HostObject(std::move(state)), m_part(std::move(part)) {}

    HRESULT GetSelectedObjectCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "ISelectionMgr::GetSelectedObjectCount");
        if (count == nullptr) return E_POINTER;
        const auto part = Live();
        // A part that is gone or closed is a failure, not a count of zero, so a client can tell it
        // from an empty selection.
        if (!part) return E_FAIL;
        *count = static_cast<LONG>(part->selection.size());
        return S_OK;
    }
    HRESULT GetSelectedObjectType(LONG index, LONG* type) override {
        HOSTSTANDIN_ENTER(*m_state, "ISelectionMgr::GetSelectedObjectType");
        if (type == nullptr) return E_POINTER;
        const SelectedObject* selected = At(index);
        // At gives null for two reasons, and Live separates them: with the part still open the
        // index was out of range (E_INVALIDARG), otherwise the part is gone or closed (E_FAIL).
        // The other getters by index use the same test.
        if (selected == nullptr) return Live() ? E_INVALIDARG : E_FAIL;
        *type = selected->type;
        return S_OK;
    }
    HRESULT GetSelectedObject(LONG index, IDispatch** object) override {
        // The out pointer is checked and cleared before anything else, so every later failure
        // leaves the caller with null and not with a stale pointer.
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ISelectionMgr::GetSelectedObject");
        const SelectedObject* selected = At(index);
        if (selected == nullptr) return Live() ? E_INVALIDARG : E_FAIL;
        // CopyTo adds a reference for the caller, who must release it; the selection keeps its
        // own.
        return selected->object.CopyTo(object);
    }
    HRESULT GetSelectedObjectMark(LONG index, LONG* mark) override {
        HOSTSTANDIN_ENTER(*m_state, "ISelectionMgr::GetSelectedObjectMark");
        if (mark == nullptr) return E_POINTER;
        const SelectedObject* selected = At(index);
        if (selected == nullptr) return Live() ? E_INVALIDARG : E_FAIL;
        *mark = selected->mark;
        return S_OK;
    }
    HRESULT GetSelectionPoint(LONG index, double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "ISelectionMgr::GetSelectionPoint");
        if (point == nullptr) return E_POINTER;
        const SelectedObject* selected = At(index);
        if (selected == nullptr) return Live() ? E_INVALIDARG : E_FAIL;
        // The point stored when the object was selected. For a face picked through Find that is
        // where the line of sight met the face, which can differ from the coordinates the client
        // passed.
        Store(selected->point, point);
        return S_OK;
    }

private:
    // The closed flag is tested as well as the weak pointer, because another owner can keep the
    // part in memory after its document was closed.
    std::shared_ptr<PartModel> Live() const {
        auto part = m_part.lock();
        return part && !part->closed ? part : nullptr;
    }
    // Selection indices count from 1: with three objects selected, 1 to 3 are valid and 3 reads
    // element 2, while 0 and 4 give null. The pointer leads into the vector itself, so use it at
    // once and do not keep it across a change of the selection.
    const SelectedObject* At(LONG index) const {
        const auto part = Live();
        if (!part || index < 1 || index > static_cast<LONG>(part->selection.size())) return nullptr;
        return &part->selection[static_cast<std::size_t>(index - 1)];
    }

    std::weak_ptr<PartModel> m_part;
};

// The sketch object for a part that has only a sketch frame, a name and a transform, and no sketch
// feature open. Everything asked about geometry gets the answer of an empty sketch.
class Sketch final : public HostObject<ISketch> {
public:
    // The state is taken by value, so the object goes on answering with the frame as it was when
    // GetActiveSketch made it, even if the part's active sketch changes later.
    Sketch(std::shared_ptr<HostState> state, SketchState sketch)
        : HostObject(std::move(state)), m_sketch(std::move(sketch)) {}

    HRESULT GetName(BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ISketch::GetName");
        return StoreString(m_sketch.name, name);
    }
    HRESULT Is3D(SHORT* spatial) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketch::Is3D");
        if (spatial == nullptr) return E_POINTER;
        *spatial = 0;
        return S_OK;
    }
    HRESULT GetTransform(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketch::GetTransform");
        if (values == nullptr) return E_POINTER;
        // All the stored transform's values are copied, so the caller's buffer must have room for
        // that many doubles; no length is passed to check against.
        std::copy(m_sketch.transform.begin(), m_sketch.transform.end(), values);
        return S_OK;
    }
    // A frame set by the controller holds no geometry: it answers as an empty sketch.
    HRESULT GetSegments(VARIANT* segments) override { return StoreDispatchArray({}, segments); }
    HRESULT GetSegmentCount(LONG* count) override { return Zero(count); }
    HRESULT GetPoints(VARIANT* points) override { return StoreDispatchArray({}, points); }
    HRESULT GetPointCount(LONG* count) override { return Zero(count); }
    // S_FALSE with type 0 and a null entity says that the sketch has no reference entity, which is
    // not an error.
    HRESULT GetReferenceEntity(LONG* type, IDispatch** entity) override {
        if (type == nullptr || entity == nullptr) return E_POINTER;
        *type = 0;
        *entity = nullptr;
        return S_FALSE;
    }
    // With no geometry there are no contours and no open ends. The status depends only on the kind
    // asked for: the "any" check calls the sketch usable, and a check for a particular feature
    // kind reports that a contour is missing.
    HRESULT CheckForFeature(LONG featureKind, LONG* closedContours, LONG* openEnds, LONG* status) override {
        if (closedContours == nullptr || openEnds == nullptr || status == nullptr) return E_POINTER;
        *closedContours = 0;
        *openEnds = 0;
        *status = featureKind == hostapi::kSketchCheckAny ? hostapi::kSketchUsable : hostapi::kSketchNoContour;
        return S_OK;
    }
    HRESULT SetAutomaticRepair(VARIANT_BOOL) override { return S_OK; }
    HRESULT MergeNearbyPoints(double, LONG* merged) override { return Zero(merged); }
    HRESULT ConstrainAll(LONG* fixed) override { return Zero(fixed); }
    // An empty sketch has nothing left to constrain, so it counts as fully defined.
    HRESULT GetConstraintStatus(LONG* status) override {
        if (status == nullptr) return E_POINTER;
        *status = hostapi::kSketchFullyDefined;
        return S_OK;
    }
    HRESULT GetLineCount(SHORT, LONG* count) override { return Zero(count); }
    HRESULT GetLines(SHORT, VARIANT* lines) override { return StoreDoubleArray({}, lines); }
    HRESULT AutoDimension(LONG, LONG, LONG, LONG, LONG, LONG* added) override { return Zero(added); }
    HRESULT GetDimensionCount(LONG* count) override { return Zero(count); }
    // The dimension count is zero, so no index can be valid.
    HRESULT GetDimensionValue(LONG, double*) override { return E_INVALIDARG; }

private:
    // Shared by the calls whose answer is a count or a number of changes: the pointer check and
    // the zero are the whole result.
    static HRESULT Zero(LONG* value) {
        if (value == nullptr) return E_POINTER;
        *value = 0;
        return S_OK;
    }

    SketchState m_sketch;
};

// Adds the reference that the caller will own. A null feature gives S_FALSE and leaves the out
// pointer untouched, so callers must clear it beforehand, as the methods below do.
HRESULT HandFeature(HostFeature* feature, IFeature** out) {
    if (feature == nullptr) return S_FALSE;
    feature->AddRef();
    *out = feature;
    return S_OK;
}

}  // namespace

// The view is built from m_state, the base's member, and not from the parameter: state has already
// been moved into the base by then and would be empty.
HostDocument::HostDocument(std::shared_ptr<HostState> state, std::shared_ptr<PartModel> part)
    : HostEventObject(std::move(state), korvath::com::uuidof<DPartDocEvents>()),
      m_part(std::move(part)),
      m_view(new HostModelView(m_state)) {}

// Null, or an object of another class, gives null. No reference is added, so the result lives only
// as long as the caller's own hold on the object.
HostDocument* HostDocument::From(IUnknown* object) {
    return object == nullptr ? nullptr : dynamic_cast<HostDocument*>(object);
}

// Closing a second time does nothing, so the sinks are not told again once the part is closed.
void HostDocument::Close() {
    if (m_part->closed) return;
    // The sinks may release this document while they hear the event.
    CComPtr<HostDocument> self(this);
    // The event goes out before the part is closed, so a sink that hears it can still read the
    // selection and the rest of the document. Swapping the two steps would leave sinks with a
    // document that answers E_FAIL.
    FireEvent(hostapi::kPartEventAboutToClose, {});
    m_part->Close();
}

// The assembly and body builder interfaces are answered by their own functions, which receive this
// document; what remains goes to the base.
HRESULT HostDocument::QueryInterface(REFIID iid, void** object) {
    if (iid == korvath::com::uuidof<IAssemblyDoc>()) return QueryAssembly(*this, object);
    if (iid == korvath::com::uuidof<IBodyBuilder>()) return QueryBodyBuilder(*this, object);
    // The class implements IPartDoc whatever the document's type, so the base would hand it out
    // for other types too. It is refused here, with the out pointer cleared as COM requires, and
    // clients can use the query to test for a part.
    if (iid == korvath::com::uuidof<IPartDoc>() && m_part->type != hostapi::kDocumentPart) {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    return HostEventObject::QueryInterface(iid, object);
}

HRESULT HostDocument::GetTitle(BSTR* title) {
    if (title == nullptr) return E_POINTER;
    *title = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetTitle");
    if (FAILED(Live())) return E_FAIL;
    return StoreString(m_part->title, title);
}

HRESULT HostDocument::SetTitle(BSTR title, VARIANT_BOOL* renamed) {
    if (renamed != nullptr) *renamed = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::SetTitle");
    if (FAILED(Live())) return E_FAIL;
    const std::wstring wanted = ToWString(title);
    // An empty title is refused before anything is changed, so the old title stays.
    if (wanted.empty()) return E_INVALIDARG;
    m_part->title = wanted;
    if (renamed != nullptr) *renamed = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostDocument::GetPathName(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetPathName");
    if (FAILED(Live())) return E_FAIL;
    return StoreString(m_part->path, path);
}

HRESULT HostDocument::GetType(LONG* type) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetType");
    if (type == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    *type = m_part->type;
    return S_OK;
}

HRESULT HostDocument::IsViewOnly(SHORT* viewOnly) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::IsViewOnly");
    if (viewOnly == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    *viewOnly = m_part->viewOnly ? 1 : 0;
    return S_OK;
}

HRESULT HostDocument::GetFirstFeature(IFeature** feature) {
    if (feature == nullptr) return E_POINTER;
    *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetFirstFeature");
    if (FAILED(Live())) return E_FAIL;
    // A document without features gives S_FALSE and null through HandFeature, not an error.
    return HandFeature(m_part->features.empty() ? nullptr : m_part->features.front().p, feature);
}

HRESULT HostDocument::GetFeatureCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetFeatureCount");
    if (count == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    *count = static_cast<LONG>(m_part->features.size());
    return S_OK;
}

HRESULT HostDocument::GetFeatureByPosition(LONG position, IFeature** feature) {
    if (feature == nullptr) return E_POINTER;
    *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetFeatureByPosition");
    if (FAILED(Live())) return E_FAIL;
    // Positions count from 0 here, unlike the selection manager's indices, which count from 1.
    // With five features, 0 to 4 are valid; 5 or -1 gives S_FALSE with a null feature, so a client
    // can walk up until it gets S_FALSE.
    if (position < 0 || position >= static_cast<LONG>(m_part->features.size())) return S_FALSE;
    return HandFeature(m_part->features[static_cast<std::size_t>(position)], feature);
}

HRESULT HostDocument::GetFeatureByName(BSTR name, IFeature** feature) {
    if (feature == nullptr) return E_POINTER;
    *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetFeatureByName");
    if (FAILED(Live())) return E_FAIL;
    const std::wstring wanted = ToWString(name);
    // Features are searched before attributes, so when both carry the same name the feature is
    // returned.
    if (HostFeature* found = m_part->FindFeature(wanted)) return HandFeature(found, feature);
    // An attribute is a feature of its own name.
    for (const auto& attribute : m_part->attributes)
        if (attribute->Name() == wanted) return HandFeature(attribute->AsFeature(), feature);
    return S_FALSE;
}

// There are three cases, in order: a sketch open for editing is returned as the live object
// itself; a bare sketch frame is wrapped in a new Sketch holding a copy; with neither, the answer
// is S_FALSE and null.
HRESULT HostDocument::GetActiveSketch(ISketch** sketch) {
    if (sketch == nullptr) return E_POINTER;
    *sketch = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetActiveSketch");
    if (FAILED(Live())) return E_FAIL;
    if (m_part->openSketch != nullptr) {
        *sketch = static_cast<ISketch*>(m_part->openSketch);
        (*sketch)->AddRef();
        return S_OK;
    }
    if (!m_part->activeSketch) return S_FALSE;
    *sketch = new Sketch(m_state, *m_part->activeSketch);
    (*sketch)->AddRef();
    return S_OK;
}

// Each call makes a new manager, so two results are different objects even though they show the
// same selection. Clients must not compare the pointers.
HRESULT HostDocument::GetSelectionManager(ISelectionMgr** selection) {
    if (selection == nullptr) return E_POINTER;
    *selection = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetSelectionManager");
    if (FAILED(Live())) return E_FAIL;
    *selection = new SelectionManager(m_state, m_part);
    (*selection)->AddRef();
    return S_OK;
}

HRESULT HostDocument::ClearSelection(LONG) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ClearSelection");
    if (FAILED(Live())) return E_FAIL;
    m_part->selection.clear();
    return S_OK;
}

// Finds the object to select, by name when one is given and otherwise by type and point. The type
// must already be in upper case. A null result means nothing matched; selectionType is set only on
// success, and where stays the given point except for a face.
CComPtr<IDispatch> HostDocument::Find(const std::wstring& name, const std::wstring& type, const kernel::Point& point,
                                      LONG& selectionType, kernel::Point& where) {
    where = point;
    // A name settles the search alone and the point is ignored. A type given with it must also
    // match the feature's own, so a right name with a wrong type finds nothing; an empty type
    // accepts any feature of that name.
    if (!name.empty()) {
        HostFeature* feature = m_part->FindFeature(name);
        if (feature == nullptr || (!type.empty() && type != Upper(feature->Definition().SelectionTypeName())))
            return nullptr;
        selectionType = feature->Definition().SelectionType();
        return CComPtr<IDispatch>(static_cast<IFeature*>(feature));
    }
    // Sketch items are looked up before the test for solid geometry, since a part can hold
    // sketches while it has no shape yet.
    if (type == L"EXTSKETCHPOINT" || type == L"EXTSKETCHSEGMENT") return FindSketchItem(type == L"EXTSKETCHPOINT", point, selectionType);
    const auto& context = m_part->Context();
    const kernel::Shape& root = context->Root();
    if (root.isNull()) return nullptr;
    if (type == L"SOLIDBODY") {
        // The solid the point lies in or on.
        const std::vector<kernel::Shape>& solids = context->Solids();
        // Solids are tried in order and the first that contains or touches the point wins: on a
        // face shared by solids 0 and 2, solid 0 is picked. A solid that cannot be classified is
        // passed over like one the point lies outside.
        for (std::size_t i = 0; i < solids.size(); ++i) {
            auto state = kernel::classifyPointInSolid(solids[i], point, kPickTolerance);
            if (!state || *state == kernel::PointState::Outside) continue;
            CComPtr<IBody2> body = MakeBody(context, static_cast<int>(i));
            if (!body) return nullptr;
            selectionType = hostapi::kSelectSolidBody;
            return CComPtr<IDispatch>(static_cast<IDispatch*>(body.p));
        }
        return nullptr;
    }
    // A face is picked as the view shows it, so the same point can give different faces from
    // different view directions, and the point need not lie on the face.
    if (type == L"FACE") {
        // The line of sight through the point, from in front of everything the view shows.
        const kernel::Vector direction = m_view->ViewDirection();
        auto box = kernel::boundingBox(root);
        if (!box || box->empty) return nullptr;
        // The ray must start outside the shape, wherever the point is. The distance to the box's
        // centre plus the whole diagonal is more than enough, and the extra 1.0 keeps the start
        // clear of a very small part. With a diagonal of 0.2 and a point 0.05 from the centre, the
        // ray starts 1.25 before the point.
        const double reach = box->diagonal() + kernel::distance(point, box->centre()) + 1.0;
        auto hits = kernel::castRay(root, point - direction * reach, direction);
        if (!hits || hits->empty()) return nullptr;
        // The first hit decides, and its position replaces the given point in where, so the stored
        // selection point lies on the face.
        CComPtr<IFace2> face = MakeFace(context, hits->front().face);
        if (!face) return nullptr;
        selectionType = hostapi::kSelectFace;
        where = hits->front().point;
        return CComPtr<IDispatch>(static_cast<IDispatch*>(face.p));
    }
    const kernel::Topology topology(root);
    // Starting from infinity, the loops find the nearest edge or vertex however far away it is;
    // the tolerance is applied once, afterwards.
    double best = std::numeric_limits<double>::infinity();
    kernel::Shape nearest;
    if (type == L"EDGE") {
        for (const kernel::Shape& edge : topology.edges()) {
            auto near = kernel::closestPointOnEdge(edge, point);
            // The strict comparison keeps the earlier edge when two are equally near, as at a
            // shared corner, so the result then depends on the topology's order. An edge whose
            // distance cannot be computed is skipped.
            if (near && near->distance < best) {
                best = near->distance;
                nearest = edge;
            }
        }
    } else if (type == L"VERTEX") {
        for (const kernel::Shape& vertex : topology.vertices()) {
            auto at = kernel::vertexPoint(vertex);
            if (at && kernel::distance(*at, point) < best) {
                best = kernel::distance(*at, point);
                nearest = vertex;
            }
        }
    } else {
        return nullptr;
    }
    // A pick must lie within 0.0001 m, or 0.1 mm. With edges 0.03 mm and 0.08 mm away the first is
    // chosen; if the nearest is 0.2 mm away nothing is. A distance of exactly the tolerance still
    // counts.
    if (nearest.isNull() || best > kPickTolerance) return nullptr;
    if (type == L"EDGE") {
        selectionType = hostapi::kSelectEdge;
        return CComPtr<IDispatch>(static_cast<IDispatch*>(MakeEdge(context, nearest).p));
    }
    selectionType = hostapi::kSelectVertex;
    return CComPtr<IDispatch>(static_cast<IDispatch*>(MakeVertex(context, nearest).p));
}

// Searches the sketches of all the part's features for the point or segment nearest to the given
// point, within the pick tolerance. It keeps the owning feature and the item's id, from which the
// returned object is made.
CComPtr<IDispatch> HostDocument::FindSketchItem(bool wantPoint, const kernel::Point& point, LONG& selectionType) const {
    auto segmentDistance = [](const kernel::Point& p, const kernel::Point& a, const kernel::Point& b) {
        const kernel::Vector ab = b - a;
        // The value is the squared length, which is what the projection has to be divided by. For
        // a = (0,0,0), b = (2,0,0) and p = (3,1,0) it is 4, the dot product is 6, and t = 1.5 is
        // clamped to 1, so the distance is measured to b. A segment of no length takes t = 0 and
        // measures to a, avoiding a division by zero.
        const double length = kernel::dot(ab, ab);
        const double t = length > 0.0 ? std::clamp(kernel::dot(p - a, ab) / length, 0.0, 1.0) : 0.0;
        return kernel::distance(p, a + ab * t);
    };
    // Starting at the tolerance, and not at infinity as Find does, rejects items too far away
    // inside the loops, so no check is needed at the end.
    double best = kPickTolerance;
    HostFeature* bestSketch = nullptr;
    int bestId = -1;
    for (HostFeature* feature : m_part->AllFeatures()) {
        const SketchDefinition* sketch = feature->Sketch();
        SHORT rolledBack = 0;
        // Items of a rolled-back sketch cannot be picked. A feature that cannot tell whether it is
        // rolled back is left out too.
        if (sketch == nullptr || FAILED(feature->IsRolledBack(&rolledBack)) || rolledBack != 0) continue;
        if (wantPoint) {
            for (const SketchPointData& candidate : sketch->Points()) {
                const double d = kernel::distance(candidate.position, point);
                // Equality is accepted so that an item exactly at the tolerance counts. It also
                // means that of two equally near items the later one wins, the opposite of the
                // edge and vertex search in Find.
                if (d <= best) {
                    best = d;
                    bestSketch = feature;
                    bestId = candidate.id;
                }
            }
            continue;
        }
        for (const SketchSegmentData& segment : sketch->Segments()) {
            double d = std::numeric_limits<double>::infinity();
            if (const auto* line = std::get_if<kernel::LineSegment>(&segment.curve)) {
                // A straight line is measured exactly. Any other curve is replaced by chords
                // between 1025 samples: for a full circle of radius 0.1 m, evenly sampled, the
                // chords stray less than a micrometre from the curve, far below the tolerance. A
                // curve that cannot be sampled keeps an infinite distance and is never chosen.
                d = segmentDistance(point, line->start, line->end);
            } else if (auto samples = kernel::sampleSketchCurve(segment.curve, 1025)) {
                for (std::size_t i = 0; i + 1 < samples->size(); ++i)
                    d = std::min(d, segmentDistance(point, (*samples)[i], (*samples)[i + 1]));
            }
            if (d <= best) {
                best = d;
                bestSketch = feature;
                bestId = segment.id;
            }
        }
    }
    if (bestSketch == nullptr) return nullptr;
    if (wantPoint) {
        selectionType = hostapi::kSelectSketchPoint;
        return CComPtr<IDispatch>(static_cast<IDispatch*>(MakeSketchPoint(bestSketch, bestId).p));
    }
    selectionType = hostapi::kSelectSketchSegment;
    return CComPtr<IDispatch>(static_cast<IDispatch*>(MakeSketchSegment(bestSketch, bestId).p));
}

// Selects by point alone, since the name passed to Find is empty. The type is used as given and
// must be in upper case. The result is false both when nothing is found and when the part does not
// accept the selection.
bool HostDocument::PickAt(const std::wstring& type, const kernel::Point& point, bool append, LONG mark) {
    LONG selectionType = 0;
    kernel::Point where;
    CComPtr<IDispatch> picked = Find({}, type, point, selectionType, where);
    return picked && m_part->Select(picked, selectionType, mark, where, append);
}

// Finding nothing is not an error: the call returns S_OK and the answer is in selected, which
// starts as false and may be null if the caller does not want it.
HRESULT HostDocument::SelectByID(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, LONG mark,
                                 VARIANT_BOOL* selected) {
    if (selected != nullptr) *selected = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::SelectByID");
    if (FAILED(Live())) return E_FAIL;
    const std::wstring wantedName = ToWString(name);
    const std::wstring wantedType = Upper(ToWString(type));
    const kernel::Point point{x, y, z};
    return GuardedCall([&]() -> HRESULT {
        LONG selectionType = 0;
        kernel::Point where;
        // A component is found by name alone, so the point plays no part in it and the stored
        // selection point keeps its default value. FindComponent reports no selection type, hence
        // the separate assignment below.
        CComPtr<IDispatch> found = wantedType == L"COMPONENT" ? FindComponent(*m_part, wantedName)
                                                              : Find(wantedName, wantedType, point, selectionType, where);
        if (wantedType == L"COMPONENT") selectionType = hostapi::kSelectComponent;
        const bool done = found && m_part->Select(found, selectionType, mark, where, append != VARIANT_FALSE);
        if (selected != nullptr) *selected = done ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// Selects as many of the given objects as it can. Unsuitable items are passed over without an
// error, so a caller must compare count with the number passed in to learn whether all were taken.
HRESULT HostDocument::MultiSelect(VARIANT objects, VARIANT_BOOL append, LONG* count) {
    if (count != nullptr) *count = 0;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::MultiSelect");
    if (count == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    std::vector<CComPtr<IUnknown>> items;
    // The array is read before the old selection is cleared, so an unreadable argument leaves the
    // selection as it was.
    if (!ReadDispatchArray(objects, items)) return E_INVALIDARG;
    if (append == VARIANT_FALSE) m_part->selection.clear();
    for (const auto& item : items) {
        CComQIPtr<IDispatch> dispatch(item.p);
        if (!dispatch) continue;
        LONG selectionType = 0;
        if (EntityBase* entity = EntityOf(item)) {
            // Only an entity that belongs to the part's present context and still resolves may be
            // selected. One from another part or another context would put a foreign shape into
            // this selection.
            if (entity->Context() != m_part->Context() || FAILED(entity->Resolve())) continue;
            CComQIPtr<IEntity> asEntity(item.p);
            if (!asEntity || FAILED(asEntity->GetSelectionType(&selectionType))) continue;
        } else if (auto* feature = dynamic_cast<HostFeature*>(item.p)) {
            // A negative position means that the feature is not among this part's own, for example
            // one from another document.
            if (m_part->PositionOf(feature) < 0) continue;
            selectionType = feature->Definition().SelectionType();
        } else {
            continue;
        }
        // Append is always true here, because the selection was already cleared above if the
        // caller asked for that; passing false would keep only the last item. Only accepted items
        // are counted.
        if (m_part->Select(dispatch, selectionType, 0, {}, true)) ++*count;
    }
    return S_OK;
}

HRESULT HostDocument::DeleteSelection(LONG options, VARIANT_BOOL* deleted) {
    if (deleted != nullptr) *deleted = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::DeleteSelection");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Only selected features are deleted; selected faces, edges and other objects are ignored.
        // They are gathered first so that the selection is not being walked while features are
        // removed.
        std::vector<HostFeature*> doomed;
        for (const SelectedObject& selected : m_part->selection)
            if (auto* feature = dynamic_cast<HostFeature*>(selected.object.p)) doomed.push_back(feature);
        const int removed = m_part->DeleteFeatures(doomed, options);
        // One removed feature is enough for a true answer, so true does not mean that everything
        // selected has gone.
        if (deleted != nullptr) *deleted = removed > 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// A failed rebuild still returns S_OK; only succeeded tells whether it worked. The option argument
// has no effect.
HRESULT HostDocument::ForceRebuild(LONG, VARIANT_BOOL* succeeded) {
    if (succeeded != nullptr) *succeeded = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ForceRebuild");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Rebuilt whole by the call just before, with every feature made: the replay would make
        // the same solids from the same definitions again. A failed feature is tried again.
        if (m_part->RebuiltWholeBeforeThisCall()) {
            if (succeeded != nullptr) *succeeded = VARIANT_TRUE;
            return S_OK;
        }
        const bool ok = static_cast<bool>(m_part->Rebuild());
        if (succeeded != nullptr) *succeeded = ok ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT HostDocument::ClearUndoList() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::ClearUndoList");
    if (FAILED(Live())) return E_FAIL;
    // The only effect is to count the call; no undo steps are held here.
    ++m_part->undoListClears;
    return S_OK;
}

HRESULT HostDocument::EditRebuild(VARIANT_BOOL* succeeded) {
    if (succeeded != nullptr) *succeeded = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::EditRebuild");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Only what changed is rebuilt: nothing, when nothing did since the part was built.
        if (m_part->BuiltBeforeThisCall()) {
            // With nothing to rebuild, the answer comes from the error codes the features kept
            // from the last build. A feature that failed then makes the answer false again without
            // a new attempt, whereas ForceRebuild would try it once more.
            bool ok = true;
            for (const auto& feature : m_part->features) ok = ok && feature->errorCode == hostapi::kFeatureOk;
            if (succeeded != nullptr) *succeeded = ok ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        const bool ok = static_cast<bool>(m_part->Rebuild());
        if (succeeded != nullptr) *succeeded = ok ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// Works like DeleteSelection but with the default delete options, and reports through the return
// value: S_FALSE when no feature was removed, including when the selection holds none.
HRESULT HostDocument::EditDelete() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::EditDelete");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        std::vector<HostFeature*> doomed;
        for (const SelectedObject& selected : m_part->selection)
            if (auto* feature = dynamic_cast<HostFeature*>(selected.object.p)) doomed.push_back(feature);
        return m_part->DeleteFeatures(doomed) > 0 ? S_OK : S_FALSE;
    });
}

HRESULT HostDocument::RemoveSectionView(VARIANT_BOOL* removed) {
    if (removed != nullptr) *removed = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::RemoveSectionView");
    if (FAILED(Live())) return E_FAIL;
    // A locked section view stays on. The call still returns S_OK, and removed is left false to
    // show that nothing happened.
    if (m_view->sectionViewLocked) return S_OK;
    m_view->sectionView = false;
    if (removed != nullptr) *removed = VARIANT_TRUE;
    return S_OK;
}

// Holds nest: each call pushes its mode, and each needs its own ReleaseDocument.
HRESULT HostDocument::HoldDocument(LONG mode) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::HoldDocument");
    if (FAILED(Live())) return E_FAIL;
    m_part->holds.push_back(mode);
    return S_OK;
}

HRESULT HostDocument::ReleaseDocument() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::ReleaseDocument");
    if (FAILED(Live())) return E_FAIL;
    // The latest hold goes first: after holds with modes 1 and 2, a release drops 2 and leaves 1.
    // A release with no hold outstanding gives S_FALSE and changes nothing.
    if (m_part->holds.empty()) return S_FALSE;
    m_part->holds.pop_back();
    return S_OK;
}

// Records, for each original face, which feature of this part made the matching face. The arrays
// run in parallel, and the part document passed as the fourth argument is not used.
HRESULT HostDocument::SetFaceMap(LONG count, VARIANT originalFaces, VARIANT faces, IPartDoc*, VARIANT_BOOL* applied) {
    if (applied != nullptr) *applied = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::SetFaceMap");
    if (FAILED(Live())) return E_FAIL;
    const auto lengthOf = [](const VARIANT& array) -> LONG {
        // Only a plain array of dispatch pointers is accepted. Any other variant, including an
        // array of variants, measures -1, which can never equal a positive count.
        if (array.vt != (VT_ARRAY | VT_DISPATCH) || array.parray == nullptr) return -1;
        LONG lower = 0;
        LONG upper = -1;
        SafeArrayGetLBound(array.parray, 1, &lower);
        SafeArrayGetUBound(array.parray, 1, &upper);
        // Bounds are inclusive and need not start at 0: both 0 to 4 and 1 to 5 give 5 elements.
        return upper - lower + 1;
    };
    // Both arrays must have exactly count elements. Otherwise the map already stored is kept, and
    // the caller learns of it only from applied being false.
    if (count <= 0 || lengthOf(originalFaces) != count || lengthOf(faces) != count) return S_OK;
    m_part->faceMapPairs = static_cast<int>(count);
    // Each pair: the original face, and the feature that made the matching face of this part.
    const auto shapeAt = [](const VARIANT& array, LONG i) -> kernel::Shape {
        // The index i counts from 0, so it is shifted by the array's own lower bound: for an array
        // that starts at 1, i = 0 reads element 1.
        LONG lower = 0;
        SafeArrayGetLBound(array.parray, 1, &lower);
        LONG index = lower + i;
        CComPtr<IDispatch> element;
        if (FAILED(SafeArrayGetElement(array.parray, &index, &element)) || !element) return {};
        EntityBase* entity = EntityOf(element);
        // Anything that is not a face, or a face that no longer resolves, becomes a null shape and
        // not an error, so one bad element does not stop the rest.
        if (entity == nullptr || entity->GetKind() != EntityBase::kFace || FAILED(entity->Resolve())) return {};
        return entity->Shape();
    };
    m_part->faceMap.clear();
    // A pair is added for every index, even when its original is null or no owner is found. The
    // map therefore keeps count entries and entry i still belongs to element i of the caller's
    // arrays; an unknown owner shows as a pair without a feature name.
    for (LONG i = 0; i < count; ++i) {
        PartModel::FaceMapPair pair;
        pair.original = shapeAt(originalFaces, i);
        const kernel::Shape matching = shapeAt(faces, i);
        if (HostFeature* owner = matching.isNull() ? nullptr : m_part->OwnerOf(matching)) {
            pair.feature = owner->Name();
            pair.type = owner->Definition().TypeName();
        }
        m_part->faceMap.push_back(std::move(pair));
    }
    if (applied != nullptr) *applied = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostDocument::UpdateFinalBaseBody() {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::UpdateFinalBaseBody");
    // There is nothing to update, so the result only says whether the document is still open.
    return Live();
}

HRESULT HostDocument::GetMaterialPropertyValues(double* values) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::GetMaterialPropertyValues");
    if (values == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    // Copies every stored material value, so the caller must supply a buffer with room for all of
    // them.
    std::copy(m_part->material.begin(), m_part->material.end(), values);
    return S_OK;
}

HRESULT HostDocument::SetMaterialPropertyValues(const double* values) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::SetMaterialPropertyValues");
    if (values == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    // Exactly nine values are read, so the caller's array must hold at least that many.
    std::copy(values, values + 9, m_part->material.begin());
    return S_OK;
}

HRESULT HostDocument::GraphicsRedraw() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GraphicsRedraw");
    return Live();
}

HRESULT HostDocument::ViewZoomToFit() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ViewZoomToFit");
    return Live();
}

// The same view object is returned on every call. It is also the one the display calls below
// change and the one Find asks for the view direction when a face is picked.
HRESULT HostDocument::GetActiveView(IModelView** view) {
    if (view == nullptr) return E_POINTER;
    *view = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetActiveView");
    if (FAILED(Live())) return E_FAIL;
    *view = m_view.p;
    (*view)->AddRef();
    return S_OK;
}

HRESULT HostDocument::ViewWireframe() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ViewWireframe");
    if (FAILED(Live())) return E_FAIL;
    // The four display calls differ only in the mode number given to the view: 3 here, then 4, 5
    // and 2.
    m_view->ShowOnly(3);
    return S_OK;
}

HRESULT HostDocument::ViewHiddenLinesGreyed() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ViewHiddenLinesGreyed");
    if (FAILED(Live())) return E_FAIL;
    m_view->ShowOnly(4);
    return S_OK;
}

HRESULT HostDocument::ViewHiddenLinesRemoved() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ViewHiddenLinesRemoved");
    if (FAILED(Live())) return E_FAIL;
    m_view->ShowOnly(5);
    return S_OK;
}

HRESULT HostDocument::ViewShaded() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ViewShaded");
    if (FAILED(Live())) return E_FAIL;
    m_view->ShowOnly(2);
    return S_OK;
}

HRESULT HostDocument::GetToggle(LONG preference, SHORT* value) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetToggle");
    if (value == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    // A preference that was never set reads as 0, the same as one switched off. Looking it up with
    // find avoids adding an entry for each preference that is merely asked about.
    const auto found = m_part->toggles.find(preference);
    *value = found == m_part->toggles.end() ? 0 : found->second;
    return S_OK;
}

HRESULT HostDocument::SetToggle(LONG preference, SHORT value, VARIANT_BOOL* succeeded) {
    if (succeeded != nullptr) *succeeded = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::SetToggle");
    if (FAILED(Live())) return E_FAIL;
    // Any value other than zero is stored as 1, so setting 5 or -1 reads back as 1 from GetToggle.
    m_part->toggles[preference] = value != 0 ? 1 : 0;
    if (succeeded != nullptr) *succeeded = VARIANT_TRUE;
    return S_OK;
}

// The file name decides the format: a part file path keeps the history, and any other name is
// written as STEP. When writing fails the call still returns S_OK with saved false, and the reason
// is kept in lastSaveFailure.
HRESULT HostDocument::SaveAs(BSTR path, VARIANT_BOOL* saved) {
    if (saved != nullptr) *saved = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::SaveAs");
    if (FAILED(Live())) return E_FAIL;
    const std::wstring target = ToWString(path);
    // Both results of an earlier save are cleared first, so a reason or text found afterwards
    // belongs to this call.
    m_part->lastSaveFailure.clear();
    m_part->lastSavedText.clear();
    if (target.empty()) {
        m_part->lastSaveFailure = "no file name to save to";
        return E_INVALIDARG;
    }
    // Tested before the check for solids, so a part with only planes or sketches can still be
    // saved as a part file.
    if (IsPartFilePath(target)) {
        // The host's own part file: the whole history, not only the solids.
        return GuardedCall([&]() -> HRESULT {
            const kernel::Status written =
                WritePartFile(*m_part, std::filesystem::path(winplatform::ToPosixPath(target)));
            if (!written) {
                m_part->lastSaveFailure = written.error().message;
                return S_OK;
            }
            if (saved != nullptr) *saved = VARIANT_TRUE;
            return S_OK;
        });
    }
    // A STEP file carries only the solids, so with none there is nothing to write and no file is
    // made.
    if (m_part->Context()->Solids().empty()) {
        m_part->lastSaveFailure = "the part has no solid to save";
        return S_OK;
    }
    return GuardedCall([&]() -> HRESULT {
        // A Windows path, opened where ToPosixPath puts it, byte for byte.
        const kernel::Status written =
            kernel::writeStep(m_part->Context()->Solids(), std::filesystem::path(winplatform::ToPosixPath(target)),
                              m_part->fileUnit, &m_part->lastSavedText);
        if (!written) {
            m_part->lastSaveFailure = written.error().message;
            return S_OK;
        }
        if (saved != nullptr) *saved = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT HostDocument::GetBody(IBody2** body) {
    if (body == nullptr) return E_POINTER;
    *body = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::GetBody");
    if (FAILED(Live())) return E_FAIL;
    // A single body is returned only when there is exactly one. With none or with several the
    // answer is S_FALSE and null, and GetBodies gives the full list.
    if (m_part->Context()->Solids().size() != 1) return S_FALSE;
    *body = MakeBody(m_part->Context(), 0).Detach();
    // Detach has passed the reference on to the caller, so a null here means that the body could
    // not be made.
    return *body != nullptr ? S_OK : E_FAIL;
}

HRESULT HostDocument::GetBodyCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::GetBodyCount");
    if (count == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    *count = static_cast<LONG>(m_part->Context()->Solids().size());
    return S_OK;
}

HRESULT HostDocument::GetBodies(VARIANT* bodies) {
    if (bodies == nullptr) return E_POINTER;
    // VariantInit overwrites without releasing what was there, so the caller must pass a variant
    // that owns nothing.
    VariantInit(bodies);
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::GetBodies");
    if (FAILED(Live())) return E_FAIL;
    std::vector<CComPtr<IDispatch>> out;
    // Bodies come in the order of the context's solids, so element i of the result is solid i. A
    // part without solids gives an empty list.
    for (std::size_t i = 0; i < m_part->Context()->Solids().size(); ++i)
        out.emplace_back(MakeBody(m_part->Context(), static_cast<int>(i)).p);
    return StoreDispatchArray(out, bodies);
}

HRESULT HostDocument::CreateFeatureFromBody(IBody2* body, IFeature** feature) {
    if (feature == nullptr) return E_POINTER;
    *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::CreateFeatureFromBody");
    if (FAILED(Live())) return E_FAIL;
    const kernel::Shape shape = ShapeOfBody(body);
    if (shape.isNull()) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // The feature gets its own copy of the shape, so it does not depend on what the client
        // later does with the body; the shape's attributes are carried over to the copy.
        auto copy = CopyShapeKeepingAttributes(shape);
        if (!copy) return E_FAIL;
        // The feature is added first and the part rebuilt after, so that its solids include the
        // new body. The rebuild's result is dropped and the feature is returned either way; a
        // caller who needs to know must look at the feature.
        HostFeature* made = m_part->AddFeature(std::make_unique<ImportedBodyDefinition>(*copy));
        (void)m_part->Rebuild();
        return HandFeature(made, feature);
    });
}

// The normal may have any length except zero. The plane is given as an origin, an x direction and
// a unit normal.
HRESULT HostDocument::CreateReferencePlane(double x, double y, double z, double normalX, double normalY,
                                           double normalZ, IFeature** plane) {
    if (plane == nullptr) return E_POINTER;
    *plane = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::CreateReferencePlane");
    if (FAILED(Live())) return E_FAIL;
    const kernel::Vector normal = kernel::Vector{normalX, normalY, normalZ}.normalized();
    // A zero vector has no direction and cannot define a plane, so it is refused before a feature
    // is made.
    if (normal.length() == 0.0) return E_INVALIDARG;
    // Any direction in the plane serves as its x direction: the one farthest from the normal's axis.
    const kernel::Vector seed = std::abs(normal.x) < 0.9 ? kernel::Vector{1, 0, 0} : kernel::Vector{0, 1, 0};
    // Removing the part of the seed that lies along the normal leaves a direction in the plane.
    // For normal (0.6, 0, 0.8) the seed is (1, 0, 0), the remainder (0.64, 0, -0.48), and the unit
    // result (0.8, 0, -0.6). The switch of seed at 0.9 keeps the remainder from shrinking to
    // nothing: normal (1, 0, 0) takes seed (0, 1, 0), where (1, 0, 0) would leave zero.
    const kernel::Vector xDirection = (seed - normal * kernel::dot(seed, normal)).normalized();
    HostFeature* made = m_part->AddFeature(
        std::make_unique<ReferencePlaneDefinition>(kernel::Point{x, y, z}, xDirection, normal, false));
    // The part is not rebuilt here, unlike in CreateFeatureFromBody: a reference plane adds no
    // solid.
    return HandFeature(made, plane);
}

}  // namespace hoststandin::detail
