// CInteractiveFeature: face deletion on marked copies of a body, tool bodies from deleted
// faces, and the recognisers built on them: deleted faces, the single-face extrude and the
// hand-over of a feature solid to the shape-based recogniser.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrDeleteFacesFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "platform/com/CComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/modeler/MILDefs.h"
#include "recognition/interactive/CFeatureRecognizer.h"
#include "recognition/interactive/RevolveProfileBody.h"

#include <vector>

namespace {

/// The faces of the body that carry the deletion mark, in the body's order.
MODENT_LIST MarkedFacesOf(const MOD_BODY& body) {
    MODENT_LIST faces;
    MODENT_LIST marked;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(faces[i]))) marked.add(faces[i]);
    return marked;
}

// The marks go on before the body is copied. The copy carries them along, and MarkedFacesOf then
// finds the counterparts there without any geometric comparison. The attribute type is defined for
// each face before its mark is set.
void MarkFaces(const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        DefineDelFacesAttribType(face.entity());
        SetDelFacesMark(face);
    }
}

// The array holds plain pointers and adds no reference, so the face list has to stay alive while
// the array is in use.
std::vector<IFace2*> FaceArray(const MODENT_LIST& faces) {
    std::vector<IFace2*> array;
    for (int i = 0; i < faces.num_ents(); ++i) array.push_back(MOD_FACE(faces[i]).data());
    return array;
}

bool IsValidBody(IBody2* body) {
    // Starting at 1 makes a Check that succeeds without writing the count read as a faulty body.
    LONG faults = 1;
    return body != nullptr && body->Check(&faults) == S_OK && faults == 0;
}

bool EditingFeature() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1;
}

/// The face of the body that holds a point of face and has its geometry (or, for faces whose
/// geometry cannot be compared, a point of which face holds in turn); null when none.
MOD_FACE SameFaceOn(const MOD_BODY& body, const MOD_FACE& face) {
    MODENT_LIST faces;
    body.all_faces(faces);
    // One point of the face serves both looser passes below. The passes run from strict to loose,
    // and each goes through the whole body first, so an identical face late in the list wins over
    // a merely similar one early in it.
    const FRPosition point = face.getPointOnFace();
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE candidate(faces[i]);
        if (candidate == face) return candidate;
    }
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE candidate(faces[i]);
        // Both tests are needed: two coplanar faces share the same geometry but not the point, and
        // a point on a common edge can lie on a neighbour with different geometry.
        if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) return candidate;
    }
    // The copy of a free-form face has a surface of its own that no comparison of values
    // finds the same: each face then holds a point of the other.
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE candidate(faces[i]);
        if (candidate.surf_type() == face.surf_type() && candidate.isOnFace(point, 0) == 1 &&
            face.isOnFace(candidate.getPointOnFace(), 0) == 1)
            return candidate;
    }
    return {};
}

}  // namespace

// Changes the body in place, which is why DeleteFacesOnMarkedCopy hands in a copy. The edit form
// is looked at first, so a pending single-use flag stays set when that form is taken. The answer
// is 1 only if the host reports both S_OK and a nonzero done.
int DeleteFacesInHost(MOD_BODY& body, MODENT_LIST& faces, int option) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    std::vector<IFace2*> array = FaceArray(faces);
    const bool editForm =
        EditingFeature() && CKVFeatureControls::GetInstance()->GetOperationControls()->GetHostDeleteFacesFlag() == 1;
    if (editForm) {
        // Without the newer interface nothing can be deleted: that is a failure, not a body
        // that merely kept its faces.
        CComQIPtr<IBody2> newer(static_cast<IUnknown*>(body.data()));
        if (!newer) return 0;
        SHORT done = 0;
        // The call can return S_OK and still have deleted nothing, so done is tested as well. This
        // branch does not run IsValidBody; DeleteFacesOnMarkedCopy checks the copy itself
        // afterwards.
        if (newer->DeleteFaces(static_cast<LONG>(array.size()), array.data(), option, &done) != S_OK || done == 0)
            return 0;
        return 1;
    }
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    if (controls->GetDeleteFacesOnceFlag() == 1) {
        // The single-use form serves one deletion, whatever becomes of it.
        controls->SetDeleteFacesOnceFlag(0);
        CComQIPtr<IBody2> newer(static_cast<IUnknown*>(body.data()));
        if (!newer) return 0;
        SHORT done = 0;
        // The option argument has no effect here, as 1 is always passed. If this attempt fails,
        // the next call finds the flag at 0 and goes on to the ordinary form below with its own
        // option.
        if (newer->DeleteFaces(static_cast<LONG>(array.size()), array.data(), 1, &done) != S_OK || done == 0) return 0;
        return IsValidBody(body.data()) ? 1 : 0;
    }
    SHORT done = 0;
    if (body.data()->DeleteFaces(static_cast<LONG>(array.size()), array.data(), option, &done) != S_OK || done == 0)
        return 0;
    return IsValidBody(body.data()) ? 1 : 0;
}

