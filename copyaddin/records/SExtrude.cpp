// Boss and cut extrude records: capture of an extrusion's definition, preparation of the target
// and the host's extrusion calls.
#include "copyaddin/records/SExtrude.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SPlane.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "geometry/FRConstants.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IExtrudeFeatureData.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/IVertex.h"

#include <cmath>

namespace {

// Captures boss and cut extrusions and makes them again in the target. SExtrude::Capture fills an
// ExtrudeInfo, with ReadDirection reading each direction in use, then reads the profile sketch and
// passes both to a boss or cut record through Adopt. SExtrude::Create prepares the target: it
// makes the profile and the bounding planes, then selects the bounds and the profile. The boss and
// cut Create methods call it first, add the scope bodies and start condition, and run the host's
// extrusion. Up-to planes are raw pointers with one owner at a time, freed by DeletePlanes.
bool HasDraft(double angle) { return angle <= -FR_RESABS || angle >= FR_RESABS; }

/// The plane of a reference plane given as its feature or its plane object.
CComPtr<IRefPlane> RefPlaneOf(IDispatch* entity) {
    // The direct query comes first; the feature's object is asked for when that fails, and null
    // means that neither led to a plane.
    CComQIPtr<IRefPlane> plane(entity);
    if (plane) return plane;
    CComQIPtr<IFeature> feature(entity);
    CComPtr<IDispatch> object;
    if (feature && feature->GetFeatureObject(&object) == S_OK) plane = CComQIPtr<IRefPlane>(object.p);
    return plane;
}

// Nulling the pointers after the delete lets this run twice on the same info. Deleting a null
// pointer does nothing, so an end without a plane needs no test.
void DeletePlanes(ExtrudeInfo& info) {
    delete info.first.upToPlane;
    delete info.second.upToPlane;
    info.first.upToPlane = nullptr;
    info.second.upToPlane = nullptr;
}

}  // namespace

// The plane pointers are overwritten without a delete, so this must be called on an info that owns
// no planes, as the constructor and Capture do with a fresh one. A referenceKind of -1 stands for
// no reference.
void ExtrudeInfo::Reset() {
    flip = reverse = merge = 0;
    scope = 1;
    autoSelect = 1;
    bodyPoints.clear();
    for (ExtrudeEnd* end : {&first, &second}) {
        end->endCondition = 0;
        end->depth = 0.0;
        end->draftAngle = 0.0;
        end->draftOutward = 0;
        end->referenceKind = -1;
        end->upToPlane = nullptr;
    }
    startCondition = 0;
    startFacePoint = FRPosition();
}

SExtrude::SExtrude() { m_info.Reset(); }

SExtrude::~SExtrude() { DeletePlanes(m_info); }

// Copies the profile but takes over the planes. The record's old planes are freed before the
// struct is overwritten, or they would leak. Clearing the caller's pointers keeps two owners from
// deleting the same plane.
void SExtrude::Adopt(const SSketch& profile, ExtrudeInfo& info) {
    m_profile = profile;
    DeletePlanes(m_info);
    m_info = info;
    // The planes belong to this record now.
    info.first.upToPlane = nullptr;
    info.second.upToPlane = nullptr;
}

