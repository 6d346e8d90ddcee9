// The combined extrude nodes: the merged feature each builds from its data, and its hand-over
// to the document's list at creation.
#include "feature_tree/CCombinedExtrudeFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CExtrudeFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "platform/host/IModeler.h"
#include "platform/host/IZanthec.h"
#include "modeler/AFSHelpers.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/combination/CombinedFeatureData.h"
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <vector>

// Builds one feature to stand for a group of extrudes or revolves and later swaps it into the
// document. SetData comes first: it stores the values and leaves a clone of the seed's or source's
// feature in m_pCombinedFeature, given either the arrays of all profiles or a newly swept or
// revolved tool body. PrepareFeature then puts that clone in the seed's place in the document's
// list and retires the features it replaces. Engine features and interactive features carry the
// merged data differently, so the builders have a branch for each.
IMPLEMENT_DYNAMIC(CCombinedExtrudeFeature, CCombinedFeature)
IMPLEMENT_DYNAMIC(CCombinedCoplanarExtrFeature, CCombinedExtrudeFeature)
IMPLEMENT_DYNAMIC(CCombinedCutExtrFeature, CCombinedExtrudeFeature)

namespace {

// Keeps the order of the list, because BuildCombinedFeature passes profiles, end faces and bodies
// on as separate arrays that share one count.
std::vector<MOD_FACE> FacesOf(const MODENT_LIST& list) {
    std::vector<MOD_FACE> faces;
    for (int i = 0; i < list.num_ents(); ++i) faces.emplace_back(list[i]);
    return faces;
}

std::vector<MOD_BODY> BodiesOf(const MODENT_LIST& list) {
    std::vector<MOD_BODY> bodies;
    for (int i = 0; i < list.num_ents(); ++i) bodies.emplace_back(static_cast<IUnknown*>(list[i]));
    return bodies;
}

/// The clone keeps the seed's place in the creation passes.
void CopyPassFields(KVFeature& from, KVFeature& to, int type) {
    // The type comes from the combined node, not from the seed, while the other three fields are
    // the seed's.
    to.SetType(type);
    to.m_iStageTag = from.m_iStageTag;
    to.m_bInteractivePass = from.m_bInteractivePass;
    to.m_bVolumeApplied = from.m_bVolumeApplied;
}

// Collects the faces the feature lacks and adds them in one call. With A and B present and B and C
// given, only C is added; when none is missing the feature is left untouched.
void AddMissingFaces(KVFeature& feature, const MODENT_LIST& faces) {
    MODENT_LIST present;
    feature.GetFeatureFaces(present);
    MODENT_LIST missing;
    for (int i = 0; i < faces.num_ents(); ++i)
        if (present.find(static_cast<IUnknown*>(faces[i])) == 0) missing.add(static_cast<IUnknown*>(faces[i]));
    if (missing.num_ents() > 0) feature.AddFeatureFaces(missing);
}

}  // namespace

// ---- CCombinedExtrudeFeature ---------------------------------------------------------------------

CCombinedExtrudeFeature::~CCombinedExtrudeFeature() { delete m_pCombinedFeature; }

// The pointer is only lent: the node still deletes the feature in its destructor unless
// PrepareFeature has passed it on.
int CCombinedExtrudeFeature::GetResultFeature(KVFeature*& feature) const {
    feature = m_pCombinedFeature;
    return feature != nullptr ? 1 : 0;
}

int CCombinedExtrudeFeature::Merge(KVFeature* seed, KVFeature* member) {
    (void)seed;
    (void)member;
    // The base class's TakeOverMemberFeatures would stop at this 0, but PrepareFeature below does
    // not go through it. The merged feature is already complete by then, so there is nothing to
    // merge pair by pair.
    return 0;
}

// The result stays null when the node has no seed. A result that is neither an interactive feature
// nor a CFeature is also turned into null, which makes BuildCombinedFeature return 0.
KVFeature* CCombinedExtrudeFeature::SeedResult() const {
    KVFeature* result = nullptr;
    if (GetRelated() != nullptr) GetRelated()->GetResultFeature(result);
    return dynamic_cast<CInteractiveFeature*>(result) != nullptr || dynamic_cast<CFeature*>(result) != nullptr ? result
                                                                                                              : nullptr;
}

