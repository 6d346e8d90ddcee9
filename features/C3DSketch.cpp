// C3DSketch and its entities: construction, drawing in model coordinates into a host 3-D
// sketch, the tangent relations between consecutive segments, and the fixed relations.
#include "features/C3DSketch.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "modeler/HostSketchHelpers.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ISketch.h"
#include "platform/host/IZanthec.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// Builds a sketch in model space from an ordered list of lines and splines and draws it into the
// host's active document. CreateInModeller opens a host 3-D sketch and walks the list; each entity
// keeps the host segment its Draw obtained, and the walk reads neighbouring segments back to make
// them tangent where the joint flags ask for it. List order therefore decides which entities are
// joined. The sketch owns its entities, while the owner feature and the flags are merely pointed
// at. The fixing and constraining methods work on the active sketch of the document taken at
// construction.
IMPLEMENT_DYNAMIC(C3DSketchEntity, KVObject)
IMPLEMENT_DYNAMIC(C3DSketchline, C3DSketchEntity)
IMPLEMENT_DYNAMIC(C3DSketchSpline, C3DSketchEntity)

namespace {

// Null when the application object, its host or an active document is missing, so callers test the
// result before drawing.
CComPtr<IModelDoc> HostActiveDocument() {
    CComPtr<IModelDoc> active;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetActiveDocument(&active);
    return active;
}

// The dispatch elements of a one-dimensional safe array, as T.
template <class T>
std::vector<CComPtr<T>> Elements(const VARIANT& array) {
    std::vector<CComPtr<T>> out;
    if ((array.vt & VT_ARRAY) == 0 || array.parray == nullptr) return out;
    LONG lower = 0;
    // An upper bound below the lower one keeps the loop from running if the bounds are not filled
    // in. The upper bound is inclusive: bounds 0 and 2 give three elements.
    LONG upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        IDispatch* element = nullptr;
        if (FAILED(SafeArrayGetElement(array.parray, &i, &element))) continue;
        CComPtr<IDispatch> held;
        // SafeArrayGetElement hands out an interface pointer that already carries a reference;
        // Attach takes that reference over, where an assignment would add a second one and leak
        // the element.
        held.Attach(element);
        // An element that does not support T goes in as a null pointer, which is why the callers
        // skip nulls.
        out.push_back(CComQIPtr<T>(held.p));
    }
    return out;
}

// Works on whatever is selected at that moment, so the caller selects the point or segment first.
// The host's answer is not passed on.
void FixSelection(IModelDoc* document) {
    VARIANT_BOOL added = VARIANT_FALSE;
    document->AddRelation(CComBSTR(hostapi::kRelationFixed), &added);
}

}  // namespace

// ---- C3DSketchEntity -----------------------------------------------------------------------

C3DSketchEntity::C3DSketchEntity(C3DSketch* sketch) : m_pSketch(sketch) {}

C3DSketchEntity::~C3DSketchEntity() = default;

int C3DSketchEntity::Draw() { return 0; }

C3DSketchEntity* C3DSketchEntity::Clone() const { return nullptr; }

CComPtr<IModelDoc> C3DSketchEntity::ActiveDocument() const { return HostActiveDocument(); }

int C3DSketchEntity::Draw3DSketchPoint(const FRPosition& position) {
    CComPtr<IModelDoc> document = ActiveDocument();
    if (!document) return 0;
    // Dropped before the call so that a refused point does not leave the previous one in place.
    m_pHostPoint.Release();
    if (document->CreateSketchPoint(position.x(), position.y(), position.z(), &m_pHostPoint) != S_OK) return 0;
    return m_pHostPoint ? 1 : 0;
}

// ---- C3DSketchline ---------------------------------------------------------------------------

C3DSketchline::C3DSketchline(const FRPosition& start, const FRPosition& end) : m_Start(start), m_End(end) {}

C3DSketchline::~C3DSketchline() = default;

int C3DSketchline::Draw() {
    // Released first so that, without a document or a new segment, the pointer stays null;
    // CreateInModeller then finds no joint here instead of using a segment from an earlier
    // drawing.
    m_pHostSegment.Release();
    if (CComPtr<IModelDoc> document = ActiveDocument())
        document->CreateSketchLine(m_Start.x(), m_Start.y(), m_Start.z(), m_End.x(), m_End.y(), m_End.z(),
                                   &m_pHostSegment);
    return 1;
}

