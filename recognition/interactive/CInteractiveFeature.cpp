// CInteractiveFeature, the extrude helper GetExtrudeDraftFromEndFaces, and GetBodyVolume.
#include "recognition/interactive/CInteractiveFeature.h"

#include "features/CIfrRevolveFeature.h"
#include "features/CRevolveVolumeFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrFeature.h"
#include "modeler/DebugDumpSolid.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrTaperedHole.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <cmath>
#include <string>

namespace {

/// Deletes every feature of the list through its virtual destructor and empties it.
void DeleteFeatures(CObList& list) {
    while (!list.IsEmpty()) delete static_cast<KVFeature*>(list.RemoveHead());
}

/// Creates the features of the list in the host, the last first; keeps the last result.
void CreateFeaturesLastFirst(CObList& list, int& result) {
    KVDocument* document = GetActiveKVDocument();
    for (POSITION position = list.GetTailPosition(); position != nullptr;) {
        auto* feature = static_cast<KVFeature*>(list.GetPrev(position));
        if (feature == nullptr) continue;
        // The selection is emptied before each feature, so picks left by the one before are not
        // taken as input for the next.
        if (document != nullptr) document->ClearSelection2();
        // For a list of A, B, C the calls run C, B, A and the result ends as that of A. An empty
        // list leaves the caller's value unchanged, which lets CreateInModeller chain two lists.
        result = feature->CreateInModeller();
    }
}

void RecordJournalLine(const wchar_t* text) {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal == nullptr) return;
    CString line(text);
    journal->RecordLine(line, nullptr);
}

/// The host's imported base feature of the active document, referenced; null when there is none.
CComPtr<IFeature> FindImportedBaseFeature() {
    CComPtr<IFeature> found;
    // While a feature is being edited, the host feature under edit is the answer and the tree is
    // not searched. Assigning it to the smart pointer takes a reference for the caller.
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1 && g_pKVApp != nullptr &&
        g_pKVApp->GetEditedHostFeature() != nullptr) {
        found = g_pKVApp->GetEditedHostFeature();
        return found;
    }
    CComPtr<IModelDoc> active;
    // Attach takes the pointer over without adding a reference, so the one that came with it is
    // released when this function ends.
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    if (!active) return found;
    CComPtr<IFeature> feature;
    active->GetFirstFeature(&feature);
    auto isBaseKind = [](const std::wstring& text) { return text == L"Imported" || text == L"BaseBody"; };
    while (feature) {
        // The host numbers the names of its imported features ("Imported1"): its type name
        // tells the kind as well as a name that was given exactly.
        BSTR name = nullptr;
        BSTR typeName = nullptr;
        feature->GetName(&name);
        feature->GetTypeName(&typeName);
        // This bool hides the outer pointer of the same name inside the loop. After the loop the
        // name means the pointer again, still null, which is how a search without a match answers.
        const bool found = isBaseKind(korvath::com::BstrToWString(name)) ||
                           isBaseKind(korvath::com::BstrToWString(typeName));
        // Both strings belong to this function and are freed before the return below, so a match
        // does not leak them. SysFreeString accepts null if a call gave no string.
        SysFreeString(name);
        SysFreeString(typeName);
        if (found) return feature;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        // Taking over the next feature releases the one just looked at. At the end of the chain
        // next stays null and the loop stops.
        feature = next;
    }
    return found;
}

} // namespace

CInteractiveFeature::CInteractiveFeature(CInteractiveFeatureManager* manager) : m_pManager(manager) {
    SetName(CString(L""));
    m_iType = KVFeatureGeneric;
    m_bSuperseded = 0;
    m_bInteractivePass = 1;
}

// The object owns the features in both lists and the two tool arrays, so whatever is added to a
// list must come from new and have no other owner. The manager is merely forgotten, not deleted.
CInteractiveFeature::~CInteractiveFeature() {
    DeleteFeatures(m_AuxFeatureList);
    DeleteFeatures(m_FeatureList);
    m_pManager = nullptr;
    m_iInteractiveType = 0;
    delete[] m_pToolStartFaces;
    m_pToolStartFaces = nullptr;
    delete[] m_pToolBodies;
    m_pToolBodies = nullptr;
}

// The pointer stays owned by the list, so callers must not delete it or keep it beyond the life of
// this object.
KVFeature* CInteractiveFeature::GetFirstFeature() const {
    return m_FeatureList.IsEmpty() ? nullptr : static_cast<KVFeature*>(m_FeatureList.GetHead());
}