// Fills one end of the extrusion; forward is 1 for the first direction and 0 for the second. A
// result of 0 means that this end can't be recorded, and the whole capture is then given up.
int SExtrude::ReadDirection(IExtrudeFeatureData* data, ExtrudeEnd& end, SHORT forward) {
    LONG condition = 0;
    data->GetEndCondition(forward, &condition);
    end.endCondition = static_cast<int>(condition);
    {
        CComPtr<IDispatch> first, second;
        LONG firstType = 0, secondType = 0, count = 0;
        data->GetOffsetReferences(&first, &firstType, &second, &secondType, &count);
        // The record has no place for offset references, so a direction passes only when all three
        // values read -1. They start at 0, so a call that fills in nothing is refused as well.
        if (firstType != -1 || secondType != -1 || count != -1) return 0;
    }
    double angle = 0.0;
    data->GetDraftAngle(forward, &angle);
    end.draftAngle = angle;
    end.draftOutward = 0;
    // An angle nearer to zero than FR_RESABS counts as no draft, and its outward flag stays 0.
    if (HasDraft(angle)) {
        SHORT outward = 0;
        data->GetDraftOutward(forward, &outward);
        end.draftOutward = outward;
    }
    switch (condition) {
    case hostapi::kEndBlind:
    case hostapi::kEndMidPlane: {
        double depth = 0.0;
        data->GetDepth(forward, &depth);
        end.depth = depth;
        return 1;
    }
    // The part's geometry decides where these two ends stop, so neither a depth nor a reference is
    // read.
    case hostapi::kEndThroughAll:
    case hostapi::kEndUpToNext: return 1;
    case hostapi::kEndUpToVertex:
    case hostapi::kEndUpToSurface: break;
    default: return 0;
    }
    LONG kind = hostapi::kExtrudeReferenceNone;
    CComPtr<IDispatch> reference;
    // Ends up to a vertex or a surface are left at this point, and they are meaningless without a
    // reference entity. Its kind decides whether a point or a plane is stored.
    if (data->GetEndReference(forward, &kind, &reference) != S_OK || !reference) return 0;
    end.referenceKind = static_cast<int>(kind);
    switch (kind) {
    case hostapi::kExtrudeReferenceVertex: {
        CComQIPtr<IVertex> vertex(reference.p);
        double p[3] = {};
        if (!vertex || vertex->GetPoint(p) != S_OK) return 0;
        end.referencePoint = FRPosition(p[0], p[1], p[2]);
        return 1;
    }
    case hostapi::kExtrudeReferenceFace: {
        CComQIPtr<IFace2> face(reference.p);
        if (!face) return 0;
        int error = 0;
        // The face itself is not kept, just a point on it, by which Create selects a face in the
        // target.
        end.referencePoint = GetPointOnFace(face, error);
        return error == 0 ? 1 : 0;
    }
    case hostapi::kExtrudeReferencePlane: {
        CComPtr<IRefPlane> plane = RefPlaneOf(reference);
        double v[9] = {};
        if (!plane || plane->GetParameters(v) != S_OK) return 0;
        // The plane's own origin: one that lies on the plane, whatever can be selected.
        const FRUnitVector normal(v[6], v[7], v[8]);
        // Elements 6 to 8 are the normal and 0 to 2 the origin. A zero normal defines no plane,
        // and it is refused before anything is allocated.
        if (normal.x() == 0.0 && normal.y() == 0.0 && normal.z() == 0.0) return 0;
        end.upToPlane = new SPlane(FRPosition(v[0], v[1], v[2]), normal, 3, 1);
        return 1;
    }
    default:
        // A surface feature is no bound the host offers an extrusion; nothing else is either.
        return 0;
    }
}

