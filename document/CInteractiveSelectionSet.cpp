// The shared interactive selection set: its lists and counts, the setters, and the getters that
// in API mode find the entities again from the stored points.
#include "document/CInteractiveSelectionSet.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

#include <algorithm>

namespace {

// Holds the entities picked for an interactive recognition in two forms: lists of entities, and
// points from which they can be found again. The API flag on KVDocument decides which form most
// getters use: the lists as they are, or a geometric search of the active document's working body.
// The setters replace a list and its count but leave the stored points alone, so lists, counts and
// points can differ, and the search allows for that.
bool InApiMode() { return KVDocument::m_IsApiCall == 1; }

/// The list's contents into the output, replacing it; the count.
int CopyList(const MODENT_LIST& from, MODENT_LIST& to) {
    to = from;
    return to.num_ents();
}

}  // namespace

CInteractiveSelectionSet::CInteractiveSelectionSet() = default;

CInteractiveSelectionSet::~CInteractiveSelectionSet() { Clear(); }

CInteractiveSelectionSet::CInteractiveSelectionSet(const CInteractiveSelectionSet& other) { CopyFrom(other); }

CInteractiveSelectionSet& CInteractiveSelectionSet::operator=(const CInteractiveSelectionSet& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void CInteractiveSelectionSet::CopyFrom(const CInteractiveSelectionSet& other) {
    // The points travel with the counts, so that no count ever names more points than are held.
    m_Faces = other.m_Faces;
    m_Edges = other.m_Edges;
    m_MarkedFaces = other.m_MarkedFaces;
    m_ThirdFaces = other.m_ThirdFaces;
    m_BaseFaces = other.m_BaseFaces;
    m_nFeatureType = other.m_nFeatureType;
    m_FacePoints = other.m_FacePoints;
    m_EdgePoints = other.m_EdgePoints;
    m_MarkedFacePoints = other.m_MarkedFacePoints;
    m_ExtraFacePoints = other.m_ExtraFacePoints;
    m_ThirdFacePoints = other.m_ThirdFacePoints;
    m_BaseFacePoints = other.m_BaseFacePoints;
    m_nFaceCount = other.m_nFaceCount;
    m_nEdgeCount = other.m_nEdgeCount;
    m_nMarkedCount = other.m_nMarkedCount;
    m_nExtraCount = other.m_nExtraCount;
    m_nThirdCount = other.m_nThirdCount;
    m_nBaseCount = other.m_nBaseCount;
}

// Leaves the stored points in place; with every count at 0 the search uses none of them. Clear
// also removes the points.
void CInteractiveSelectionSet::ResetListsAndCounts() {
    m_Faces.clear();
    m_Edges.clear();
    m_MarkedFaces.clear();
    m_ThirdFaces.clear();
    m_BaseFaces.clear();
    m_nFaceCount = m_nEdgeCount = m_nMarkedCount = m_nExtraCount = m_nThirdCount = m_nBaseCount = 0;
    m_nFeatureType = kNoFeatureType;
}

int CInteractiveSelectionSet::Clear() {
    ResetListsAndCounts();
    m_FacePoints.clear();
    m_EdgePoints.clear();
    m_MarkedFacePoints.clear();
    m_ExtraFacePoints.clear();
    m_ThirdFacePoints.clear();
    m_BaseFacePoints.clear();
    return 1;
}

// ---- setters ------------------------------------------------------------------------------------

int CInteractiveSelectionSet::SetFaces(const MODENT_LIST& faces) {
    m_Faces = faces;
    // The count follows the list even though no points are stored here. In API mode it serves as
    // the upper limit on the points searched.
    return m_nFaceCount = m_Faces.num_ents();
}

int CInteractiveSelectionSet::SetEdges(const MODENT_LIST& edges) {
    m_Edges = edges;
    return m_nEdgeCount = m_Edges.num_ents();
}

int CInteractiveSelectionSet::SetMarkedFaces(const MODENT_LIST& faces) {
    m_MarkedFaces = faces;
    return m_nMarkedCount = m_MarkedFaces.num_ents();
}

int CInteractiveSelectionSet::SetThirdFaces(const MODENT_LIST& faces) {
    m_ThirdFaces = faces;
    return m_nThirdCount = m_ThirdFaces.num_ents();
}

int CInteractiveSelectionSet::SetBaseFaces(const MODENT_LIST& faces) {
    m_BaseFaces = faces;
    return m_nBaseCount = m_BaseFaces.num_ents();
}

int CInteractiveSelectionSet::CopyFaces(const MODENT_LIST& faces) {
    // The stored count stays as it was, so HasStoredPoints and the API mode search do not notice
    // the new faces, while the list getter answers their real number.
    m_Faces.clear();
    for (int i = 0; i < faces.num_ents(); ++i) m_Faces.push(faces[i]);
    return 1;
}

void CInteractiveSelectionSet::AddMarkedFaces(const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) m_MarkedFaces.push(faces[i]);
}