// Carries the end points alone: the copy has no host segment, and no sketch until AddEntity sets
// one.
C3DSketchEntity* C3DSketchline::Clone() const { return new C3DSketchline(m_Start, m_End); }

// ---- C3DSketchSpline -------------------------------------------------------------------------

C3DSketchSpline::C3DSketchSpline(const int* header, const double* knots, const double* coefficients,
                                 const FRPosition* fitPoints) {
    // An unusable header leaves every array null and the point count 0; Draw then returns 0 for
    // this spline.
    if (header == nullptr || header[2] < 1 || header[1] < 1 || header[0] < 1) return;
    const int perPoint = header[0];
    const int order = header[1];
    const int count = header[2];
    m_pHeader = new int[4]{header[0], header[1], header[2], header[3]};
    // Arrays are sized from the header: 3 values per point, order 4 and 5 control points give 9
    // knots, 15 coefficients and 5 fit points. The trailing parentheses zero the numbers when no
    // source is passed.
    m_pKnots = new double[static_cast<std::size_t>(count + order)]();
    if (knots != nullptr) std::copy(knots, knots + count + order, m_pKnots);
    m_pCoefficients = new double[static_cast<std::size_t>(count * perPoint)]();
    if (coefficients != nullptr) std::copy(coefficients, coefficients + count * perPoint, m_pCoefficients);
    m_nPoints = count;
    m_pFitPoints = new FRPosition[static_cast<std::size_t>(count)];
    if (fitPoints != nullptr) std::copy(fitPoints, fitPoints + count, m_pFitPoints);
}

C3DSketchSpline::~C3DSketchSpline() {
    delete[] m_pHeader;
    delete[] m_pKnots;
    delete[] m_pCoefficients;
    delete[] m_pFitPoints;
}

int C3DSketchSpline::Draw() {
    m_pHostSegment.Release();
    if (m_pHeader == nullptr) return 0;
    CComPtr<IModelDoc> document = ActiveDocument();
    if (!document) return 0;
    const LONG header[4] = {m_pHeader[0], m_pHeader[1], m_pHeader[2], m_pHeader[3]};
    CComPtr<ISketchSegment> segment;
    if (document->CreateSketchSplineFromParameters(header, m_pKnots, m_pCoefficients, &segment) == S_OK && segment) {
        m_pHostSegment = segment;
        return 1;
    }
    // Emptied before it is reused as an output, so that nothing left by the refused first attempt
    // can pass for the result of the second.
    segment.Release();
    std::vector<double> points;
    // Fit points go to the host as one flat run of coordinates: two points become x0, y0, z0, x1,
    // y1, z1.
    points.reserve(static_cast<std::size_t>(m_nPoints) * 3);
    for (int i = 0; i < m_nPoints; ++i) {
        points.push_back(m_pFitPoints[i].x());
        points.push_back(m_pFitPoints[i].y());
        points.push_back(m_pFitPoints[i].z());
    }
    if (document->CreateSketchSpline(m_nPoints, points.data(), &segment) != S_OK || !segment) return 0;
    m_pHostSegment = segment;
    return 1;
}

// The constructor copies the arrays, so both splines own their data. A spline without a header
// clones into another one without a header.
C3DSketchEntity* C3DSketchSpline::Clone() const {
    return new C3DSketchSpline(m_pHeader, m_pKnots, m_pCoefficients, m_pFitPoints);
}

// ---- C3DSketch -------------------------------------------------------------------------------

C3DSketch::C3DSketch() {
    m_pDocument = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (m_pDocument != nullptr) m_pModelDoc = m_pDocument->GetModelDoc();
    SetType(KVFeatureSketch);
}

C3DSketch::~C3DSketch() { DeleteEntities(); }

void C3DSketch::DeleteEntities() {
    while (!m_Entities.IsEmpty()) delete static_cast<C3DSketchEntity*>(m_Entities.RemoveHead());
}

// A null entity is appended too, and makes CreateInModeller fail when it is reached.
bool C3DSketch::AddEntity(C3DSketchEntity* entity) {
    m_Entities.AddTail(entity);
    if (entity != nullptr) entity->SetSketch(this);
    return true;
}

void C3DSketch::SetOwnerFeature(KVFeature* owner, const std::vector<int>* jointFlags) {
    m_pOwnerFeature = owner;
    // Kept as a pointer, not copied: the vector must outlive its use by CreateInModeller. Null
    // means no tangent relations.
    m_pJointFlags = jointFlags;
}