int CCombinedExtrudeFeature::PrepareFeature() {
    // A node that is not shown, is dissolved or has no merged feature returns 1 without touching
    // the list, so the group's own features stay in it.
    if (GetState() != PFTreeShown || IsDissolved() != 0 || m_pCombinedFeature == nullptr) return 1;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    KVFeature* seedFeature = nullptr;
    if (document == nullptr || GetFeature(seedFeature) == 0) return 0;
    CObList& list = document->GetFeatureList();
    // Checked before any member is removed: without the seed's feature in the list there is no
    // place for the merged one, and the list must then stay as it is.
    if (list.Find(seedFeature) == nullptr) return 1;
    for (POSITION position = GetMembers().GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(GetMembers().GetNext(position));
        KVFeature* feature = nullptr;
        // The seed's feature must stay in the list through this loop, since its position is what
        // the merged feature takes afterwards.
        if (member->GetFeature(feature) == 0 || feature == seedFeature) continue;
        const POSITION at = list.Find(feature);
        if (at == nullptr) continue;
        list.RemoveAt(at);
        RetireFeature(feature);
    }
    // The merged feature takes the place first, and the seed's feature is retired afterwards. From
    // then on this node owns the retired feature and deletes it in the base destructor.
    document->ReplaceFeatureInFeatList2(seedFeature, m_pCombinedFeature, 0);
    RetireFeature(seedFeature);
    // The document's list owns the merged feature from now on.
    m_pCombinedFeature = nullptr;
    return 1;
}

// ---- CCombinedCoplanarExtrFeature ----------------------------------------------------------------

int CCombinedCoplanarExtrFeature::SetData(CCombinedFeatureData* data, const CObList& members) {
    // Cleared before the kind of data is checked, so a rejected call does not leave these values
    // from an earlier one.
    m_dDepth = 0.0;
    m_dFaceAngle = 0.0;
    m_bDraft = 0;
    m_nProfileCount = 0;
    auto* coplanar = dynamic_cast<CCombinedCoplanarExtrFeatData*>(data);
    if (coplanar == nullptr) return 0;
    AddMembers(members);
    m_bDraft = coplanar->m_bDraft;
    m_ProfileBodies = coplanar->m_ProfileSolids;
    m_ProfileFaces = coplanar->m_StartFaces;
    m_bUpToVertex = coplanar->m_bNoEndFace;
    // An extrude up to a vertex has no end faces to copy, and its depth stays at the 0 set above.
    if (m_bUpToVertex == 0) {
        m_EndFaces = coplanar->m_EndFaces;
        m_dDepth = coplanar->m_dDepth;
    }
    m_dFaceAngle = coplanar->m_dSideFaceAngle;
    m_nProfileCount = coplanar->m_nProfileCount;
    m_CombinedFaces = coplanar->m_FeatureFaces;
    return BuildCombinedFeature();
}