SFeature* SExtrude::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IExtrudeFeatureData> data(definition.p);
    if (!data) return nullptr;
    SHORT bodyStart = 0;
    feature->IsBodyStart(&bodyStart);
    FRPosition own[3];
    int ownFound = 0;
    // The feature's own body is sampled before selection access opens below. The points serve
    // later as the scope when the source has no feature scope of its own.
    if (bodyStart == 0) {
        CComPtr<IBody2> body;
        if (GetFeatureBody(feature, &body) == 1 && body) ownFound = GetBodyPointTriple(body, own);
    }
    ExtrudeInfo info;
    info.Reset();
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active) return nullptr;
    SSketch profile;
    {
        traxel::SelectionAccess<IExtrudeFeatureData> access(data, active);
        if (!access.Granted()) return nullptr;
        CComVariant contours;
        data->GetContours(&contours);
        // The record holds a whole profile sketch and no choice of contours, so an extrusion of
        // picked contours can't be repeated from it.
        if (traxel::ArrayCount(contours) > 0) return nullptr;
        SHORT both = 0, flip = 0, reverse = 0, merge = 0;
        data->GetBothDirections(&both);
        data->GetFlipSideToCut(&flip);
        data->GetReverseDirection(&reverse);
        data->GetMerge(&merge);
        info.singleDirection = both == 0 ? 1 : 0;
        info.flip = flip;
        info.reverse = reverse;
        info.merge = bodyStart == 0 ? merge : 0;
        LONG start = 0;
        data->GetStartCondition(&start);
        info.startOffset = 0.0;
        info.startOffsetReverse = 0;
        if (start == hostapi::kStartFromOffset) {
            double offset = 0.0;
            SHORT offsetReverse = 0;
            data->GetStartOffset(&offset);
            data->GetStartOffsetReverse(&offsetReverse);
            info.startCondition = 3;
            info.startOffset = offset;
            info.startOffsetReverse = offsetReverse;
            info.merge = merge;
        } else if (start == hostapi::kStartFromSurface) {
            info.startCondition = 1;
            LONG kind = hostapi::kExtrudeReferenceNone;
            CComPtr<IDispatch> entity;
            if (data->GetStartEntity(&kind, &entity) == S_OK && entity) {
                CComQIPtr<IFace> face(entity.p);
                if (face) info.startFacePoint = GetInteriorPointOnFace(face);
            }
            // A default-constructed position marks that no start face point was found; the record
            // then falls back to condition 0, the start at the sketch plane.
            if (info.startFacePoint == FRPosition()) info.startCondition = 0;
        } else {
            info.startCondition = 0;
        }
        SHORT scope = 0, autoSelect = 0;
        LONG bodyCount = 0;
        data->GetFeatureScope(&scope);
        data->GetAutoSelect(&autoSelect);
        data->GetFeatureScopeBodiesCount(&bodyCount);
        std::vector<CComPtr<IBody2>> bodies;
        if (bodyCount > 0) {
            CComVariant array;
            if (data->GetFeatureScopeBodies(&array) == S_OK) bodies = traxel::DispatchArray<IBody2>(array);
        }
        std::vector<FRPosition> points;
        // Both branches store scope 1. When the source has none, the own body is listed and
        // automatic selection is turned off, which makes SelectScopeBodies pick bodies by point in
        // a multibody target.
        if (scope == 1) {
            info.scope = 1;
            info.autoSelect = autoSelect;
        } else {
            if (ownFound == 1) points.insert(points.end(), own, own + 3);
            info.scope = 1;
            info.autoSelect = 0;
        }
        for (const CComPtr<IBody2>& body : bodies) {
            FRPosition triple[3];
            // A body adds its three points together or none, which keeps the list a multiple of
            // three: the own body and two scope bodies make 9 points.
            if (body && GetBodyPointTriple(body, triple) == 1) points.insert(points.end(), triple, triple + 3);
        }
        info.bodyPoints = points;
        // The second direction is read just for a two-direction extrusion. If it fails, the first
        // end may already hold an allocated plane, hence the cleanup.
        if (ReadDirection(data, info.first, 1) == 0 ||
            (info.singleDirection != 1 && ReadDirection(data, info.second, 0) == 0)) {
            DeletePlanes(info);
            return nullptr;
        }
    }
    bool open = false;
    // The sketch is read after the access block has ended. An open profile is refused like an
    // unreadable one, and the planes are still owned by info, so this exit must free them too.
    if (traxel::ReadProfileSketch(feature, profile, &open) != 1 || open) {
        DeletePlanes(info);
        return nullptr;
    }
    const std::wstring type = [&] {
        CComBSTR name;
        feature->GetTypeName(&name);
        return name.ToWString();
    }();
    SExtrude* record = nullptr;
    // The type name picks the class and with it the host call made later. Boss and extrusion names
    // both lead to a boss record, and a name outside these three gives no record.
    if (type == hostapi::kTypeBoss || type == hostapi::kTypeExtrusion)
        record = new SBossExtrude;
    else if (type == hostapi::kTypeCut)
        record = new SCutExtrude;
    if (record == nullptr) {
        DeletePlanes(info);
        return nullptr;
    }
    // From here on the record owns the planes, and its destructor frees them.
    record->Adopt(profile, info);
    return record;
}

// Looks at both ends of the body's edges for a vertex whose x, y and z each differ from the point
// by less than FR_RESABS, and adds it to the selection with mark 1. A corner shared by several
// edges is met more than once; the first successful selection ends the search.
int SExtrude::SelectVertexOnPartBody(const FRPosition& point) {
    IModelDoc* target = GetTargetModelDoc();
    CComQIPtr<IPartDoc> part(target);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return 0;
    CComVariant edges;
    if (body->GetEdges(&edges) != S_OK) return 0;
    for (const CComPtr<IEdge>& edge : traxel::DispatchArray<IEdge>(edges)) {
        if (!edge) continue;
        for (int end = 0; end < 2; ++end) {
            CComPtr<IVertex> vertex;
            // A closed edge such as a full circle has no end vertices and is passed over.
            if ((end == 0 ? edge->GetStartVertex(&vertex) : edge->GetEndVertex(&vertex)) != S_OK || !vertex) continue;
            double p[3] = {};
            vertex->GetPoint(p);
            if (std::fabs(p[0] - point.x()) < FR_RESABS && std::fabs(p[1] - point.y()) < FR_RESABS &&
                std::fabs(p[2] - point.z()) < FR_RESABS) {
                CComQIPtr<IEntity> entity(vertex);
                VARIANT_BOOL selected = VARIANT_FALSE;
                if (entity && entity->Select(VARIANT_TRUE, 1, &selected) == S_OK && selected != VARIANT_FALSE) return 1;
            }
        }
    }
    return 0;
}

// Needed after a failed attempt: the sketch and planes made for it must not count as existing when
// Create is called again.
void SExtrude::ForgetPreparation() {
    m_profile.ForgetCreation();
    if (m_info.first.upToPlane != nullptr) m_info.first.upToPlane->ForgetCreation();
    if (m_info.second.upToPlane != nullptr) m_info.second.upToPlane->ForgetCreation();
}