void C3DSketch::CopyEntitiesFrom(const C3DSketch& other) {
    // The own entities go first, so other must be a different sketch. Owner feature and joint
    // flags stay as they were.
    DeleteEntities();
    for (POSITION at = other.m_Entities.GetHeadPosition(); at != nullptr;) {
        auto* entity = static_cast<C3DSketchEntity*>(other.m_Entities.GetNext(at));
        if (entity != nullptr) AddEntity(entity->Clone());
    }
}

int C3DSketch::CreateInModeller() {
    CComPtr<IModelDoc> document = HostActiveDocument();
    if (!document) return 0;
    // Shared failure exit once the 3-D sketch is open: it ends the editing and supplies the 0 to
    // return.
    auto leave = [&document] {
        document->Insert3DSketch();
        return 0;
    };
    document->Insert3DSketch2(0);
    POSITION at = m_Entities.GetHeadPosition();
    // A sketch without entities is opened, closed again and counts as a success.
    if (at == nullptr) {
        document->Insert3DSketch2(1);
        return 1;
    }
    auto* previous = static_cast<C3DSketchEntity*>(m_Entities.GetNext(at));
    if (previous == nullptr || previous->Draw() == 0) return leave();
    std::size_t joint = 0;
    while (at != nullptr) {
        auto* current = static_cast<C3DSketchEntity*>(m_Entities.GetNext(at));
        if (current == nullptr || current->Draw() == 0) return leave();
        // Borrowed pointers; the entities hold the references while the relation is added.
        ISketchSegment* a = previous->GetHostSegment();
        ISketchSegment* b = current->GetHostSegment();
        if (a != nullptr && b != nullptr) {
            // A joint the owner gave no flag for is drawn without a tangent relation.
            const bool tangent = m_pJointFlags != nullptr && joint < m_pJointFlags->size() && (*m_pJointFlags)[joint] == 1;
            if (tangent && !AddTangentRelation(a, b)) return leave();
            // Advances just for pairs where both segments exist, so flags are matched to drawn
            // joints and not to list positions. With three drawn segments and flags {1}, the first
            // joint is tangent and the second, past the end, is not.
            ++joint;
        }
        previous = current;
    }
    document->Insert3DSketch2(1);
    return 1;
}

int C3DSketch::AddFixedConstraints() {
    if (KVDocument::m_bAddConstraintsToSketch != 1 || !m_pModelDoc) return 1;
    CComPtr<ISketch> sketch;
    if (m_pModelDoc->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    CComVariant points;
    if (sketch->GetPoints(&points) != S_OK) return 1;
    for (const CComPtr<ISketchPoint>& point : Elements<ISketchPoint>(points)) {
        if (!point) continue;
        VARIANT_BOOL selected = VARIANT_FALSE;
        point->Select(VARIANT_TRUE, 0, &selected);
        FixSelection(m_pModelDoc);
    }
    // Points come first, then the segments of the same active sketch, whose result becomes this
    // method's result.
    return AddFixedSegmentConstraints();
}

int C3DSketch::AddFixedSegmentConstraints() {
    // Tested again here because this method is public and can be called without
    // AddFixedConstraints. A switched-off setting counts as success.
    if (KVDocument::m_bAddConstraintsToSketch != 1 || !m_pModelDoc) return 1;
    CComPtr<ISketch> sketch;
    if (m_pModelDoc->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    CComVariant segments;
    if (sketch->GetSegments(&segments) != S_OK) return 0;
    for (const CComPtr<ISketchSegment>& segment : Elements<ISketchSegment>(segments)) {
        if (!segment) continue;
        VARIANT_BOOL selected = VARIANT_FALSE;
        segment->Select(VARIANT_TRUE, 0, &selected);
        FixSelection(m_pModelDoc);
    }
    return 1;
}

int C3DSketch::FullyConstrain() {
    if (KVDocument::m_bAutoConstrainAll != 1 || !m_pModelDoc) return 1;
    CComPtr<ISketch> sketch;
    if (m_pModelDoc->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    LONG fixed = 0;
    // Neither the status nor the returned number is examined; 1 says that an active sketch was
    // found and the call was made.
    sketch->ConstrainAll(&fixed);
    return 1;
}
