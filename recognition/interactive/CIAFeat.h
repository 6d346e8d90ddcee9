// CIAFeat: the interactive feature recognition dialog. It holds which of its selection lists
// takes the picks and its current edge and face (what the selection manager reads and sets of
// it), the dialog's saved window rectangle, which start-up fills from the setting
// "uiCIAFeatDlg_c" and the dialog stores again whenever it moves, and the operations through
// which a replayed macro repeats what the user did in the dialog. Its actions (recognise,
// finish, delete faces, undo, redo, clear, cancel, the chain box, the automatic and local runs,
// show features) run and journal their lines. Its window is the application's active modeless
// dialog while it is open: the host's selection changes reach it as the private command 2002 and
// the application's close request as 2001, and the clicks on its buttons arrive through its
// message map. Its two selection lists are windows of their own; its other controls are states
// (enabled, checked, shown, caption) that its handlers set.
#pragma once

#include "core/KVModelessDlg.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CRect.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MSG;
class KVSelectedObject;

class CInteractiveSelectionSet;
class KORVAXFUNC_API CIAFeat : public KVModelessDlg {
    DECLARE_DYNAMIC(CIAFeat)
public:
    /// The dialog's template, the control ids of its two selection lists and of the second
    /// list's caption, and the command the dialog posts to itself to refresh its lists.
    enum { IDD = 219, IDC_FIRST_LIST = 1167, IDC_THIRD_LIST = 1143, IDC_THIRD_LIST_CAPTION = 1211,
           IDC_REFRESH_LISTS = 33000 };

    CIAFeat();
    ~CIAFeat() override;
    CIAFeat(const CIAFeat&) = delete;
    CIAFeat& operator=(const CIAFeat&) = delete;

    /// Registers a layout for template 219 when none is registered for it.
    static void RegisterTemplate();
    /// Makes the window from template 219 without an owner (its opening runs OnInitDialog) and
    /// shows it unless a recorded macro is replayed; 0 when the window cannot be made.
    int CreateModeless();

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    // The option copies of the intermediate-options step, set by the step or by replay.
    static int s_bBasicFeatures;
    static int s_bChamFil;
    static int s_bHoles;
    static int s_bRibFeatures;
    static int s_bAddRemoveVolumes;
    /// The sheet-metal option, copied with the others when the dialog opens; no journal line
    /// carries it.
    static int s_bSheetMetal;

    // ---- the dialog's recognise buttons. Each takes the host's selection as the dialog's
    // lists, journals the selection and the command (outside a replayed command) and asks the
    // document's interactive recognition manager to recognise. ----

    /// Recognise (button 4). Nothing selected for a type that needs a selection: a message, 0.
    /// A boss, boss revolve or base flange with nothing, one face (not for the revolve) or
    /// every face of the part selected is first tried as the part's base feature: found, the
    /// run goes on to the feature tree and the dialog closes. Otherwise faces or edges (not
    /// both) are recognised as the chosen type; the result (0 failure, the selection kept).
    virtual int OnRecognize();
    /// Finish (the dialog's OK command): the selection still in the lists is recognised (unless
    /// a base feature completed the run), the dialog closes and the features recognised are
    /// kept. Without a document or interactive manager nothing happens. The document and the
    /// dialog may be gone afterwards.
    void OnOK() override;

    // ---- the dialog's other actions, each journalled outside a replayed command ----

    /// Recognises the selection in delete-faces mode ("IADeleteFacesFromUI"); its result.
    int OnDeleteFaces();
    /// One recognition step back ("IAUndo"), the selection dropped first; 0 when there was none.
    int OnUndo();
    /// One recognition step forward again ("IARedo"); 0 when there was none.
    int OnRedo();
    /// Every selection record inactive and the host selection empty ("IAClearAllSelection");
    /// 0 without a document or selection manager.
    int OnClearAllSelection();
    /// The cancel command: ends the command, the part put back as it was ("IAOnCancel"). The
    /// document and the dialog may be gone afterwards.
    void OnCancel() override;
    /// The window's close button: as cancel, without its journal line.
    void OnClose();
    /// The application closes the dialog (command 2001: its part goes, say): the command ends
    /// with the part put back, the selection kept and nothing journalled.
    void CloseDialog() override;
    /// 1 while the delete-faces action recognises.
    int GetDeleteFacesMode() const { return m_bDeleteFacesMode; }