int CCombinedCoplanarExtrFeature::BuildCombinedFeature() {
    KVFeature* seed = SeedResult();
    const int type = GetType();
    if (seed == nullptr || (type != KVFeatureBossExtrude && type != KVFeatureCutExtrude)) return 0;
    // The arrays are later passed as bare pointers with m_nProfileCount as their length, so every
    // list must hold exactly that many entries. With a count of 3 and only 2 end faces the build
    // returns 0. End faces are exempt for an extrude up to a vertex.
    if (m_ProfileFaces.num_ents() != m_nProfileCount || m_ProfileBodies.num_ents() != m_nProfileCount ||
        (m_bUpToVertex == 0 && m_EndFaces.num_ents() != m_nProfileCount))
        return 0;
    std::vector<MOD_FACE> profiles = FacesOf(m_ProfileFaces);
    std::vector<MOD_FACE> ends = FacesOf(m_EndFaces);
    const std::vector<MOD_BODY> bodies = BodiesOf(m_ProfileBodies);

    // An engine feature keeps the merged data in combined fields of its own, so cloning it and
    // filling those fields is enough.
    if (auto* engine = dynamic_cast<CExtrudeVolumeFeature*>(seed)) {
        CFeature* cloned = nullptr;
        if (engine->Clone(cloned) == 0) return 0;
        auto* clone = dynamic_cast<CExtrudeVolumeFeature*>(cloned);
        // A clone of another class has no owner yet, so it is deleted here before giving up.
        if (clone == nullptr) {
            delete cloned;
            return 0;
        }
        CopyPassFields(*seed, *clone, type);
        clone->m_bCombined = 1;
        clone->m_nProfileFaces = m_nProfileCount;
        clone->m_CombinedBodies = m_ProfileBodies;
        clone->m_ProfileFaces = m_ProfileFaces;
        // Up to a vertex there is no end face and no depth to hand over; m_iCombinedEndKind below
        // carries that choice instead.
        if (m_bUpToVertex == 0) {
            clone->m_CombinedEndFaces = m_EndFaces;
            clone->m_dCombinedDepth = m_dDepth;
        }
        clone->m_bCombinedDraft = m_bDraft;
        clone->m_dCombinedDraftAngle = m_dFaceAngle;
        clone->m_iCombinedEndKind = m_bUpToVertex;
        AddMissingFaces(*clone, m_CombinedFaces);
        m_pCombinedFeature = clone;
        return 1;
    }

    auto* interactive = static_cast<CInteractiveFeature*>(seed);
    // Read from the seed, not from the clone, whose descriptions are deleted just below. Its type
    // and name are carried over to the new description.
    auto* seedDescription = dynamic_cast<CIfrFaceExtrudeFeature*>(interactive->GetFirstFeature());
    CInteractiveFeature* clone = nullptr;
    if (interactive->Clone(clone) == 0 || clone == nullptr) return 0;
    CopyPassFields(*seed, *clone, type);
    // The cloned descriptions are replaced by a single one covering all profiles. The list only
    // holds pointers, so each one taken out has to be deleted by hand.
    CObList& descriptions = clone->GetFeatureList();
    while (!descriptions.IsEmpty()) delete static_cast<KVFeature*>(descriptions.RemoveHead());

    CIfrFaceExtrudeFeature* description = nullptr;
    if (type == KVFeatureBossExtrude) {
        description = new CIfrBossExtrudeFeature;
    } else {
        auto* cut = new CIfrCutExtrudeFeature;
        // The end condition is probed against the faces of every merged profile.
        cut->m_CombinedEndFaces.add(m_ProfileFaces);
        cut->m_CombinedEndFaces.add(m_EndFaces);
        description = cut;
    }
    if (seedDescription != nullptr) {
        description->SetType(seedDescription->GetType());
        description->SetName(seedDescription->GetName());
    }
    // The two Alloc calls below receive pointers without a length, so the profile count is set
    // ahead of them.
    description->m_nProfileCount = m_nProfileCount;
    description->m_bMultiProfile = 1;
    description->SetProfileFace(profiles.front());
    description->AllocProfileFaces(profiles.data());
    if (m_bUpToVertex == 0) {
        description->AllocEndFaces(ends.data());
        description->SetExtrudeDepth(m_dDepth);
    }
    description->SetFaceAngle(m_dFaceAngle);
    description->SetUpToVertex(m_bUpToVertex);
    description->SetDraftFlag(m_bDraft);
    descriptions.AddTail(description);

    std::vector<MOD_FACE> starts = profiles;
    clone->SetToolArrays(m_nProfileCount, bodies.data(), starts.data());
    clone->SetMultiBody(1);
    AddMissingFaces(*clone, m_CombinedFaces);
    m_pCombinedFeature = clone;
    return 1;
}

// ---- CCombinedCutExtrFeature ---------------------------------------------------------------------

int CCombinedCutExtrFeature::SetData(int reversed, double depth, const MOD_FACE& profileFace,
                                     const MOD_BODY& profileSheet, const CObList& members, KVFeature* source) {
    // Stored before the build, which reads them: the extrude path uses the direction and the
    // depth, the revolve path the profile face and sheet.
    m_bReversed = reversed;
    m_dDepth = depth;
    m_ProfileFace = profileFace;
    m_ProfileSheet = profileSheet;
    if (BuildCombinedFeature(source) == 0) return 0;
    // Comes after the build because AddMembers hides the members' nodes. When the build fails they
    // stay visible and the node has no members.
    AddMembers(members);
    return 1;
}