// This is the gate for the extrude methods: once it answers true, the first feature exists and
// they can call it without testing for null again.
bool CInteractiveFeature::DelegatesExtrude() const {
    return (m_iType == KVFeatureBossExtrude || m_iType == KVFeatureCutExtrude) && GetFirstFeature() != nullptr;
}

// The name is read from the descriptions, the main list before the auxiliary one, and m_strName is
// not consulted. With both lists empty the answer is an empty name.
CString CInteractiveFeature::GetName() {
    if (!m_FeatureList.IsEmpty()) return static_cast<KVFeature*>(m_FeatureList.GetHead())->GetName();
    if (!m_AuxFeatureList.IsEmpty()) return static_cast<KVFeature*>(m_AuxFeatureList.GetHead())->GetName();
    return CString(L"");
}

// The name is written to the descriptions the lists hold at this moment. With empty lists nothing
// is stored, so a feature added later keeps the name it came with.
int CInteractiveFeature::SetName(CString name) {
    for (CObList* list : {&m_AuxFeatureList, &m_FeatureList})
        for (POSITION position = list->GetHeadPosition(); position != nullptr;)
            static_cast<KVFeature*>(list->GetNext(position))->SetName(name);
    return 1;
}

int CInteractiveFeature::CreateInModeller() {
    // A feature made from a profile bypasses both lists and has its own way into the host.
    if (m_bCreateFromProfile == 1) return CreateExtrudeFromProfileInHost();
    int result = 0;
    CreateFeaturesLastFirst(m_AuxFeatureList, result);
    // The main list comes second, so its result replaces that of the auxiliary list whenever it
    // holds a feature. With both lists empty the result is 0.
    CreateFeaturesLastFirst(m_FeatureList, result);
    return result;
}

int CInteractiveFeature::GetFeatureSolid(MOD_BODY& solid) {
    // Without a solid the caller's body is left as it was, so the return value has to be checked
    // before using it.
    if (m_FeatureSolid.isNULL()) return 0;
    solid = m_FeatureSolid;
    return 1;
}

int CInteractiveFeature::SetFeatureSolid(const MOD_BODY& solid) {
    m_FeatureSolid = solid;
    return 1;
}

int CInteractiveFeature::GetFeatureSolids(MODENT_LIST& solids) {
    // One body, or no multi-body flag, means the solid in m_FeatureSolid. The answer is 1 even
    // when that is null and nothing was added, so callers must look at the list.
    if (m_bMultiBody == 0 || m_nBodyCount == 1) {
        MOD_BODY solid;
        if (GetFeatureSolid(solid) == 1) solids.add(solid.data());
        return 1;
    }
    if (m_bMultiBody == 1 && m_nBodyCount > 1) {
        // The loop relies on SetToolArrays keeping the count equal to the length of the array.
        // With a count of 3, three bodies are added and m_FeatureSolid is not used.
        for (int i = 0; i < m_nBodyCount; ++i) solids.add(m_pToolBodies[i].data());
        return 1;
    }
    return 0;
}

int CInteractiveFeature::GetFeatureFaces(MODENT_LIST& faces) {
    // Faces are added to what the caller's list already holds; it is not emptied first.
    for (int i = 0; i < m_FeatureFaces.num_ents(); ++i) faces.add(m_FeatureFaces[i]);
    return 1;
}

int CInteractiveFeature::AddFeatureFaces(MODENT_LIST& faces) {
    m_FeatureFaces.add(faces);
    return 1;
}

int CInteractiveFeature::GetSketchPlane(FRPosition& point, FRUnitVector& normal) {
    if (!DelegatesExtrude()) return 0;
    MOD_FACE start;
    // The description is asked directly, not through GetStartFace of this class, because that one
    // answers 1 without saying whether a face was found.
    if (GetFirstFeature()->GetStartFace(start) == 0 || start.isNULL()) return 0;
    return start.get_analytic_plane_params(point, normal) != 0 ? 1 : 0;
}

int CInteractiveFeature::GetStartFace(MOD_FACE& face) {
    if (!DelegatesExtrude()) return 0;
    // The description's own answer is dropped: 1 says that the call was passed on, so callers have
    // to test the face for null. The end face, swap and depth methods below answer in the same
    // way.
    GetFirstFeature()->GetStartFace(face);
    return 1;
}

int CInteractiveFeature::GetEndFace(MOD_FACE& face) {
    if (!DelegatesExtrude()) return 0;
    GetFirstFeature()->GetEndFace(face);
    return 1;
}