    /// Closes the dialog and recognises the part automatically with the option copies (the
    /// document's options are put back afterwards, the settings keep the copies). With the
    /// sheet-metal copy on, exactly one face must be selected: otherwise a message, and the
    /// dialog stays open (0). The document and the dialog may be gone afterwards.
    int OnAutomaticRecognition();
    /// Closes the dialog and recognises the features of the selected faces only; without a
    /// selected face a message, and the dialog stays open (0). The document and the dialog may
    /// be gone afterwards.
    int OnLocalRecognition();
    /// Closes the dialog ("IAShowFeatures") and shows the features recognised so far in the
    /// feature tree, whose acceptance comes back to interactive recognition.
    int OnShowFeatures();
    /// The application's intermediate options, asked in their own dialog (which sets the
    /// document's options), then the dialog's option copies journalled, five lines, for the
    /// replay of a later automatic run.
    void OnIntermediateOptions();
    /// The five option lines: basic features, chamfers and fillets, holes, added and removed
    /// volumes, ribs (none for sheet metal); nothing while a macro runs.
    void JournalIntermediateOptions();
    /// Both selection lists and the second list's caption enabled ("IAEnableEdgeNUptoFaceControls").
    void EnableEdgeNUptoFaceControls();
    /// Only the first selection list enabled ("IADisableEdgeNUptoFaceControls").
    void DisableEdgeNUptoFaceControls();
    /// The first selection list takes the picks ("IAEnableFaceControl").
    void EnableFaceControl();
    /// 1 while the dialog's window is open: from construction until an action ends the dialog.
    int IsOpen() const { return m_bOpen; }
    /// The enabled state of the control with that id; 1 for a control the code never disables.
    int IsControlEnabled(int id) const;
    /// The check state of a check box or radio button (0 for one never checked).
    int IsControlChecked(int id) const;
    /// 1 unless the code hid the control.
    int IsControlVisible(int id) const;
    /// The string id of the caption the code gave the control; 0 for the template's own.
    unsigned GetControlCaption(int id) const;

    // ---- the window's own handlers (the window is headless: its controls are state) ----

    /// The dialog as it opens: boss chosen with its radio button checked, the part types shown,
    /// the first list active, hole kind 0, recognise-similar enabled and off, the chain box
    /// unchecked and disabled, the option copies taken from the document's options, the undo
    /// and redo buttons as the document allows, and the window put where it last was (or the
    /// window's rectangle remembered when there is no such place). The dialog becomes the active
    /// modeless dialog. 1.
    BOOL OnInitDialog() override;
    /// Closes the window: the selection filters the opening changed go back to what they were,
    /// and the dialog is no longer the active modeless dialog.
    BOOL DestroyWindow() override;
    /// A feature-type radio button (or another button of 1230 to 1290 without its own handler):
    /// the type of the radio table, the second list's caption, which of the recognise-similar
    /// and chain boxes serve the type (with the chain box's caption), and the picks and lists
    /// the type takes.
    virtual void OnFeatureType(int id);
    /// The hole kind of the hole-kind box's entry (-1 for none or an unknown entry).
    void OnSelChangeHoleKind(int index);
    /// Recognise similar follows its box while the box is enabled, and is off while it is not.
    void OnRecognizeSimilar(int checked);
    /// The sheet-metal types shown in place of the part types (base flange chosen), and back.
    void OnSheetMetalFeatures();
    void OnPartFeatures();
    /// The first (or second) list takes the picks: the other's highlight goes, the line
    /// "IAFeatActiveListBox %d" is journalled and the picking filters follow the list.
    void OnSetFocusFirstList();
    void OnSetFocusSecondList();
    /// The window moved to (x, y): remembered and stored under "uiCIAFeatDlg_c", except for
    /// the first move after the window was made.
    void OnMove(int x, int y);
    /// Undo and redo enabled as the document allows.
    void UpdateUndoRedoButtons();
    /// The help topic of the dialog. 1.
    int OnHelp();
    /// The help key pressed in the dialog: its help topic. 1.
    int OnHelpInfo();
    /// How a list is painted: 1 as the active list, 2 greyed (the second list for the types
    /// that take faces only), 0 as the platform paints it.
    int GetListBackground(int listId) const;
    /// The colour of the active list: red 255, green 130, blue 130.
    static constexpr unsigned long kActiveListColour = 0x8282FF;
    /// The colours of a control as it is painted: the active list on the active colour, the
    /// second list greyed for the types that take faces only (as GetListBackground tells),
    /// anything else as the platform paints it.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    /// The window's rectangle; where the window sits.
    const CRect& GetWindowRect() const { return m_rcWindow; }
    /// 1 when the window opened centred on the application's window.
    int IsCentred() const { return m_bCentred; }
    /// The code of the active list the journal carries: 1 for 1138, 2 for 1142, 3 for 1143,
    /// 4 for 1167.
    int GetActiveListCode() const { return m_nActiveListCode; }
    /// The active list's id and its window (null while the dialog has no window). 1.
    int GetActiveListBox(int& id, void*& window) const;
    void SetDeleteFacesMode(int mode) { m_bDeleteFacesMode = mode; }