// Changes the body in place like DeleteFacesInHost, but through RemoveFaces, which takes no option
// and depends on no flags.
int RemoveFacesInHost(MOD_BODY& body, MODENT_LIST& faces) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    std::vector<IFace2*> array = FaceArray(faces);
    SHORT done = 0;
    if (body.data()->RemoveFaces(static_cast<LONG>(array.size()), array.data(), &done) != S_OK || done == 0) return 0;
    return IsValidBody(body.data()) ? 1 : 0;
}

// Selected faces with no counterpart on the working body are dropped without an error, so the
// result can be shorter than the input. Callers have to check the count: RecognizeDeleteFaces
// accepts any that remain, RecognizeExtrudeFromSingleFace insists on exactly one.
MODENT_LIST CInteractiveFeature::FacesOfWorkingBody(const MODENT_LIST& faces) const {
    MODENT_LIST mapped;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE found = SameFaceOn(m_WorkingBody, MOD_FACE(faces[i]));
        if (found.notNULL()) mapped.add(found);
    }
    return mapped;
}

// The feature pointer is not read, so callers may pass nullptr. Validity of the body is left to
// the caller.
int DeleteFacesInHostByFaceInterface(CInteractiveFeature*, MOD_BODY& body, MODENT_LIST& faces) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    CComQIPtr<IBody2> newer(static_cast<IUnknown*>(body.data()));
    if (!newer) return 0;
    // These smart pointers keep the queried interfaces alive until DeleteFaces has returned, since
    // array holds only raw pointers. Growth of the vector does no harm, because array stores the
    // pointer values and not addresses inside held.
    std::vector<CComQIPtr<IFace2>> held;
    std::vector<IFace2*> array;
    for (int i = 0; i < faces.num_ents(); ++i) {
        held.emplace_back(static_cast<IUnknown*>(MOD_FACE(faces[i]).data()));
        array.push_back(held.back().p);
    }
    SHORT done = 0;
    return newer->DeleteFaces(static_cast<LONG>(array.size()), array.data(), 2, &done) == S_OK && done != 0 ? 1 : 0;
}

// Makes up to three attempts, each on a fresh copy so that a failed deletion cannot spoil the
// next. With firstOption 0 the order is option 0, option 1, then the face interface form; while a
// feature is edited it stops after the second. The out body is written only on success.
int DeleteFacesOnMarkedCopy(const MOD_BODY& body, const MODENT_LIST& faces, MOD_BODY& out, int firstOption) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    // The faces must belong to body. Marks on faces of another body would not reach the copy, the
    // marked list would be empty and each attempt would return 0.
    MarkFaces(faces);
    MOD_BODY copy = body.copy();
    MODENT_LIST marked = MarkedFacesOf(copy);
    int deleted = DeleteFacesInHost(copy, marked, firstOption) == 1 && copy.check() == 1 ? 1 : 0;
    if (deleted == 0) {
        // Only the discarded copy is cleared. The marks on body have to stay, because the next
        // copy takes them over.
        ClearDelFacesMarks(copy);
        copy = body.copy();
        marked = MarkedFacesOf(copy);
        deleted = DeleteFacesInHost(copy, marked, 1) == 1 && copy.check() == 1 ? 1 : 0;
    }
    // The third form is never tried while a created feature is edited.
    if (deleted == 0 && !EditingFeature()) {
        ClearDelFacesMarks(copy);
        copy = body.copy();
        marked = MarkedFacesOf(copy);
        deleted = DeleteFacesInHostByFaceInterface(nullptr, copy, marked) == 1 && copy.check() == 1 ? 1 : 0;
    }
    // Reached after success and failure alike. A mark left behind would be picked up by the next
    // MarkedFacesOf and delete a face nobody chose.
    ClearDelFacesMarks(body);
    ClearDelFacesMarks(copy);
    if (deleted == 1) out = copy;
    return deleted;
}