// The marked count survives, so HasStoredPoints can still answer 1 after this.
void CInteractiveSelectionSet::ClearMarkedFaces() { m_MarkedFaces.clear(); }

int CInteractiveSelectionSet::SetFeatureType(int type) {
    m_nFeatureType = type;
    return 1;
}

int CInteractiveSelectionSet::SetExtraFacePoints(MODENT_LIST faces) {
    m_ExtraFacePoints.clear();
    m_nExtraCount = 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // Stops at the first null face. With three faces of which the second is null, one point is
        // stored, the count is 1 and the result is 0.
        if (face.isNULL()) return 0;
        m_ExtraFacePoints.push_back(face.getPointOnFace());
        ++m_nExtraCount;
    }
    return 1;
}

// ---- getters ------------------------------------------------------------------------------------

int CInteractiveSelectionSet::FindAgain(const std::vector<FRPosition>& points, int count, bool edges,
                                        MODENT_LIST& out) const {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    // Needs an active document with a working body; otherwise the output is untouched and the
    // answer is 0.
    if (document == nullptr || document->m_WorkingBody.isNULL()) return 0;
    MODENT_LIST entities;
    if (edges) {
        // Edges or faces are collected once, and every point is then tested against the whole
        // list.
        document->m_WorkingBody.all_edges(entities);
    } else {
        document->m_WorkingBody.all_faces(entities);
    }
    // A count may name more points than the set holds (a list was assigned after the points
    // were read): only the points held are used.
    const int used = std::min(count, static_cast<int>(points.size()));
    // Counts hits, not points. For example, with a count of 5 and 3 points held, 3 points are
    // tested, and the result may be below or above 3.
    int found = 0;
    for (int i = 0; i < used; ++i) {
        const FRPosition& point = points[static_cast<std::size_t>(i)];
        for (int j = 0; j < entities.num_ents(); ++j) {
            const bool on = edges ? MOD_EDGE(entities[j]).is_on_edge(point) == 1
                                  : MOD_FACE(entities[j]).isOnFace(point, 0) == 1;
            // The scan goes on after a hit, so a point lying on two entities, such as one on the
            // border between two faces, matches both. Conversely, two points on the same face add
            // 2 to the count.
            if (!on) continue;
            out.add(entities[j]);
            ++found;
        }
    }
    return found;
}

int CInteractiveSelectionSet::GetFaces(MODENT_LIST& faces) const {
    // The normal branch answers the length of the list itself, not the stored count, so faces
    // placed by CopyFaces are reported correctly. In API mode the list is ignored and only points
    // count.
    return InApiMode() ? FindAgain(m_FacePoints, m_nFaceCount, false, faces) : CopyList(m_Faces, faces);
}

int CInteractiveSelectionSet::GetEdges(MODENT_LIST& edges) const {
    return InApiMode() ? FindAgain(m_EdgePoints, m_nEdgeCount, true, edges) : CopyList(m_Edges, edges);
}

int CInteractiveSelectionSet::GetMarkedFaces(MODENT_LIST& faces) const {
    // Faces appended by AddMarkedFaces appear only outside API mode, because they bring neither
    // points nor a higher count.
    return InApiMode() ? FindAgain(m_MarkedFacePoints, m_nMarkedCount, false, faces) : CopyList(m_MarkedFaces, faces);
}

int CInteractiveSelectionSet::GetThirdFaces(MODENT_LIST& faces) const {
    return InApiMode() ? FindAgain(m_ThirdFacePoints, m_nThirdCount, false, faces) : CopyList(m_ThirdFaces, faces);
}

int CInteractiveSelectionSet::GetBaseFaces(MODENT_LIST& faces) const {
    return InApiMode() ? FindAgain(m_BaseFacePoints, m_nBaseCount, false, faces) : CopyList(m_BaseFaces, faces);
}

int CInteractiveSelectionSet::GetExtraFaces(MODENT_LIST& faces) const {
    // Extra faces have no entity list, so the point search is their only source, whatever the
    // mode.
    if (m_nExtraCount == 0) return 0;
    return FindAgain(m_ExtraFacePoints, m_nExtraCount, false, faces);
}

int CInteractiveSelectionSet::HasStoredPoints() const {
    // Looks at the counts, not at the point vectors: after SetFaces with two faces it answers 1
    // even if no point is held. Third, base and extra counts have no influence, so a set with only
    // base faces answers 0.
    return m_nFaceCount != 0 || m_nEdgeCount != 0 || m_nMarkedCount != 0 ? 1 : 0;
}