// This is the preparation shared by boss and cut, not a finished feature: 1 means that the
// selection is ready for the extrusion call. It undoes nothing on failure and leaves m_nCreated
// alone; the derived Create methods hold the checkpoint and take care of both.
int SExtrude::Create() {
    if (m_nCreated == 1) return 1;
    if (m_profile.Create() == 0) return 0;
    IModelDoc* model = GetTargetModelDoc();
    IModelDoc2* document = GetTargetDocument();
    if (model == nullptr || document == nullptr) return 0;
    document->ClearSelection(hostapi::kClearWholeSelection);
    for (ExtrudeEnd* end : {&m_info.first, &m_info.second})
        if (end->referenceKind == hostapi::kExtrudeReferencePlane && end->upToPlane != nullptr) end->upToPlane->Create();
    // Making the planes may leave something selected, and a stray entity would be taken as input
    // by the extrusion, so the selection is emptied once more.
    document->ClearSelection(hostapi::kClearWholeSelection);

    auto selectAt = [&](const wchar_t* type, const FRPosition& p) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The pick is appended under mark 1. Without appending, the second direction's bound would
        // replace the first's.
        model->SelectByID(CComBSTR(L""), CComBSTR(type), p.x(), p.y(), p.z(), VARIANT_TRUE, 1, &selected);
        return selected != VARIANT_FALSE;
    };
    auto selectUpTo = [&](const ExtrudeEnd& end) {
        switch (end.referenceKind) {
        case hostapi::kExtrudeReferenceFace: return selectAt(hostapi::kSelectNameFace, end.referencePoint);
        case hostapi::kExtrudeReferencePlane: return end.upToPlane != nullptr && end.upToPlane->SelectWithMark(1, true) == 1;
        default: return false;
        }
    };
    if (m_info.first.endCondition == hostapi::kEndUpToVertex) {
        // Picking by coordinates is tried first; when it misses, the vertices of the part's body
        // are compared with the point directly.
        if (!selectAt(hostapi::kSelectNameVertex, m_info.first.referencePoint) &&
            SelectVertexOnPartBody(m_info.first.referencePoint) == 0)
            return 0;
    }
    if (m_info.first.endCondition == hostapi::kEndUpToSurface && !selectUpTo(m_info.first)) return 0;
    if (m_info.singleDirection != 1) {
        // The second direction's bound: a vertex, a face or a plane, after the first's.
        if (m_info.second.endCondition == hostapi::kEndUpToVertex &&
            !selectAt(hostapi::kSelectNameVertex, m_info.second.referencePoint))
            return 0;
        if (m_info.second.endCondition == hostapi::kEndUpToSurface && !selectUpTo(m_info.second)) return 0;
    }
    // The profile joins the bounds already selected, so it has to be appended; a fresh selection
    // would drop them.
    return m_profile.Select(true) == 1 ? 1 : 0;
}

// A target with a single body overrides the captured scope with automatic selection, and that
// change stays in m_info. In a multibody target the recorded points are used when automatic
// selection is off; when it is on, the host chooses the bodies and nothing is selected here.
void SExtrude::SelectScopeBodies(int mark) {
    if (traxel::TargetIsMultiBody() == 0) {
        m_info.scope = 1;
        m_info.autoSelect = 1;
    } else if (m_info.scope == 1 && m_info.autoSelect == 0) {
        traxel::RecordSelMgr().SelectBodiesAtPointTriples(GetTargetDocument(), m_info.bodyPoints, 1, mark);
    }
}

