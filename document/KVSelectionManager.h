// KVSelectionManager: the document's records of the entities picked for interactive
// recognition, with the loop records it derives when an edge and a face of one loop are both
// picked; the host's selection filters around the interactive dialog; the older recognition
// page's selection kept while the body is replaced; and the records moved onto a new body.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "document/KVSelectedObject.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <string>
#include <vector>

class KVDocument;

class KORVAXFUNC_API KVSelectionManager {
public:
    /// The host selection types whose filters the manager saves, clears and restores, in order.
    static constexpr int kFilterCount = 17;
    static const long kFilterTypes[kFilterCount];

    /// A manager of the document's picks; a null document throws an int.
    explicit KVSelectionManager(KVDocument* document);
    /// Deletes every record.
    virtual ~KVSelectionManager();
    KVSelectionManager(const KVSelectionManager&) = delete;
    KVSelectionManager& operator=(const KVSelectionManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    // ---- records ----------------------------------------------------------------------------

    /// Adds a record of the entity (edge 0, face 1, up-to face 4), or toggles its record when it
    /// has one, and links edges and faces into loop records. 1 when done; 0 for a null entity,
    /// another type, or (in dialog mode) no interactive dialog.
    int AddSelection(IDispatch* entity, int type);
    /// Deletes the entity's record, and takes it out of every loop record. 0 for a null entity
    /// or one without record.
    int RemoveSelection(IDispatch* entity);
    /// Deletes every record; 1.
    int RemoveAllSelections();
    /// Deletes every record of the type (taking each out of the loop records), keeping the
    /// others in order; 1.
    int RemoveSelectionsOfType(int type);
    /// The oldest record of the entity (the same host entity); 0 with null when there is none.
    int FindSelectedObject(IDispatch* entity, KVSelectedObject*& record) const;
    /// A new array (the caller deletes it) as long as the record list, filled oldest first with
    /// the entities of the type's records that are inactive (mode 0), active (1) or either (2);
    /// count the number filled. 0 with null and 0 when there are no records.
    int GetSelectedEntities(int type, IDispatch**& entities, int& count, int mode) const;
    int CountSelectionsOfType(int type, int& count) const;
    int CountProcessedSelections(int& count) const;
    /// Every record's processed flag 0; 1.
    int ClearProcessedFlags();
    /// The type's next display number; 0 for a type other than 0, 1, 2 and 4.
    int GetNextDisplayNumber(int type, int& number) const;
    int IncrementTypeCount(int type);
    /// The four display numbers back to 1; 1.
    int ResetDisplayNumbers();
    /// Links the record with the records of its loop (see the class comment); 0 when a
    /// switched-off edge or face finds no loop record to leave, else 1.
    int LinkEdgesAndLoops(KVSelectedObject* record);
    /// The records, oldest first (owned by the manager).
    const CObList& GetRecords() const { return m_Records; }

    // ---- the host's selection filters --------------------------------------------------------

    /// Keeps the filter state of each of the 17 types; 1.
    int SaveSelectionFilters();
    /// Puts the kept states back; 1.
    int RestoreSelectionFilters();
    /// Switches the 17 filters off; 1.
    int ClearSelectionFilters();
    /// Sets one filter; 1.
    int SetSelectionFilter(long type, int on);

    // ---- the older page's selection and a replaced body ---------------------------------------

    /// Keeps the older page's five boxes as entities of the body (by local part link); 0 unless
    /// the application is in page mode and the page exists.
    int SavePageSelection(MOD_BODY body);
    /// Gives the kept boxes back to the page as entities of the part's body; 0 unless in page
    /// mode with a page and a part body.
    int RestorePageSelection();
    /// Moves every record onto the part's current body (by local part link), selecting the
    /// processed ones in the host again; 0 without a part body or an interactive dialog.
    int RemapSelectionToHostBody();
    /// The loop of the edge on the face: the loop of the edge's coedge or of its partner whose
    /// face is the face; null when neither is.
    MOD_LOOP GetLoopOfEdgeOnFace(const MOD_EDGE& edge, const MOD_FACE& face) const;
    /// The loop record's loop on the body: its face and edge mapped by local part link (and kept
    /// in the record); null when either is missing.
    MOD_LOOP RemapLoopRecord(KVSelectedObject* record, const MOD_BODY& body) const;

    /// Writes the record count and each record's state to the file at path (replaced); 0 for a
    /// null path or a file that cannot be written.
    int DumpStatistics(const char* path) const;

    /// Set by the interactive dialog once it captured the host selection.
    int m_bCaptured = 0;
    /// The record lists the interactive dialog and the developer commands fill (not owned).
    CObList m_CapturedFaces{10};
    CObList m_LaterFaces{10};
    CObList m_CapturedEdges{10};
    CObList m_LaterEdges{10};

private:
    /// Links the record by the mode: in page mode always; in dialog mode unless the dialog's
    /// third list takes the picks. -1 in dialog mode without a dialog, else the linking result.
    int DecideLinking(KVSelectedObject* record);
    /// Makes a loop record of the loop with links first then second, appends it and counts the
    /// loop number up.
    void MakeLoopRecord(const MOD_LOOP& loop, KVSelectedObject* first, KVSelectedObject* second);
    /// Switches the loop record off and empties its links, clearing their linked flags.
    void ReleaseLoop(KVSelectedObject* loop);
    /// Takes a record about to be deleted out of every loop record (releasing those no longer
    /// complete), and clears the linked flags of its own links.
    void DetachFromLoops(KVSelectedObject* record);
    /// 1 while some loop record other than except holds the record.
    bool HeldByALoop(const KVSelectedObject* record, const KVSelectedObject* except) const;
    int& NumberOf(int type);

    KVDocument* m_pDocument = nullptr;
    /// The records, owned, oldest first.
    CObList m_Records{10};
    int m_nEdgeNumber = 1;
    int m_nFaceNumber = 1;
    int m_nLoopNumber = 1;
    int m_nUpToFaceNumber = 1;
    int m_nInvalidNumber = 0;
    short m_SavedFilters[kFilterCount] = {};
    std::vector<MOD_FACE> m_PageFaces;
    std::vector<MOD_EDGE> m_PageEdges;
    std::vector<MOD_FACE> m_PageSecondFaces;
    std::vector<MOD_FACE> m_PageThirdFaces;
    std::vector<MOD_FACE> m_PageFourthFaces;
};

/// A loop record holds at least one edge record and at least one record of another kind.
KORVAXFUNC_API bool IsCompleteLoopRecord(const KVSelectedObject* loop);