    // ---- replay of the dialog's journal lines. Unless said otherwise, an operation does
    // nothing but answer 1 while no replayed command runs (macro run status not 1). ----

    /// Takes the type (and, for the types 2, 3, 5, 6, 7 and 9, the chain flag), then recognises
    /// the selection the replayed selection lines made, grown to its chains with the flag 1.
    virtual int PlayRecognizeInteractiveFeature(int type, int chain);
    /// The same, then the dialog's finish (recognise and close).
    virtual int PlayRecognizeOnFinish(int type, int chain);
    virtual int PlayDeleteFacesFromUI();
    /// Codes 1 to 4 make the lists 1138, 1142, 1143 or 1167 the active list; others change nothing.
    virtual int PlayFeatActiveListBox(int code);
    /// Acts whatever the run status: 0 or 1 is kept and answers 1; another value answers 0.
    virtual int PlayRecogSimilarFeatStatus(int value);
    virtual int PlayFeatSelectionType(int value);
    virtual int PlayUndo();
    virtual int PlayRedo();
    virtual int PlayClearAllSelection();
    virtual int PlayDisableEdgeNUptoFaceControls();
    virtual int PlayEnableFaceControl();
    virtual int PlayEnableEdgeNUptoFaceControls();
    virtual int PlayAutomaticRecognition();
    virtual int PlayLocalFeatureRecognition();
    virtual int PlayIntermediateOptionsBasic(int value);
    virtual int PlayIntermediateOptionsChamfil(int value);
    virtual int PlayIntermediateOptionsHoles(int value);
    virtual int PlayIntermediateOptionsRib(int value);
    virtual int PlayIntermediateOptionsAddRemoveVolumes(int value);
    /// Acts whatever the run status: 0 or 1 sets the chain flag (1 also grows the selection to
    /// its chains, as the chain box does); another value answers 0.
    virtual int PlayChainRevolvedFaces(int value);
    /// The chain box clicked into the check state (0 or 1; another state keeps the flag):
    /// checked, the selection grows to its chains at once. Journals "ChainRevolvedFaces" with
    /// the flag outside a replayed command; 1.
    int OnChainFaces(int checked);
    virtual int PlayOnCancel();
    virtual int PlayShowFeatures();

    // ---- the two selection lists and the host selection ----