int CInteractiveFeature::DeleteFacesFromBody(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    // A lone cone face is tried with the host's option 2 first.
    const int option = faces.num_ents() == 1 && MOD_FACE(faces[0]).surf_type() == MIL_CONE_FAMILY ? 2 : 0;
    return DeleteFacesOnMarkedCopy(body, faces, result, option);
}

// Makes a single attempt with RemoveFaces on a marked copy. RecognizeDeleteFaces falls back on it
// when DeleteFacesFromBody fails; result is left as it was on failure.
int CInteractiveFeature::DeleteFacesFromBodyCopy(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) {
    if (body.isNULL() || faces.num_ents() == 0) return 0;
    MarkFaces(faces);
    MOD_BODY copy = body.copy();
    MODENT_LIST marked = MarkedFacesOf(copy);
    const int removed = RemoveFacesInHost(copy, marked);
    ClearDelFacesMarks(body);
    ClearDelFacesMarks(copy);
    if (removed == 1) result = copy;
    return removed;
}

// Reads m_bBoss, so that member must be settled before this overload is called.
int CInteractiveFeature::BuildToolBodyByFaceDeletion(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& tool) {
    return BuildToolBodyByFaceDeletion(body, faces, m_bBoss, tool);
}

// The tool is the difference between the body with and without the faces. For a boss, a body of
// volume 100 that drops to 80 gives 100 minus 80, a tool of 20. For a cut, a body of 80 that fills
// up to 100 gives the same 20 with the operands swapped. Any boss value other than 1 is taken as a
// cut.
int CInteractiveFeature::BuildToolBodyByFaceDeletion(MOD_BODY& body, MODENT_LIST& faces, int boss, MOD_BODY& tool) {
    MOD_BODY withoutFaces;
    if (DeleteFacesFromBody(body, faces, withoutFaces) == 0) return 0;
    if (boss == 1) {
        MOD_BODY added = body.copy();
        if (added.subtract(withoutFaces.copy()) == 0) return 0;
        tool = added;
        return 1;
    }
    MOD_BODY removed = withoutFaces.copy();
    if (removed.subtract(body.copy()) == 0) return 0;
    tool = removed;
    return 1;
}

// The fallback builds a body directly from the faces, so boss plays no part in it.
int CInteractiveFeature::BuildRevolvedToolBody(MOD_BODY& body, MODENT_LIST& faces, int boss, MOD_BODY& tool) {
    if (BuildToolBodyByFaceDeletion(body, faces, boss, tool) == 1) return 1;
    return BuildBodyFromFacesInHost(body, faces, tool);
}

int CInteractiveFeature::DeleteFacesFromHostBody(IBody2* body, MODENT_LIST& faces, MOD_BODY& result) {
    if (body == nullptr) return 0;
    MOD_BODY wrapped(static_cast<IUnknown*>(body));
    return DeleteFacesFromBody(wrapped, faces, result) == 1 ? 1 : 0;
}

int CInteractiveFeature::BuildBodyFromFacesInHost(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) {
    if (faces.num_ents() == 0 || body.isNULL()) return 0;
    std::vector<IFace2*> array = FaceArray(faces);
    VARIANT wrapped;
    VariantInit(&wrapped);
    wrapped.vt = VT_ARRAY | VT_DISPATCH;
    // SafeArrayPutElement adds a reference for each face it stores. VariantClear later releases
    // these and destroys the array, so it runs before the status is tested and covers the failure
    // exits too.
    wrapped.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(array.size()));
    for (LONG i = 0; i < static_cast<LONG>(array.size()); ++i)
        SafeArrayPutElement(wrapped.parray, &i, static_cast<IDispatch*>(array[static_cast<std::size_t>(i)]));
    CComPtr<IBody2> made;
    const HRESULT status = body.data()->CreateBodyFromFaces(static_cast<LONG>(array.size()), wrapped, &made);
    VariantClear(&wrapped);
    if (status != S_OK || !made) return 0;
    if (!IsValidBody(made.p)) return 0;
    result = MOD_BODY(static_cast<IUnknown*>(made.p));
    return 1;
}

