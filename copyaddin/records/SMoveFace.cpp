// The move-face record.
#include "copyaddin/records/SMoveFace.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SAxis.h"
#include "copyaddin/frame/SPlane.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "geometry/FRConstants.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IMoveFaceFeatureData.h"
#include "platform/host/IRefAxis.h"
#include "platform/host/IRefPlane.h"
#include "platform/windows/MessageBox.h"

#include <cmath>

namespace {

/// One interior point per face of the array; false when a face is missing or is no face.
bool InteriorFacePoints(const VARIANT& faces, std::vector<FRPosition>& points) {
    // Fills points in the order of the array. On false the list may already hold the points of the
    // faces before the bad one, so a caller has to drop it, as ReadDefinition does; an empty array
    // also answers false.
    points.clear();
    for (const CComPtr<IDispatch>& object : traxel::DispatchArray<IDispatch>(faces)) {
        CComQIPtr<IFace> face(object.p);
        if (!face) return false;
        points.push_back(GetInteriorPointOnFace(face));
    }
    return !points.empty();
}

// Nine values come back: the plane's origin in 0 to 2 and its normal in 6 to 8, the places
// ReadReference and FindPlane read. The array is of use only when this answers true.
bool PlaneParameters(IDispatch* object, double values[9]) {
    CComQIPtr<IRefPlane> plane(object);
    return plane && plane->GetParameters(values) == S_OK;
}

bool AxisParameters(IDispatch* object, double values[6]) {
    CComQIPtr<IRefAxis> axis(object);
    return axis && axis->GetRefAxisParams(values) == S_OK;
}

/// The features of the target of that type name, in the host's order.
std::vector<CComPtr<IFeature>> TargetFeaturesOfType(const wchar_t* typeName) {
    std::vector<CComPtr<IFeature>> found;
    IModelDoc* model = SFeature::GetTargetModelDoc();
    if (model == nullptr) return found;
    CComPtr<IFeature> feature;
    model->GetFirstFeature(&feature);
    while (feature) {
        if (FeatureTypeName(feature) == typeName) found.push_back(feature);
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return found;
}

// The entity is found by name and type, so the coordinates stay 0. The answer rests on the flag
// the host writes, which starts as false: a call that fails without touching it counts as not
// selected.
bool SelectNamed(const CString& name, const wchar_t* type, int mark) {
    IModelDoc* model = SFeature::GetTargetModelDoc();
    if (model == nullptr) return false;
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->SelectByID(CComBSTR(static_cast<LPCTSTR>(name)), CComBSTR(type), 0.0, 0.0, 0.0, VARIANT_TRUE, mark,
                      &selected);
    return selected != VARIANT_FALSE;
}

}  // namespace

SMoveFace::SMoveFace(std::vector<FRPosition> facePoints, int moveType, double distance, double angle, int reverse,
                     int referenceKind, const FRPosition& firstReference, const FRPosition& secondReference,
                     const FRUnitVector& referenceNormal, const double* triad)
    : m_facePoints(std::move(facePoints)),
      m_nMoveType(moveType),
      m_dDistance(distance),
      m_dAngle(angle),
      m_nReverse(reverse != 0 ? 1 : 0),
      m_firstReference(firstReference),
      m_secondReference(secondReference),
      m_referenceNormal(referenceNormal),
      m_nReferenceKind(referenceKind) {
    // The triad is kept just for a translation or rotation without a reference; in the other cases
    // m_triad stays at its six zeros. Six values are copied for either move, so triad has to point
    // to at least six doubles, even for a translation that uses three.
    if (referenceKind == hostapi::kMoveFaceNoReference && triad != nullptr &&
        (moveType == hostapi::kMoveFaceTranslate || moveType == hostapi::kMoveFaceRotate))
        for (std::size_t i = 0; i < m_triad.size(); ++i) m_triad[i] = triad[i];
}

SFeature* SMoveFace::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IMoveFaceFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    const traxel::SelectionAccess<IMoveFaceFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    // The selections have to stay accessible while the faces and the reference entity are read, so
    // access is still alive during this call.
    return ReadDefinition(data);
}

