// CDraftsManager: the document's manager of draft recognition, the automatic draft stage. It
// finds draft groups itself (a planar neutral face and the faces meeting it at one slant),
// merges and orders them, and hands each to the interactive draft recogniser; it counts the
// drafts that recogniser accepted.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

class KVDocument;

class KORVAXFUNC_API CDraftsManager {
public:
    explicit CDraftsManager(KVDocument* document);
    virtual ~CDraftsManager();
    CDraftsManager(const CDraftsManager&) = delete;
    CDraftsManager& operator=(const CDraftsManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// The draft stage on the document's working body: 0 when no draft group was found, else 1
    /// (whether or not a group was recognised as a draft).
    int RecognizeAutomatic();
    /// The number of drafts the last recognition made; 1.
    int GetDraftsCount(int& count) const;

    /// A face the draft faces of both groups meet at one angle, its normal along the first
    /// group's neutral face, or a null face; sameDrafts 1 when both groups hold the same draft
    /// faces.
    MOD_FACE getCommonFace(MOD_FACE firstNeutral, MODENT_LIST firstDrafts, MOD_FACE secondNeutral,
                           MODENT_LIST secondDrafts, int& sameDrafts);
    /// Of two groups with the same draft faces, the index of the one to drop.
    int findDraftToSkip(int first, MOD_FACE firstNeutral, MODENT_LIST firstDrafts, int second, MOD_FACE secondNeutral,
                        MODENT_LIST secondDrafts);
    /// 1 when a loop of the neutral face is ringed by draft faces only, all at one angle: the
    /// basic-feature stage takes such a group as an extrude with draft.
    int checkDraftedExtrude(MOD_FACE neutral, MODENT_LIST drafts);

    // ---- finding the draft groups ----

    /// Rebuilds the candidates and the groups from the faces to examine; 1 when a candidate
    /// neutral face was found.
    int CreateDraftSelectionLists();
    /// Groups the candidates by adjacency and builds the draft groups; 1.
    int CreateDraftSelectionData();
    int CheckAndAddToCandidateFacesList(MOD_FACE& face);
    /// A planar face with a neighbour at a slant whose normal lies along an axis, or whose
    /// loops each have one convexity.
    int IsValidNeutralFace(MOD_FACE& face);
    void GetNeutralFaceIndexesFromConnectedFaceList(MODENT_LIST& group, CList<int, const int&>& indexes);
    /// 1 when no two edges leaving the face are parallel.
    int ParallelEdgesCheck(MOD_FACE& face);
    /// Appends the distinct angles (not near 0) at which the neighbours meet the face.
    void GetAngleList(MOD_FACE& face, MODENT_LIST& neighbours, CList<double, double>& angles);
    /// The signed draft of the second face against the first along their shared edge; 0 when
    /// they share none.
    double GetAngleBetweenFaces(MOD_FACE& first, MOD_FACE& second);
    int IsAngleDuplicate(double& angle, CList<double, double>& angles);
    /// Appends the neighbours of the neutral face at the angle that have no inner loop and
    /// are not bordered, away from it, by a cylinder whose axis lies along them.
    void GetSameAngleFaces(MOD_FACE& neutral, double& angle, MODENT_LIST& out);

    // ---- state, for the stage and its tests ----

    /// The faces to examine: all faces of the working body, or the one local face.
    MODENT_LIST& GetFacesToExamine() { return m_FacesToExamine; }
    const MODENT_LIST& GetCandidateNeutralFaces() const { return m_CandidateNeutralFaces; }
    int GetGroupCount() const { return static_cast<int>(m_NeutralFaces.size()); }
    const MOD_FACE& GetGroupNeutralFace(int i) const { return m_NeutralFaces[static_cast<std::size_t>(i)]; }
    const MODENT_LIST& GetGroupDraftFaces(int i) const { return m_DraftFaces[static_cast<std::size_t>(i)]; }
    /// The groups in the order of their hand-over (after merging), those without draft faces last.
    std::vector<int> OrderGroups() const;
    /// Merges and drops groups as the stage does before ordering them.
    void MergeGroups();

private:
    /// Hands one group to the interactive draft recogniser through the shared selection set;
    /// 1 when a draft was recognised and registered.
    int HandOverGroup(int group);
    /// The interactive recognition of the draft in the selection set: a new interactive
    /// feature on the working body, registered with the document when recognised.
    int RecognizeSelectedDraft();
    void PutWorkingBodyIntoHost();
    void RestrictToLocalFace();

    int m_nDraftsCount = 0;
    std::vector<MOD_FACE> m_NeutralFaces;
    std::vector<MODENT_LIST> m_DraftFaces;
    MODENT_LIST m_CandidateNeutralFaces;
    MODENT_LIST m_FacesToExamine;
    KVDocument* m_pDocument = nullptr;
};

/// 1 when both faces are planar, their normals parallel or opposite, and they lie in one plane
/// (the distance between their planes within FR_RESABS).
KORVAXFUNC_API int AreFacesCoplanar(const MOD_FACE& first, const MOD_FACE& second);