int SBossExtrude::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    const traxel::TargetCheckpoint checkpoint;
    auto fail = [&] {
        checkpoint.Restore();
        ForgetPreparation();
        return 0;
    };
    if (SExtrude::Create() == 0) return fail();
    SelectScopeBodies(hostapi::kMarkScopeBodies);
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return fail();
    // These copies share their plane pointers with m_info, which stays the owner, so nothing may
    // be freed through them.
    const ExtrudeEnd a = m_info.first;
    const ExtrudeEnd b = m_info.second;
    LONG start = 0;
    double offset = 0.0;
    SHORT offsetReverse = 1;
    if (m_info.startCondition == 3) {
        start = 3;
        offset = m_info.startOffset;
        offsetReverse = static_cast<SHORT>(m_info.startOffsetReverse);
    } else if (m_info.startCondition == 1) {
        start = 1;
        offset = m_info.startOffset;
        offsetReverse = static_cast<SHORT>(m_info.startOffsetReverse);
        // The start face gets mark 0, which tells it apart from the bounds selected under mark 1.
        traxel::RecordSelMgr().SelectFaceOnPartBodies(GetTargetDocument(), m_info.startFacePoint, 0);
    }
    // Counted after the sketch and planes were made, so that they are not mistaken for the
    // extrusion. The checkpoint is older and so covers them when the target is restored.
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    const HRESULT status = manager->CreateBossExtrusionFromStart(
        static_cast<SHORT>(m_info.singleDirection), static_cast<SHORT>(m_info.flip), static_cast<SHORT>(m_info.reverse),
        a.endCondition, b.endCondition, a.depth, b.depth, HasDraft(a.draftAngle) ? 1 : 0, HasDraft(b.draftAngle) ? 1 : 0,
        static_cast<SHORT>(a.draftOutward), static_cast<SHORT>(b.draftOutward), a.draftAngle, b.draftAngle, 0, 0, 0, 0,
        static_cast<SHORT>(m_info.merge), static_cast<SHORT>(m_info.scope), static_cast<SHORT>(m_info.autoSelect), start,
        offset, offsetReverse, &made);
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    made.Release();
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    // The fail lambda has not run on this path, so the preparation is forgotten here.
    if (result == 0) ForgetPreparation();
    return result;
}

// Edits a finished cut in place so that the host chooses the bodies it affects. Setting the two
// values changes just the definition object; ModifyDefinition applies them to the feature. The
// record's own m_info keeps its settings.
void SCutExtrude::SwitchToAutoSelect(IFeature* feature) {
    if (feature == nullptr) return;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IExtrudeFeatureData> data(definition.p);
    IModelDoc* target = GetTargetModelDoc();
    if (!data || target == nullptr) return;
    SHORT granted = 0;
    if (data->AccessSelections(target, nullptr, &granted) != S_OK || granted == 0) return;
    data->SetAutoSelect(1);
    data->SetFeatureScope(1);
    VARIANT_BOOL modified = VARIANT_FALSE;
    feature->ModifyDefinition(definition, target, nullptr, &modified);
}

int SCutExtrude::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    const traxel::TargetCheckpoint checkpoint;
    auto fail = [&] {
        checkpoint.Restore();
        ForgetPreparation();
        return 0;
    };
    if (SExtrude::Create() == 0) return fail();
    SelectScopeBodies(hostapi::kMarkScopeBodies);
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return fail();
    const ExtrudeEnd a = m_info.first;
    const ExtrudeEnd b = m_info.second;
    LONG start = hostapi::kStartFromSketchPlane;
    double offset = 0.0;
    SHORT offsetReverse = 0;
    if (m_info.startCondition == 1) {
        start = hostapi::kStartFromSurface;
        VARIANT_BOOL selected = VARIANT_FALSE;
        const FRPosition& p = m_info.startFacePoint;
        // Appended with mark 0, so the bounds and profile selected earlier remain and the start
        // face can be told from them.
        GetTargetModelDoc()->SelectByID(CComBSTR(L""), CComBSTR(hostapi::kSelectNameFace), p.x(), p.y(), p.z(),
                                        VARIANT_TRUE, 0, &selected);
    } else if (m_info.startCondition == 3) {
        // The offset start is made again as captured.
        start = hostapi::kStartFromOffset;
        offset = m_info.startOffset;
        offsetReverse = static_cast<SHORT>(m_info.startOffsetReverse);
    }
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    const HRESULT status = manager->CreateCutExtrusionFromStart(
        static_cast<SHORT>(m_info.singleDirection), static_cast<SHORT>(m_info.flip), static_cast<SHORT>(m_info.reverse),
        a.endCondition, b.endCondition, a.depth, b.depth, HasDraft(a.draftAngle) ? 1 : 0, HasDraft(b.draftAngle) ? 1 : 0,
        static_cast<SHORT>(a.draftOutward), static_cast<SHORT>(b.draftOutward), a.draftAngle, b.draftAngle, 0, 0, 0, 0, 0,
        static_cast<SHORT>(m_info.scope), static_cast<SHORT>(m_info.autoSelect), 0, 0, 0, start, offset, offsetReverse,
        &made);
    if (status == S_OK && made) {
        LONG error = -1;
        made->GetErrorCode(&error);
        // A cut that reports error 1 with bodies picked by point gets a second chance with
        // automatic selection. This comes before FeatureOutcome, so that the feature is judged
        // after the edit.
        if (error == 1 && m_info.autoSelect == 0) SwitchToAutoSelect(made);
    }
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    made.Release();
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) ForgetPreparation();
    return result;
}