int CInteractiveFeature::SwapStartAndEndFaces() {
    if (!DelegatesExtrude()) return 0;
    GetFirstFeature()->SwapStartAndEndFaces();
    return 1;
}

int CInteractiveFeature::SetExtrudeDepth(double depth) {
    if (!DelegatesExtrude()) return 0;
    GetFirstFeature()->SetExtrudeDepth(depth);
    return 1;
}

int CInteractiveFeature::SetInteractiveType(int interactiveType) {
    m_iInteractiveType = interactiveType;
    return 1;
}

int CInteractiveFeature::UpdateImportedBody(MOD_BODY& body) {
    CComPtr<IFeature> imported = FindImportedBaseFeature();
    if (!imported) return 0;
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // The state is read once and kept, so that the opening and closing journal lines are written
    // as a pair or not at all.
    const bool journalled = journal != nullptr && journal->GetMacroRunStatus() == 0;
    if (journalled) {
        RecordJournalLine(L"'Korvath Block ForceRebuild");
        RecordJournalLine(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN");
    }
    // The host draws the feature's copy of the body, not the temporary body handed over.
    IBody2* hostBody = body.data();
    // The pointer is borrowed from the body handed in and not released here; that body must live
    // until the host has taken it over.
    if (hostBody != nullptr) hostBody->Display(0);
    SHORT replaced = 0;
    // While a feature is edited the edited feature takes the body as it stands.
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1)
        imported->SetBody2(hostBody, VARIANT_TRUE, &replaced);
    else
        imported->SetBody(hostBody, &replaced);
    if (journalled) {
        RecordJournalLine(L"#END IF");
        RecordJournalLine(L"'Korvath Block ForceRebuild");
    }
    // This is the host's own answer to the replacement; 0 also stands for no imported feature
    // having been found above.
    return static_cast<int>(replaced);
}

int CInteractiveFeature::SetWorkingBody(MOD_BODY& body) {
    if (body.isNULL()) return 0;
    // Interactive type 1 works on a copy made for it, while other types take the body as handed
    // over. A null body is refused and the earlier working body stays.
    m_WorkingBody = m_iInteractiveType == 1 ? body.copy() : body;
    return 1;
}

int CInteractiveFeature::GetOriginalBody(MOD_BODY& body) {
    if (m_OriginalBody.isNULL()) return 0;
    body = m_OriginalBody;
    return 1;
}

int CInteractiveFeature::DumpFeatureSolid() {
    // Having nothing to dump counts as success.
    if (m_FeatureSolid.isNULL()) return 1;
    return DebugDumpSolid(m_FeatureSolid, 1);
}

int CInteractiveFeature::GetMultiBodyFlag(int flag) { return m_bMultiBody; }

namespace {

CIfrRevolveFeature* RevolveDescription(CInteractiveFeature& feature) {
    // The type is checked as well as the class, so a description left behind by another feature
    // type is not treated as a revolve. With an empty list the cast of null gives null, which the
    // callers turn into 0.
    const int type = feature.GetType();
    if (type != KVFeatureBossRevolve && type != KVFeatureCutRevolve) return nullptr;
    return dynamic_cast<CIfrRevolveFeature*>(feature.GetFirstFeature());
}

} // namespace

int CInteractiveFeature::GetRevolveAxis(FRPosition& point, FRUnitVector& direction) {
    CIfrRevolveFeature* revolve = RevolveDescription(*this);
    return revolve != nullptr ? revolve->GetAxis(point, direction) : 0;
}

int CInteractiveFeature::GetRevolveAngle(double& angle) {
    CIfrRevolveFeature* revolve = RevolveDescription(*this);
    return revolve != nullptr ? revolve->GetRevolveAngle(angle) : 0;
}

int CInteractiveFeature::SetRevolveProfileSheet(MOD_BODY& sheet) {
    CIfrRevolveFeature* revolve = RevolveDescription(*this);
    if (revolve == nullptr) return 0;
    revolve->SetRevolveProfileSheet(sheet);
    return 1;
}

int CInteractiveFeature::GetHoleGenericType() const {
    // The answer is -1 both for a feature that is no hole and for a hole whose first description
    // is not a wizard hole, such as a simple or tapered one.
    if (m_iType != KVFeatureHole) return -1;
    auto* hole = dynamic_cast<CIfrWizardHole*>(GetFirstFeature());
    return hole != nullptr ? hole->GetGenericType() : -1;
}