    /// The host selection changed: a selection emptied in the host clears the lists (journalled
    /// as a clear block); the single entry picked again within a second of such a clear clears
    /// it as well; otherwise the picks become the selection manager's records, the lists are
    /// refreshed and, with the chain box checked, the picks grow to their chains (command 2002).
    void OnSelectionChanged() override;
    /// The lists refreshed (the command the dialog posts to itself).
    virtual void OnRefreshLists();
    /// The host selection into the selection manager's records, linking the record a pick
    /// changed into its loop.
    void SyncSelectionManager();
    /// The records into the two lists, and the host selection put back to the active records.
    void RefreshSelectionLists();
    /// With the chain box checked the first list's faces grow to their revolved, fillet or
    /// chamfer chain: 1 then, or with the box unchecked; 0 with nothing to grow or no chain.
    int ExpandChainSelection();
    /// Delete on an entry of the active list that has the keyboard focus takes the entry's
    /// record off (a loop loses its first edge first): 1 when the key was taken, else 0.
    int HandleDeleteKey(const MSG& message);
    /// 1 when the dialog took the message (the Delete key on a list), else 0.
    int PreTranslateMessage(const MSG& message);
    /// The message loop's hook: the Delete key on a list, else the dialog's own handling.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    /// Both lists emptied.
    void ResetListBoxes();
    /// The entries of a list, as they read ("Face <1>").
    std::vector<std::wstring> GetListLabels(int listId) const;
    /// The list's selected entry (-1 for none), as a click sets it.
    void SetListSelection(int listId, int index);
    int GetListSelection(int listId) const;
    /// The list that has the keyboard focus; 0 for none.
    int GetFocusListId() const { return m_nFocusListId; }
    /// When the host selection was last emptied in the host (seconds).
    std::int64_t GetLastClearTime() const { return m_tLastClear; }
    /// Whether the last synchronisation found the manager's snapshot taken, and the record it
    /// found changed (null between synchronisations).
    static int s_bSnapshotTaken;
    static KVSelectedObject* s_pChangedRecord;

    int GetFeatureType() const { return m_nFeatureType; }
    /// Appends the face of every active face record of the document's selection manager that
    /// was picked in the first list and that no loop record holds; the count of faces. 0 when
    /// there is no selection manager or it holds no record.
    int GetSelectedFaces(MODENT_LIST& faces) const;
    /// Appends the edges of every active loop record of the first list (an edge two loops share
    /// comes twice), then every active edge record of the first list that no loop record holds
    /// and that edges does not hold yet; the count of edges, 0 as for GetSelectedFaces.
    int GetSelectedEdges(MODENT_LIST& edges) const;
    /// GetSelectedFaces for the faces picked in the second list: the end faces.
    int GetSecondSelectionFaces(MODENT_LIST& faces) const;
    /// The interactive feature type the dialog's type list shows.
    void SetFeatureType(int type) { m_nFeatureType = type; }
    int GetChainFaces() const { return m_bChainFaces; }
    /// The chain check box: 1 grows the selection to whole chains before recognition.
    void SetChainFaces(int value) { m_bChainFaces = value != 0 ? 1 : 0; }
    /// The control id of the selection list that takes the user's picks.
    int GetActiveListId() const { return m_nActiveListId; }
    void SetActiveListId(int list) { m_nActiveListId = list; }