int CInteractiveFeature::RevolveProfileFaces(void* context, MODENT_LIST& faces, MOD_BODY& body,
                                             FRVector& axisDirection, FRPosition& axisPoint) {
    if (faces.num_ents() == 0) return 0;
    // A full turn in radians, 2π.
    constexpr double kFullTurn = 6.2831853071796;
    return BuildRevolvedBodyFromFaceBox(context, faces, axisDirection.normalize(), kFullTurn, axisPoint, body) != 0 ? 1
                                                                                                               : 0;
}

// Takes the feature out of target: a boss is subtracted, a cut is filled by uniting. It thus
// reverses what BuildToolBodyByFaceDeletion measured. Target is changed in place, while the tool
// is only copied.
int CInteractiveFeature::ApplyToolBody(MOD_BODY& tool, MOD_BODY& target, int boss) {
    if (tool.isNULL() || target.isNULL()) return 0;
    MOD_BODY copy = tool.copy();
    if (boss == 0) return target.unite(copy);
    const double before = target.volume();
    const int result = target.subtract(copy);
    // A subtraction that removes nothing counts as a failure. If the tool misses the target, the
    // volume is 100 before and 100 after, and the answer is 0 whatever subtract returned.
    return before > target.volume() ? result : 0;
}

int CInteractiveFeature::RecognizeDeleteFaces() {
    if (m_WorkingBody.isNULL()) return 0;
    MODENT_LIST selected;
    MODENT_LIST edges;
    int type = 0;
    // Nothing is read while a created feature is edited.
    if (GetGatedSelection(selected, edges, type) == 0) return 0;
    if (selected.num_ents() == 0 || edges.num_ents() != 0) return 0;
    MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() == 0) return 0;
    // Both members are set before the deletion is tried. If it fails they hold plain copies of the
    // working body, while m_iType and the feature list are untouched.
    m_OriginalBody = m_WorkingBody.copy();
    m_BodyWithoutFeature = m_WorkingBody.copy();
    MOD_BODY result;
    // The second method runs only when the first returned 0.
    if (DeleteFacesFromBody(m_WorkingBody, faces, result) == 0 &&
        DeleteFacesFromBodyCopy(m_WorkingBody, faces, result) == 0)
        return 0;
    m_iType = KVFeatureDeleteFaces;
    m_BodyWithoutFeature = result;
    m_FeatureList.AddTail(new CIfrDeleteFacesFeature);
    return 1;
}

// Adds no feature to the list. It leaves m_FeatureSolid, m_BodyWithoutFeature and m_bBoss filled,
// and RecognizeWithFeatureRecognizer reads the first two.
int CInteractiveFeature::RecognizeExtrudeFromSingleFace() {
    if (g_pKVApp == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST selected;
    MODENT_LIST selectedEdges;
    // 0 asks for a boss. In UDF mode the type is read only when the page mode is 1, so otherwise
    // it stays 0 and only a boss is accepted.
    int chosenType = 0;
    if (m_bUdfMode == 1) {
        if (g_pKVApp->GetCurrentActiveDocument() == nullptr) return 0;
        if (GetSelectedEntities(selected, selectedEdges) == 0) return 0;
        // While a created feature is edited a repetition asks for a boss.
        if (g_pKVApp->GetPageMode() == 1 && GetUserInterfaceType(chosenType) == 0) return 0;
    } else {
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        if (selection == nullptr) return 0;
        selection->GetFaces(selected);
        chosenType = selection->GetFeatureType();
    }
    if (selected.num_ents() != 1) return 0;
    MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() != 1) return 0;
    // The 2 in the call below is the length of this array and has to change with it.
    const int allowed[] = {0, 1};
    if (IsFaceSurfaceKindAllowed(MOD_FACE(faces[0]), 2, allowed) == 0) return 0;
    const bool bossWanted = chosenType == 0;

    m_OriginalBody = m_WorkingBody.copy();
    double before = 0.0;
    GetBodyVolume(m_WorkingBody, before);
    MOD_BODY result;
    if (DeleteFacesFromBody(m_WorkingBody, faces, result) == 0) return 0;
    double after = 0.0;
    GetBodyVolume(result, after);
    m_BodyWithoutFeature = result.copy();
    // The volume tells boss from cut: deleting the face of a boss shrinks the body, say from 100
    // to 80, and deleting that of a cut fills it, from 80 to 100. Equal volumes go to the cut
    // branch. A result that contradicts the chosen type is refused, though m_OriginalBody and
    // m_BodyWithoutFeature are already replaced by then.
    if (before > after) {
        if (!bossWanted) return 0;
        MOD_BODY solid = m_OriginalBody.copy();
        if (solid.subtract(result.copy()) == 0) return 0;
        // The difference keeps the seams of both bodies; the shape recogniser wants whole faces.
        solid.removeRedundantTopology();
        m_FeatureSolid = solid;
        m_bBoss = 1;
    } else {
        if (bossWanted) return 0;
        MOD_BODY solid = result.copy();
        if (solid.subtract(m_OriginalBody.copy()) == 0) return 0;
        // The difference keeps the seams of both bodies; the shape recogniser wants whole faces.
        solid.removeRedundantTopology();
        m_FeatureSolid = solid;
        m_bBoss = 0;
    }
    return 1;
}