int CInteractiveFeature::IsSimpleHoleFeature() const {
    if (m_iType != KVFeatureHole) return 0;
    KVFeature* first = GetFirstFeature();
    // The class of the first description decides, and either of the two will do. An empty list
    // gives null for both casts and so 0.
    return dynamic_cast<CIfrSimpleHole*>(first) != nullptr || dynamic_cast<CIfrTaperedHole*>(first) != nullptr ? 1 : 0;
}

int CInteractiveFeature::GetFirstHoleFlag() const { return IsSimpleHoleFeature(); }

void CInteractiveFeature::MarkCombinedCut() {
    if (m_iType != KVFeatureCutExtrude) return;
    // The flag sits on the description, so a cut without a cut-extrude description is passed over
    // silently.
    if (auto* cut = dynamic_cast<CIfrCutExtrudeFeature*>(GetFirstFeature())) cut->m_bFixedDepth = 1;
}

void CInteractiveFeature::MarkCutExtrudeEndCheck(int) {
    if (m_iType != KVFeatureCutExtrude) return;
    if (auto* cut = dynamic_cast<CIfrCutExtrudeFeature*>(GetFirstFeature())) cut->m_bCheckOppositeEnd = 1;
}

int CInteractiveFeature::GetRevolveProfileSheet(MOD_BODY& sheet) {
    CIfrRevolveFeature* revolve = RevolveDescription(*this);
    MOD_FACE face;
    if (revolve == nullptr || revolve->GetProfileFace(face) == 0) return 0;
    // The description supplies a face and the caller wants a sheet body, so one is built from the
    // face. Without a revolve or a profile face the sheet is not touched.
    return BuildRevolveProfileSheet(face, sheet);
}

int CInteractiveFeature::GetBodyCount(int& count) {
    // The count is a member of this object, so unlike the face queries this needs the type alone
    // and no description in the list.
    if (m_iType != KVFeatureBossExtrude && m_iType != KVFeatureCutExtrude) return 0;
    count = m_nBodyCount;
    return 1;
}

namespace {

/// Appends the first count faces of the array; 0 without an array.
int AppendFaces(const MOD_FACE* array, int available, int count, MODENT_LIST& faces) {
    if (array == nullptr) return 0;
    // The smaller of the two limits ends the loop: asking for 5 faces where 3 are available adds 3
    // and still answers 1.
    for (int i = 0; i < count && i < available; ++i) faces.add(array[i].data());
    return 1;
}

}  // namespace

int CInteractiveFeature::GetStartFaces(int count, MODENT_LIST& faces) {
    if (!DelegatesExtrude()) return 0;
    auto* extrude = dynamic_cast<CIfrFaceExtrudeFeature*>(GetFirstFeature());
    MOD_FACE* array = nullptr;
    if (extrude == nullptr || extrude->GetProfileFaces(array) == 0) return 0;
    // The array stays with the description and is not freed here. Its m_nProfileCount bounds the
    // end faces in GetEndFaces too.
    return AppendFaces(array, extrude->m_nProfileCount, count, faces);
}

int CInteractiveFeature::GetToolBodies(int count, MODENT_LIST& bodies) {
    if (!DelegatesExtrude() || m_pToolBodies == nullptr) return 0;
    for (int i = 0; i < count && i < m_nBodyCount; ++i) bodies.add(m_pToolBodies[i].data());
    return 1;
}

int CInteractiveFeature::GetEndFaces(int count, MODENT_LIST& faces) {
    if (!DelegatesExtrude()) return 0;
    auto* extrude = dynamic_cast<CIfrFaceExtrudeFeature*>(GetFirstFeature());
    MOD_FACE* array = nullptr;
    if (extrude == nullptr || extrude->GetEndFaces(array) == 0) return 0;
    return AppendFaces(array, extrude->m_nProfileCount, count, faces);
}