    /// The entity the dialog shows as picked last; one of the two is null.
    const MOD_EDGE& GetCurrentEdge() const { return m_CurrentEdge; }
    const MOD_FACE& GetCurrentFace() const { return m_CurrentFace; }
    void SetCurrentEdge(const MOD_EDGE& edge) { m_CurrentEdge = edge; }
    void SetCurrentFace(const MOD_FACE& face) { m_CurrentFace = face; }
    int GetRecognizeSimilar() const { return m_bRecognizeSimilar; }
    /// The hole kind (0 simple to 9 counter-drilled drilled) of the revolve around a hole; -1
    /// until the dialog is initialised.
    int GetHoleKind() const { return m_nHoleKind; }
    void SetHoleKind(int kind) { m_nHoleKind = kind; }
    int GetSelectionType() const { return m_nSelectionType; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The message map's handlers of the buttons whose operations answer a value or take the
    // state of their control.
    void OnRecognizeClicked() { OnRecognize(); }
    void OnAutomaticRecognitionClicked() { OnAutomaticRecognition(); }
    void OnRedoClicked() { OnRedo(); }
    void OnUndoClicked() { OnUndo(); }
    void OnClearAllSelectionClicked() { OnClearAllSelection(); }
    void OnDeleteFacesClicked() { OnDeleteFaces(); }
    void OnShowFeaturesClicked() { OnShowFeatures(); }
    void OnLocalRecognitionClicked() { OnLocalRecognition(); }
    void OnHelpClicked() { OnHelp(); }
    /// A click on the chain box or the recognise-similar box turns its check over (a disabled
    /// box takes no click), then the box's operation takes the new state.
    void OnChainFacesClicked();
    void OnRecognizeSimilarClicked();
    /// A type button clicked becomes the checked one of its group (a hidden or disabled button
    /// takes no click), then the type follows it.
    void OnFeatureTypeClicked(UINT id);
    /// Hides the window, then leaves with result 1 (the window goes).
    void LeaveWithResultOne();
    void OnRefreshListsCommand() { OnRefreshLists(); }
    BOOL OnHelpInfo(HELPINFO*) { return OnHelpInfo(); }

    /// The type and chain choice of a replayed recognition.
    void TakeRecognitionChoice(int type, int chain);
    /// The selection grown to the whole fillet or chamfer chains (types 2 and 3) or revolved
    /// chain (types 5 to 7) of its faces; unchanged when there is none.
    void ExpandSelectionToChains(CInteractiveSelectionSet& selection) const;
    /// Takes the host's selection into the shared selection set and grows it to its chains; 1
    /// when it grew.
    int ExpandHostSelectionToChains();

    /// The headless window's control states: enabled, checked, shown and the caption's string.
    struct ControlState {
        int enabled = 1;
        int checked = 0;
        int visible = 1;
        unsigned caption = 0;
    };
    ControlState& Control(int id) { return m_Controls[id]; }
    void ShowPartFeatureTypes();
    void HidePartFeatureTypes();
    void ShowSheetMetalFeatureTypes();
    void HideSheetMetalFeatureTypes();
    /// The picking filters of the list: faces and, for the first list of a boss or cut, edges.
    void SetListSelectionFilters(int listId);
    void JournalActiveListBox();

    std::map<int, ControlState> m_Controls;
    /// The brushes of the active list and of the greyed list.
    CBrush m_ActiveListBrush;
    CBrush m_GrayListBrush;

    /// One entry of a headless list box: its text and its record.
    struct ListEntry {
        std::wstring label;
        KVSelectedObject* record = nullptr;
    };
    struct ListBox {
        std::vector<ListEntry> entries;
        int selected = -1;
    };
    std::map<int, ListBox> m_Lists;
    int FindLabel(int listId, const std::wstring& label) const;
    /// Deletes the entry of the label; false when the list has none.
    bool DeleteLabel(int listId, const std::wstring& label);
    void AddLabel(int listId, KVSelectedObject* record);
    /// Takes out the entries whose record the selection manager no longer holds.
    void DropStaleEntries();
    /// Posts the refresh command; the posted commands run once the current handler is done.
    void PostRefreshLists() { m_bRefreshPosted = 1; }
    void DispatchPostedCommands();
    int m_bRefreshPosted = 0;
    int m_nFocusListId = 0;
    std::int64_t m_tLastClear = 0;
    CRect m_rcWindow{0, 0, 320, 480};
    int m_bCentred = 0;
    int m_bSkipFirstMove = 1;
    int m_nActiveListCode = 4;
    int m_bInitializing = 0;
    int m_nFeatureType = 0;
    int m_bChainFaces = 0;
    int m_bDeleteFacesMode = 0;
    int m_nActiveListId = 1138;
    int m_nHoleKind = -1;
    /// 1 while the filters the opening saved wait to be restored.
    int m_bFiltersSaved = 0;
    /// The holds the opening put on the host's model document, taken off as the window closes.
    int m_nDocumentHolds = 0;
    /// The host document setting the opening changed, and 1 while it waits to be put back.
    int m_nSavedDocSetting = 0;
    int m_bDocSettingSaved = 0;
    int m_bRecognizeSimilar = 0;
    int m_nSelectionType = 0;
    int m_bOpen = 1;
    int m_bThirdListEnabled = 1;
    int m_bFirstListEnabled = 1;
    MOD_EDGE m_CurrentEdge;
    MOD_FACE m_CurrentFace;
};
