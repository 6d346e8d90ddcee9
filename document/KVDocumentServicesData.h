// What a document keeps for its services: the display manager, the face and part colour
// managers, the feature highlighter, the open progress dialog and its cancel flag, the undo
// list with its current index, and the auto-save value saved while creation runs. Built with
// the document and destroyed with it; it owns the managers, the dialog and the undo states.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"

class CDisplayManager;
class CFeatHighLighter;
class CProgressIndicatorInKV;
class KVDocument;
class KVFaceColorMgr;
class KVPartColorMgr;
struct KVUndoState;

class KORVAXFUNC_API KVDocumentServicesData {
public:
    /// Creates the display manager, the face and part colour managers and the highlighter.
    explicit KVDocumentServicesData(KVDocument* document);
    /// Closes the progress dialog, frees the undo states and deletes the managers.
    ~KVDocumentServicesData();
    KVDocumentServicesData(const KVDocumentServicesData&) = delete;
    KVDocumentServicesData& operator=(const KVDocumentServicesData&) = delete;

    /// The state at a 0-based index of the undo list (not range-tested).
    KVUndoState* State(int index) const { return static_cast<KVUndoState*>(m_UndoList[index]); }
    /// Frees every undo state and empties the list.
    void FreeUndoStates();

    CDisplayManager* m_pDisplayManager = nullptr;
    KVFaceColorMgr* m_pFaceColorMgr = nullptr;
    KVPartColorMgr* m_pPartColorMgr = nullptr;
    CFeatHighLighter* m_pFeatureHighLighter = nullptr;
    CProgressIndicatorInKV* m_pProgressDlg = nullptr;
    /// 1 after the progress dialog reported a cancel, until a dialog is started again.
    int m_bProgressCancelled = 0;
    /// KVUndoState pointers, oldest first; owned.
    AFR_Lin_List m_UndoList;
    /// 1-based position of the current state; the states at and after it form the redo tail.
    int m_nCurrentUndoIndex = 0;
    /// The host's auto-save preference while creation has it switched off.
    int m_nSavedAutoSave = 0;
};

/// The colours KVDocument::ChangeFaceColorLow paints.
enum FaceColor_e { FaceColor_Red = 0, FaceColor_Green = 1, FaceColor_Blue = 2 };