int CInteractiveFeature::Clone(CInteractiveFeature*& clone) {
    // The copy shares the manager pointer but gets descriptions and tool arrays of its own; the
    // caller receives it through the parameter and has to delete it.
    auto* copy = new CInteractiveFeature(m_pManager);
    clone = copy;
    copy->m_strName = m_strName;
    copy->m_iInteractiveType = m_iInteractiveType;
    copy->m_WorkingBody = m_WorkingBody;
    copy->m_OriginalBody = m_OriginalBody;
    copy->m_FeatureSolid = m_FeatureSolid;
    copy->m_bMultiBody = m_bMultiBody;
    copy->m_nBodyCount = m_nBodyCount;
    copy->m_Direction = m_Direction;
    copy->m_BodyWithoutFeature = m_BodyWithoutFeature;
    copy->m_bBoss = m_bBoss;
    copy->m_StartFace = m_StartFace;
    copy->m_bHasEndFace = m_bHasEndFace;
    copy->m_EndFace = m_EndFace;
    copy->m_bCreateFromProfile = m_bCreateFromProfile;
    copy->m_ProfileDirection = m_ProfileDirection;
    copy->m_ProfilePoint = m_ProfilePoint;
    copy->m_ProfileBody = m_ProfileBody;
    copy->m_FeatureFaces.add(m_FeatureFaces);
    copy->m_iType = m_iType;
    copy->m_dHoleRadius = m_dHoleRadius;
    // The copy's count must describe arrays of its own: a count without arrays would send
    // the tool-body queries past null pointers.
    copy->m_nBodyCount = 0;
    // SetToolArrays sets the count again along with new arrays. A source with 3 bodies and both
    // arrays gives a copy with 3; a source lacking either array gives one with 0.
    if (m_pToolBodies != nullptr && m_pToolStartFaces != nullptr)
        copy->SetToolArrays(m_nBodyCount, m_pToolBodies, m_pToolStartFaces);
    const std::pair<CObList*, CObList*> lists[] = {{&m_AuxFeatureList, &copy->m_AuxFeatureList},
                                                   {&m_FeatureList, &copy->m_FeatureList}};
    // The descriptions are cloned one by one, in order, because each object deletes its own lists.
    // Sharing the pointers would delete the same features twice.
    for (const auto& [from, to] : lists) {
        for (POSITION position = from->GetHeadPosition(); position != nullptr;) {
            auto* description = dynamic_cast<CIfrFeature*>(static_cast<KVFeature*>(from->GetNext(position)));
            CIfrFeature* cloned = nullptr;
            if (description != nullptr && description->Clone(cloned) == 1 && cloned != nullptr) to->AddTail(cloned);
        }
    }
    return 1;
}

void CInteractiveFeature::SetToolArrays(int count, const MOD_BODY* bodies, const MOD_FACE* startFaces) {
    // The old arrays go before the new ones are read, so the arguments must not be this object's
    // own arrays. A count of 0 or less just clears them.
    delete[] m_pToolStartFaces;
    delete[] m_pToolBodies;
    m_pToolStartFaces = nullptr;
    m_pToolBodies = nullptr;
    m_nBodyCount = 0;
    if (count <= 0) return;
    m_pToolBodies = new MOD_BODY[count];
    m_pToolStartFaces = new MOD_FACE[count];
    for (int i = 0; i < count; ++i) {
        if (bodies != nullptr) m_pToolBodies[i] = bodies[i];
        if (startFaces != nullptr) m_pToolStartFaces[i] = startFaces[i];
    }
    // The count is raised last, so it stays 0 until both arrays are in place. A null argument
    // leaves that array filled with default elements.
    m_nBodyCount = count;
}

int IsFaceSurfaceKindAllowed(const MOD_FACE& face, int count, const int* kinds) {
    if (face.isNULL() || kinds == nullptr) return 0;
    int kind = face.surf_type();
    // A cylinder-or-cone or free-form face is classified again from its shape.
    if (kind == MIL_CONE_FAMILY || kind == MIL_TO_BE_CLASSIFIED) {
        CSimGeomSurface* fitted = nullptr;
        const int analytic = RecognizeFaceGeometry(face, 1, fitted);
        // The class number is all that is wanted, so the fitted surface is deleted at once;
        // deleting null does no harm when none was made.
        delete fitted;
        // A free-form face classified as 1 is then compared as a plane. Results 0, 6 and 7 keep
        // the kind the modeller gave, and an unknown number rejects the face.
        switch (analytic) {
            case 1: kind = MIL_PLANE; break;
            case 2:
            case 3: kind = MIL_CONE_FAMILY; break;
            case 4: kind = MIL_SPHERE; break;
            case 5: kind = MIL_TORUS; break;
            case 0:
            case 6:
            case 7: break;
            default: return 0;
        }
    }
    for (int i = 0; i < count; ++i)
        if (kinds[i] == kind) return 1;
    return 0;
}


