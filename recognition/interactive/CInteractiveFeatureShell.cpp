// CInteractiveFeature: the interactive shell. The engine recognises the shell that the first
// selected face belongs to on a marked copy of the working body and fills its hollow there;
// the description keeps the lip faces, a point on each and the wall thickness.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrShellFeat.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "modeler/PartLinks.h"
#include "platform/engine/FRShell.h"

#include <vector>

namespace {

/// Ends the engine's shell session and frees its results on every road out.
class ShellSession {
public:
    // The constructor and destructor pair the engine's start and end calls, so an early return in
    // RecognizeShell still closes the session. The shells in the list, and pointers to them, are
    // valid only while this object lives.
    ShellSession() { FRShellInitialize(); }
    ~ShellSession() {
        FRShellTerminate();
        FRDeleteShell(shells);
    }
    ShellSession(const ShellSession&) = delete;
    ShellSession& operator=(const ShellSession&) = delete;
    AFRList<FRShellFeature*> shells;
};

bool IsFaceOf(const MOD_BODY& body, const MOD_FACE& face) {
    MODENT_LIST faces;
    body.all_faces(faces);
    return faces.find(face.data()) != 0;
}

}  // namespace

// Translates the shell's inner faces, which belong to the recognised body, to their counterparts
// on the tree body through the part links. Faces without a counterpart are skipped, and the result
// is the length of the whole list, including entries it held before the call.
int CollectShellInnerFacesOnTreeBody(FRShellFeature& shell, MODENT_LIST& faces) {
    KVDocument* document = GetActiveKVDocument();
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    MOD_BODY treeBody;
    if (tree != nullptr) tree->GetBody(treeBody);
    if (treeBody.isNULL()) return faces.num_ents();
    AFRList<IFace*>& inner = shell.GetInnerFaces();
    for (int i = 0; i < inner.num_entry(); ++i) {
        const MOD_FACE linked = FindBodyFaceLinkedTo(treeBody, GetPartLinkFace(MOD_FACE(inner[i])));
        if (linked.notNULL()) faces.push(linked.data());
    }
    return faces.num_ents();
}

int RemoveFacesNotInBody(MODENT_LIST& faces, const MOD_BODY& body) {
    // Running from the end keeps the indexes still to be visited valid when an entry is removed.
    for (int i = faces.num_ents() - 1; i >= 0; --i)
        if (!IsFaceOf(body, MOD_FACE(faces[i]))) faces.remove(i);
    return 1;
}

int CInteractiveFeature::RecognizeShell() {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (GetActiveKVDocument() == nullptr || selection == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST selected;
    selection->GetFaces(selected);
    MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() == 0) return 0;

    // This copy is taken before any mark is set, so the original body carries none.
    m_OriginalBody = m_WorkingBody.copy();
    for (int i = 0; i < faces.num_ents(); ++i) {
        DefineDelFacesAttribType(MOD_FACE(faces[i]).entity());
        SetDelFacesMark(MOD_FACE(faces[i]));
    }
    // A copy has its own face objects, so the selected faces cannot be looked up in it directly.
    // The marks travel with the copy and identify them there, after which both bodies are cleared.
    m_BodyWithoutFeature = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);
    MODENT_LIST all;
    MODENT_LIST marked;
    m_BodyWithoutFeature.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(all[i]))) marked.add(all[i]);
    ClearDelFacesMarks(m_BodyWithoutFeature);
    if (marked.num_ents() == 0) return 0;

    FRShellClue clue;
    // One face is enough as a clue; further selected faces have no influence on the recognition.
    clue.GetFaces().push_entry(MOD_FACE(marked[0]).data());
    ShellSession session;
    FROutcome outcome =
        FRRecognizeShell(m_BodyWithoutFeature.data(), clue, session.shells, FRShellControls());
    // Exactly one shell must come back: none, or several to choose from, counts as failure.
    if (!outcome.ok() || session.shells.num_entry() != 1) return 0;
    FRShellFeature* shell = session.shells[0];
    // The inner faces are gathered before the suppression, which fills the hollow they bound.
    CollectShellInnerFacesOnTreeBody(*shell, m_FeatureFaces);
    outcome = FRSuppressShell(m_BodyWithoutFeature.data(), session.shells, FRShellSuppressionControls());
    if (!outcome.ok() || shell->IsSuppressed() == 0) return 0;

    MODENT_LIST lips;
    AFRList<IFace*>& lipFaces = shell->GetLipFaces();
    for (int i = 0; i < lipFaces.num_entry(); ++i)
        if (lipFaces[i] != nullptr) lips.add(lipFaces[i]);
    // Filling the hollow changes the body, so lip faces that are no longer part of it are dropped
    // before points are taken on the rest.
    RemoveFacesNotInBody(lips, m_BodyWithoutFeature);
    std::vector<FRPosition> points;
    for (int i = 0; i < lips.num_ents(); ++i) {
        const MOD_FACE lip(lips[i]);
        FRPosition middle;
        FRUnitVector normal;
        // The parametric middle of a ring-shaped lip falls into its opening, off the face; another
        // point of the face is then used. Either way each lip gets one point, in the order of the
        // lips.
        const bool onFace = lip.EvalparametricMidPos(middle, normal) != 0 && lip.isOnFace(middle, 0) == 1;
        points.push_back(onFace ? middle : lip.get_point_on_face());
    }
    auto* description = new CIfrShellFeat;
    description->SetLipFaces(lips);
    description->SetThickness(shell->GetShellParameters().GetThickness());
    description->SetLipFacePoints(points);
    m_FeatureList.AddTail(description);
    m_iType = KVFeatureShell;
    return 1;
}