namespace {
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

int CCombinedCutExtrFeature::BuildCombinedFeature(KVFeature* source) {
    if (source == nullptr) return 0;
    const int type = GetType();
    // A revolve needs neither the depth nor the direction flag, so it branches off before the
    // start and end faces are looked up.
    if (type == KVFeatureBossRevolve || type == KVFeatureCutRevolve) return BuildCombinedRevolve(source);
    if (type != KVFeatureBossExtrude && type != KVFeatureCutExtrude) return 0;
    MODENT_LIST starts;
    MODENT_LIST ends;
    // One profile is swept, so the source must have exactly one start face. The result of the end
    // face lookup is not checked, because end faces matter only in the reversed case.
    if (GetExtrudeStartFaces(source, starts) == 0 || starts.num_ents() != 1) return 0;
    GetExtrudeEndFaces(source, ends);
    // Reversed, the profile is the source's end face. Unless there is exactly one, the profile is
    // a null face, which the test below turns into a 0.
    const MOD_FACE profile = m_bReversed == 1 ? (ends.num_ents() == 1 ? MOD_FACE(ends[0]) : MOD_FACE())
                                              : MOD_FACE(starts[0]);
    FRPosition point;
    FRUnitVector normal;
    // The profile must be planar, since its plane normal gives the sweep direction.
    if (profile.isNULL() || profile.get_analytic_plane_params(point, normal) == 0) return 0;
    // The walls lean as they leave the profile by its edge angle A away from the right angle:
    // an edge angle below it widens the solid, one above it narrows the solid.
    int drafted = 0;
    double angle = 0.0;
    // An edge angle of 85 degrees gives a draft of +5 degrees and one of 95 degrees gives -5, both
    // in radians. Without a measured draft the walls stay straight.
    const double draft = GetFaceDraftAngle(profile, drafted, angle) == 1 && drafted != 0 ? kHalfPi - angle : 0.0;
    // The sweep runs against the normal: a normal of (0, 0, 1) and a depth of 0.03 move the
    // profile by (0, 0, -0.03).
    MOD_BODY tool = profile.loop().sweep(-(FRVector(normal) * m_dDepth), draft);
    if (tool.isNULL()) return 0;
    tool.removeRedundantTopology();

    if (auto* engine = dynamic_cast<CExtrudeVolumeFeature*>(source)) {
        CFeature* clone = nullptr;
        if (engine->Clone(clone) == 0 || clone == nullptr) return 0;
        CopyPassFields(*source, *clone, type);
        clone->SetFeatureSolid(tool);
        // The clone still has the source's start and end faces. As the sweep began at the source's
        // end face, the two change roles.
        if (m_bReversed == 1) clone->SwapStartAndEndFaces();
        clone->SetDepth(m_dDepth);
        m_pCombinedFeature = clone;
        return 1;
    }
    auto* interactive = dynamic_cast<CInteractiveFeature*>(source);
    CInteractiveFeature* clone = nullptr;
    if (interactive == nullptr || interactive->Clone(clone) == 0 || clone == nullptr) return 0;
    CopyPassFields(*source, *clone, type);
    clone->SetFeatureSolid(tool);
    if (m_bReversed == 1) clone->SwapStartAndEndFaces();
    clone->SetExtrudeDepth(m_dDepth);
    clone->MarkCombinedCut();
    m_pCombinedFeature = clone;
    return 1;
}

int CCombinedCutExtrFeature::BuildCombinedRevolve(KVFeature* source) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(source);
    auto* revolve = interactive != nullptr ? dynamic_cast<CIfrRevolveFeature*>(interactive->GetFirstFeature()) : nullptr;
    // The axis comes from the source's revolve description, while the outline comes from the
    // merged profile stored by SetData. Without all three there is nothing to revolve.
    if (revolve == nullptr || m_ProfileFace.isNULL() || m_ProfileSheet.isNULL()) return 0;
    FRPosition point;
    FRUnitVector direction;
    revolve->GetAxis(point, direction);
    const MOD_LOOP loop = m_ProfileFace.loop();
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModeler> modeler;
    if (loop.isNULL() || host == nullptr || host->GetModeler(&modeler) != S_OK || !modeler) return 0;
    const double axisPoint[3] = {point.x(), point.y(), point.z()};
    const double axisDirection[3] = {direction.x(), direction.y(), direction.z()};
    // Passed empty to the modeler and cleared before the status is looked at, so that its contents
    // are released on failure too.
    VARIANT ends;
    VariantInit(&ends);
    CComPtr<IBody2> revolved;
    // The angle is 2 pi in radians, so the profile's loop makes a full turn about the axis.
    const HRESULT status = modeler->RevolveLoop(loop.data(), axisPoint, axisDirection, 6.2831853071796, &ends, &revolved);
    VariantClear(&ends);
    if (status != S_OK || !revolved) return 0;
    MOD_BODY tool(revolved.p);
    tool.removeRedundantTopology();
    CInteractiveFeature* clone = nullptr;
    if (interactive->Clone(clone) == 0 || clone == nullptr) return 0;
    CopyPassFields(*source, *clone, GetType());
    clone->SetFeatureSolid(tool);
    if (KVFeature* description = clone->GetFirstFeature()) description->SetRevolveProfileSheet(m_ProfileSheet);
    m_pCombinedFeature = clone;
    return 1;
}