SMoveFace* SMoveFace::ReadDefinition(IMoveFaceFeatureData* data) {
    LONG count = 0;
    if (data == nullptr || data->GetFacesCount(&count) != S_OK || count <= 0) return nullptr;
    CComVariant faces;
    std::vector<FRPosition> points;
    if (data->GetFaces(&faces) != S_OK || !InteriorFacePoints(faces, points) ||
        static_cast<LONG>(points.size()) != count)
        return nullptr;
    double angle = 0.0, distance = 0.0;
    LONG type = 0;
    SHORT reverse = 0;
    data->GetAngle(&angle);
    data->GetDistance(&distance);
    data->GetMoveType(&type);
    data->GetReverseDirection(&reverse);
    LONG kind = hostapi::kMoveFaceNoReference;
    CComPtr<IDispatch> entity;
    FRPosition first, second;
    FRUnitVector normal;
    double triad[6] = {};
    if (data->GetReferenceEntity(&kind, &entity) == S_OK && entity) {
        ReadReference(kind, entity, first, second, normal);
    } else {
        // The kind may have been written although no entity came with it, so it is set back: the
        // constructor keeps the triad, and CreateMoveFace passes it, only under this kind.
        kind = hostapi::kMoveFaceNoReference;
        // A translation asks for the first three places and leaves the last three at 0; a rotation
        // asks for all six. Another move type leaves the triad at zeros.
        if (type == hostapi::kMoveFaceTranslate) data->GetTriadValues(3, triad);
        if (type == hostapi::kMoveFaceRotate) data->GetTriadValues(6, triad);
    }
    return new SMoveFace(points, type, distance, angle, reverse, kind, first, second, normal, triad);
}

int SMoveFace::ReadReference(int kind, IDispatch* entity, FRPosition& first, FRPosition& second,
                             FRUnitVector& normal) {
    // Writes only what the kind needs: an edge or face sets first, a plane sets first and normal,
    // an axis sets first and second. The other outputs keep what the caller put in.
    switch (kind) {
        case hostapi::kSelectEdge: {
            CComQIPtr<IEdge> edge(entity);
            if (!edge) return 0;
            first = GetEdgeMidPoint(edge);
            return 1;
        }
        case hostapi::kSelectFace: {
            CComQIPtr<IFace> face(entity);
            if (!face) return 0;
            first = GetInteriorPointOnFace(face);
            return 1;
        }
        case hostapi::kSelectReferencePlane: {
            // The plane's own origin and normal: no sketch is opened on the source part.
            double values[9] = {};
            if (!PlaneParameters(entity, values)) return 0;
            first = FRPosition(values[0], values[1], values[2]);
            normal = FRUnitVector(values[6], values[7], values[8]);
            return 1;
        }
        case hostapi::kSelectReferenceAxis: {
            double values[6] = {};
            if (!AxisParameters(entity, values)) return 0;
            first = FRPosition(values[0], values[1], values[2]);
            second = FRPosition(values[3], values[4], values[5]);
            return 1;
        }
        default:
            // The message box holds up the capture until it is closed. ReadDefinition does not
            // look at the 0, so the record is still made with this kind, and SelectEntities
            // refuses it at its default case when the move is a translation or rotation.
            MessageBoxW(nullptr, L"Unsupported Selection type Reference Direction in Move Face", L"Traxel", MB_OK);
            return 0;
    }
}

int SMoveFace::FindPlane(const FRPosition& point, const FRUnitVector& normal, CString& name) const {
    for (const CComPtr<IFeature>& feature : TargetFeaturesOfType(hostapi::kTypeReferencePlane)) {
        CComPtr<IDispatch> object;
        feature->GetFeatureObject(&object);
        double values[9] = {};
        if (!PlaneParameters(object, values)) continue;
        // With unit normals the product below is the cosine of the angle between them, so the
        // limit of 1 - 1e-12 allows about 1.4e-6 radian. The origins may differ: stored point (0,
        // 0, 5) matches a plane with origin (10, 0, 5) and normal (0, 0, 1).
        const FRUnitVector theirs(values[6], values[7], values[8]);
        FRPosition onPlane = point;
        // The same plane: the same normal (not the opposite one) through the stored point.
        if (theirs % normal < 1.0 - 1e-12 || !onPlane.is_on_plane(FRPosition(values[0], values[1], values[2]), theirs))
            continue;
        // A matching plane that is rolled back ends the search with 0 instead of letting it go on,
        // and SelectEntities then makes a new plane.
        SHORT rolledBack = 0;
        feature->IsRolledBack(&rolledBack);
        if (rolledBack != 0) return 0;
        name = CString(FeatureName(feature).c_str());
        return 1;
    }
    return 0;
}

int SMoveFace::FindAxes(const FRPosition& first, const FRPosition& second, std::vector<CString>& names) const {
    int found = 0;
    for (const CComPtr<IFeature>& feature : TargetFeaturesOfType(hostapi::kTypeReferenceAxis)) {
        CComPtr<IDispatch> object;
        feature->GetFeatureObject(&object);
        double values[6] = {};
        if (!AxisParameters(object, values)) continue;
        // Both points are compared coordinate by coordinate, so the order counts: stored points
        // (0, 0, 0) and (0, 0, 1) do not match an axis that runs from (0, 0, 1) to (0, 0, 0), nor
        // one on the same line with other end points.
        const double wanted[6] = {first.x(), first.y(), first.z(), second.x(), second.y(), second.z()};
        bool same = true;
        for (int i = 0; i < 6; ++i) same = same && std::abs(values[i] - wanted[i]) < FR_RESABS;
        if (!same) continue;
        names.push_back(CString(FeatureName(feature).c_str()));
        found = 1;
    }
    return found;
}