int CInteractiveFeature::RecognizeWithFeatureRecognizer(int count, int* types) {
    CFeatureRecognizer recognizer;
    // Both arrays must hold m_nBodyCount entries, tool body and start face paired by index. One
    // null entry refuses the whole set before anything is passed on. A set flag with a count of 1
    // takes the single-solid branch.
    if (m_bMultiBody != 0 && m_nBodyCount > 1) {
        if (m_pToolBodies == nullptr || m_pToolStartFaces == nullptr) return 0;
        for (int i = 0; i < m_nBodyCount; ++i)
            if (m_pToolBodies[i].isNULL() || m_pToolStartFaces[i].isNULL()) return 0;
        recognizer.SetMultiBodyFlag(m_bMultiBody);
        recognizer.SetBodyCount(m_nBodyCount);
        recognizer.SetBodies(m_nBodyCount, m_pToolBodies);
        recognizer.SetDirection(m_Direction);
        recognizer.SetFaces(m_nBodyCount, m_pToolStartFaces);
    } else {
        if (m_FeatureSolid.isNULL()) return 0;
        recognizer.SetMultiBodyFlag(m_bMultiBody);
        recognizer.SetBodyCount(m_nBodyCount);
        recognizer.SetBody(m_FeatureSolid);
        // A start face of the working body (a selected profile) is no face of the solid:
        // the part without the feature then tells where the extrude starts.
        MODENT_LIST solidFaces;
        m_FeatureSolid.all_faces(solidFaces);
        bool startOnSolid = false;
        for (int i = 0; i < solidFaces.num_ents() && m_StartFace.notNULL(); ++i)
            if (MOD_FACE(solidFaces[i]) == m_StartFace) startOnSolid = true;
        // An extrude up to an end face needs only the plane of its start face.
        if (startOnSolid || (m_bHasEndFace == 1 && m_StartFace.notNULL())) recognizer.SetStartFace(m_StartFace);
        // The part without the feature tells which end of the solid the feature grows from.
        if (m_BodyWithoutFeature.notNULL()) recognizer.SetContextBody(m_BodyWithoutFeature);
    }
    if (m_bHasEndFace == 1) recognizer.SetEndFace(m_EndFace);
    // The count taken beforehand shows whether this call added a feature. Without it, the tail
    // could be an older entry and m_iType would be set from the wrong feature.
    const int before = static_cast<int>(m_FeatureList.GetCount());
    const int result = recognizer.Recognize(m_FeatureList, count, types);
    if (result == 1 && static_cast<int>(m_FeatureList.GetCount()) > before) {
        // Only the last feature added decides the type, and whatever is not a
        // CIfrBossExtrudeFeature is recorded as a cut extrude.
        auto* built = static_cast<KVFeature*>(m_FeatureList.GetTail());
        m_iType = dynamic_cast<CIfrBossExtrudeFeature*>(built) != nullptr ? KVFeatureBossExtrude : KVFeatureCutExtrude;
    }
    return result;
}