int CInteractiveFeature::GetExtrudeBetweenFaces(MOD_FACE first, MOD_FACE second, FRUnitVector& direction,
                                                double& depth) {
    auto classified = [](const MOD_FACE& face) {
        const int type = face.surf_type();
        return type >= MIL_PLANE && type <= MIL_TO_BE_CLASSIFIED;
    };
    if (first.isNULL() || second.isNULL() || !classified(first) || !classified(second)) return 0;
    // Cheap comparisons of the outline come first: the two ends must have as many inner loops as
    // each other and, below, as many edges around. A four-sided end facing a six-sided one is
    // turned down.
    if (first.num_internal_loops() != second.num_internal_loops()) return 0;
    const MOD_LOOP firstOuter = first.external_loop();
    const MOD_LOOP secondOuter = second.external_loop();
    if (firstOuter.isNULL() || secondOuter.isNULL() || firstOuter.num_coedges() != secondOuter.num_coedges()) return 0;
    // Only two parallel planes bound an extrusion whose direction their normals give.
    if (!IsPlanarFace(first) || !IsPlanarFace(second) || AreFacesParallelOrOpposed(first, second) == 0) return 0;

    const FRUnitVector normal = first.planar_normal();
    const FRPosition start = first.getPointOnFace();
    // This is the signed distance along the normal of the first face; a sideways offset between
    // the two sample points drops out of the product. With a normal of 0, 0, 1 and heights 2 and
    // -3 it is -5, so the direction turns to 0, 0, -1 and the depth becomes 5.
    const double along = (second.getPointOnFace() - start) % FRVector(normal);
    direction = along < 0.0 ? -normal : normal;
    if (FRVector(direction).len() == 0.0) return 0;
    const FRPosition end = start + FRVector(direction) * std::fabs(along);
    // The modeller answers a point it could not find with the origin.
    const FRPosition origin(0.0, 0.0, 0.0);
    if (start.distance(origin) == 0.0 || end.distance(origin) == 0.0) return 0;
    depth = start.distance(end);
    if (depth == 0.0) return 0;
    // Direction and depth are already written when this last test fails, so callers may use them
    // just when the answer is 1.
    return IsFaceSquareToAxis(direction, first) == 1 && IsFaceSquareToAxis(direction, second) == 1 ? 1 : 0;
}

void CInteractiveFeature::CollectFeatureFacesFromTreeBody() {
    KVDocument* document = GetActiveKVDocument();
    if (document == nullptr || m_FeatureSolid.isNULL()) return;
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    if (tree == nullptr) return;
    MOD_BODY treeBody;
    tree->GetBody(treeBody);
    if (treeBody.isNULL()) return;
    MODENT_LIST solidFaces;
    MODENT_LIST treeFaces;
    m_FeatureSolid.all_faces(solidFaces);
    treeBody.all_faces(treeFaces);
    for (int i = 0; i < solidFaces.num_ents(); ++i) {
        MOD_FACE face(solidFaces[i]);
        // One sample point stands for the whole face and is taken once, before the tree's faces
        // are walked.
        const FRPosition point = face.getPointOnFace();
        for (int j = 0; j < treeFaces.num_ents(); ++j) {
            MOD_FACE candidate(treeFaces[j]);
            // Both tests are needed: a point on a shared edge can lie on several faces, and a
            // coplanar face elsewhere can have the same geometry without holding the point.
            if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) {
                m_FeatureFaces.add(candidate.data());
                // The first match ends the search, so each face of the solid adds at most one face
                // of the tree body.
                break;
            }
        }
    }
}

int GetBodyVolume(const MOD_BODY& body, double& volume) {
    volume = 0.0;
    if (body.isNULL()) return 0;
    double values[12] = {};
    // The volume is the fourth of the twelve values. On failure it stays at 0.0, so the return
    // value is what tells a failure from an empty volume.
    if (FAILED(body.data()->GetMassProperties(1.0, values))) return 0;
    volume = values[3];
    return 1;
}

int GetExtrudeDraftFromEndFaces(const MOD_FACE& first, const MOD_FACE& second, int& draftFlag, double& faceAngle) {
    draftFlag = 0;
    faceAngle = 0.0;
    // The first face is used when it is planar; otherwise the second is taken without a test of
    // its own, and GetFaceDraftAngle decides whether it will do.
    const MOD_FACE& face = IsPlanarFace(first) ? first : second;
    int hasDraft = 0;
    double angle = 0.0;
    if (GetFaceDraftAngle(face, hasDraft, angle) == 0) return 0;
    draftFlag = hasDraft;
    // An angle is passed on just when there is draft; without it the caller gets 0.0, whatever the
    // measuring call left in the variable.
    faceAngle = hasDraft != 0 ? angle : 0.0;
    return 1;
}