int SMoveFace::CreateAxis(const FRPosition& first, const FRPosition& second, CString& name) const {
    SAxis axis(first, second);
    if (axis.Create() == 0) return 0;
    // SAxis may have matched an axis that was there already; then that axis's name is the one to
    // select by, not the record's own.
    name = axis.IsFound() == 1 ? axis.GetExistingAxisName() : axis.GetName();
    return name.IsEmpty() ? 0 : 1;
}

int SMoveFace::CreatePlane(const FRPosition& point, const FRUnitVector& normal, CString& name) const {
    SPlane plane(point, normal, 3, 1);
    if (plane.Create() == 0) return 0;
    name = plane.GetName();
    return name.IsEmpty() ? 0 : 1;
}

int SMoveFace::SelectEntities() {
    IModelDoc* model = GetTargetModelDoc();
    IModelDoc2* document = GetTargetDocument();
    if (model == nullptr || document == nullptr) return 0;
    // Other move types take no reference, so one that was captured with them is left out of the
    // selection.
    const bool referenced =
        (m_nMoveType == hostapi::kMoveFaceTranslate || m_nMoveType == hostapi::kMoveFaceRotate) &&
        m_nReferenceKind != hostapi::kMoveFaceNoReference;
    std::vector<CString> names;
    if (referenced && m_nReferenceKind == hostapi::kSelectReferencePlane) {
        // A target without the plane gets one through the stored point with the stored normal;
        // a creation that fails later takes it out again with the rest of the record's work.
        CString name;
        if (FindPlane(m_firstReference, m_referenceNormal, name) == 0 &&
            CreatePlane(m_firstReference, m_referenceNormal, name) == 0)
            return 0;
        names.push_back(name);
    } else if (referenced && m_nReferenceKind == hostapi::kSelectReferenceAxis) {
        if (FindAxes(m_firstReference, m_secondReference, names) == 0) {
            CString name;
            if (CreateAxis(m_firstReference, m_secondReference, name) == 0) return 0;
            names.push_back(name);
        }
    }
    // Planes and axes are looked up or made before this point and remembered by name, so that the
    // selection built from here on holds just the faces and the reference.
    document->ClearSelection(hostapi::kClearWholeSelection);
    // A move of fewer faces than were captured would make another part.
    for (const FRPosition& point : m_facePoints)
        if (traxel::SelectFaceAt(point, 0, 1) == 0) return 0;
    if (referenced) {
        // The mark tells the host what the entity is for: the faces carry 1, the reference 2 for a
        // translation and 4 for a rotation.
        const int mark = m_nMoveType == hostapi::kMoveFaceTranslate ? 2 : 4;
        const SSelMgr selection = traxel::RecordSelMgr();
        int loose = 0;
        switch (m_nReferenceKind) {
            case hostapi::kSelectEdge:
                if (selection.SelectEdgeAtPointWithMark(model, m_firstReference, 0, mark, loose) == 0) return 0;
                break;
            case hostapi::kSelectFace:
                if (traxel::SelectFaceAt(m_firstReference, 0, mark) == 0) return 0;
                break;
            case hostapi::kSelectReferencePlane:
                for (const CString& name : names)
                    if (!SelectNamed(name, hostapi::kSelectNamePlane, mark)) return 0;
                break;
            case hostapi::kSelectReferenceAxis:
                for (const CString& name : names)
                    if (!SelectNamed(name, hostapi::kSelectNameAxis, mark)) return 0;
                break;
            default:
                // A reference of a kind the record could not read gives no direction to move by.
                return 0;
        }
    }
    return traxel::TargetHasSelection();
}

int SMoveFace::CreateMoveFace() {
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return 0;
    const bool triad = m_nReferenceKind == hostapi::kMoveFaceNoReference;
    // At most one of the two pointers is set: a translation without a reference passes three, a
    // rotation without one passes six, and a move with a reference passes null for both.
    const double* three = triad && m_nMoveType == hostapi::kMoveFaceTranslate ? m_triad.data() : nullptr;
    const double* six = triad && m_nMoveType == hostapi::kMoveFaceRotate ? m_triad.data() : nullptr;
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    // m_nReverse is 0 or 1 and goes over as 0 or -1, the value of a true VARIANT_BOOL.
    const HRESULT status = manager->InsertMoveFace(m_nMoveType, m_nReverse != 0 ? -1 : 0, m_dAngle, m_dDistance, three,
                                                   six, &made);
    return traxel::FeatureOutcome(status, made, before, 0);
}

int SMoveFace::Create() {
    if (m_nCreated == 1) return 1;
    // SelectEntities may add a plane or an axis before a later selection fails, so the checkpoint
    // has to come first.
    const traxel::TargetCheckpoint checkpoint;
    if (SelectEntities() == 0) {
        checkpoint.Restore();
        return 0;
    }
    const int outcome = CreateMoveFace();
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
