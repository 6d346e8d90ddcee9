// CKVNewPropertyPage: the recognition page, a host property-manager page from which the user
// runs recognition of the active part. One page exists at a time (its singleton cell). It walks
// through three stages: recognition (0: automatic or interactive recognition of chosen kinds
// from selected faces), the feature list (1: the recognised features listed, picked,
// combined, re-recognised as another type) and pattern recognition (2). The host reports every
// user action through the page's handler interface; accepting the page sends the document on
// to its map stage.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CCmdTarget.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IPropertyManagerPage2.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "ui/_Dkvactivexlib.h"

#include <map>
#include <vector>

class CPFTreeFeat;
class KVDocument;
class KVFeature;
class kvControlLibraryEvents;
class zqxMouseEvents;

class KORVAXFUNC_API CKVNewPropertyPage : public CCmdTarget {
public:
    /// The page that exists, or null. 0 never makes a page; 1 makes the page (and its host
    /// page) when there is none.
    static CKVNewPropertyPage* GetInstance(int create);
    /// Ends the page that exists, if any, and empties the cell: the page lets go of the host's
    /// objects and of the cell's reference; it is deleted once the host holds none either.
    static void DestroyInstance();

    /// Shows the host page and refreshes it from the options: 1 when the host page exists,
    /// 0 when the host could not make it.
    virtual int ShowPage(int show, int pinned);
    int IsShown() const { return m_bShown; }
    int GetStage() const { return m_iStage; }

    /// The central refresh: with show the host page is shown and the controls set from the
    /// options; then (unless a page recognition runs) the controls are read back and every
    /// group, message, page button and the selection focus follow the state.
    void UpdatePage(int show, int focus);

    // ---- selection keeping ----
    /// Keeps the five lists of the shared selection set as the entities of the body copy that
    /// the recognition works on (locally linked to them), replacing what was kept before.
    virtual void SaveSelection(const MOD_BODY& body);
    /// SaveSelection under the name the recognition driver calls; 1.
    virtual int RecordSelectionOnBody(const MOD_BODY& body);
    /// Selects again in the host, each under its box's mark, the entities of the part's body
    /// linked to the same source as the kept ones, then forgets what was kept; 0 without a
    /// part body.
    virtual int RestoreSelection();

    /// For a linear, circular or sketch pattern: " - (" with its seed's listed name and ")"
    /// after the text, when the seed is listed.
    static void AppendSeedName(CPFTreeFeat* feature, CString& text);

    // ---- the view's mouse and the feature list ----
    /// A left button went down in the view (flag 1 from the mouse sink).
    virtual void OnViewMouseSelect(int flag);
    /// The left button came up in the view: the focus moves to the paired selection box.
    virtual void OnViewMouseRelease();
    void ResetFeatureSelection(int fromView);
    void FocusNextSelectionBox();
    /// The features of the chosen items highlighted (the item number of the tree control, or
    /// the list box index).
    void ShowSelectedListFeatures(int item);
    void GetSelectedListFeatures(CObList& features);
    /// Checks or unchecks the eleven feature-kind boxes of the automatic group.
    void CheckAllAutomaticTypes(VARIANT_BOOL state);
    int HasListedFeatures() const;
    int IsSingleRecognizedFeature() const;
    void FillFeatureList();
    /// The next running number of the tree type (reset first with reset 1); -1 for a type
    /// without a number.
    int NextTypeNumber(int type, int reset);
    /// The item text of the listed feature owning the face (empty when none), the feature and
    /// its item number (null and -1 when none).
    CString FindTreeFeatureOfFace(IDispatch* object, CPFTreeFeat*& feature, int& item) const;
    static int TypeFromTypeName(const CString& name);

    // ---- actions ----
    /// Carries out the current stage's work: recognition (stage 0), combination (stage 1, only
    /// with combine), pattern recognition (stage 2). Non-zero when the work was done.
    /// The fallback of an automatic run that found no base feature: a boss extrude recognised
    /// from the largest planar face of the working body whose neighbours all stand square to
    /// it, with the rest recognised too; nothing without such a face.
    void RecognizeBaseFromPlanarFace(KVDocument& document);
    int ApplyPage(int finishing, int combine);
    /// Appends the host's selection under the marks of the mask to the lists given.
    void CollectSelection(unsigned mask, MODENT_LIST* faces, MODENT_LIST* edges, CObList* treeFeatures) const;
    int CheckFeatureKindsChosen();
    void ContinueToMapStage();
    void ExpandFaceSelection(int checked = 1);

    // ---- the notifications of the host (the handler forwards them) ----
    LONG OnPageClose(LONG reason);
    LONG AfterPageClose();
    LONG OnPageHelp(VARIANT_BOOL* handled);
    LONG OnPageBack();
    LONG OnPageNext();
    LONG OnPageHelpTopics();
    LONG OnPageUndo();
    LONG OnPageRedo();
    LONG OnCheckBox(LONG id, VARIANT_BOOL checked);
    LONG OnOption(LONG id);
    LONG OnButton(LONG id);
    LONG OnComboSelection(LONG id, LONG item);
    LONG OnListSelection(LONG id, LONG item);
    LONG OnSelectionListChanged(LONG id, LONG count);
    LONG OnSubmitSelection(LONG id, IDispatch* selection, LONG type, BSTR* itemText, VARIANT_BOOL* accept);
    LONG OnActiveXControlCreated(LONG id, VARIANT_BOOL status);

    ~CKVNewPropertyPage() override;

protected:
    CKVNewPropertyPage();
    /// Makes this page the one the cell holds (null: none).
    static void SetInstance(CKVNewPropertyPage* page);
    /// Lets go of the host page, its groups and controls, the tree controls and the sinks.
    void ReleaseHostObjects();

    BEGIN_INTERFACE_PART(Dispatch, IPropertyManagerPage2Handler6)
        LONG OnPageClose(LONG reason) override;
        LONG AfterPageClose() override;
        HRESULT OnPageHelp(VARIANT_BOOL* handled) override;
        LONG OnPageBack() override;
        LONG OnPageNext() override;
        LONG OnPageHelpTopics() override;
        LONG OnPageUndo() override;
        LONG OnPageRedo() override;
        LONG OnCheckBox(LONG id, VARIANT_BOOL checked) override;
        LONG OnOption(LONG id) override;
        LONG OnButton(LONG id) override;
        LONG OnComboSelection(LONG id, LONG item) override;
        LONG OnListSelection(LONG id, LONG item) override;
        LONG OnSelectionListChanged(LONG id, LONG count) override;
        LONG OnSubmitSelection(LONG id, IDispatch* selection, LONG type, BSTR* itemText, VARIANT_BOOL* accept) override;
        LONG OnActiveXControlCreated(LONG id, VARIANT_BOOL status) override;
    END_INTERFACE_PART(Dispatch)

    DECLARE_INTERFACE_MAP()

private:
    struct Group {
        LONG id = 0;
        CComPtr<IPropertyManagerPageGroup> group;
    };
    struct Control {
        LONG id = 0;
        LONG kind = 0;
        int occurrence = 0;
        CComPtr<IPropertyManagerPageControl> control;
    };

    // ---- the build ----
    void CreatePage();
    Group* AddGroup(LONG id, int caption);
    IPropertyManagerPageControl* AddControl(Group* group, LONG id, LONG kind, int caption, const wchar_t* quoted,
                                            LONG alignment, LONG options);
    void CreateMessageGroup();
    void CreateModeGroup();
    void CreateFamilyGroup();
    void CreateAutomaticGroup();
    void CreateInteractiveGroup();
    void CreatePatternModeGroup();
    void CreatePatternKindGroup();
    void CreateFeatureListGroup();
    void CreatePatternSelectionGroup();
    void AddOperationGroup();
    /// Makes the ActiveX form of control id; false when the host has no such control class.
    bool AddTreeControl(Group* group, LONG id, LONG alignment, LONG options, LONG height, const wchar_t* caption);
    void AddSelectionBox(Group* group, LONG id, int caption, LONG alignment, LONG options, LONG height, bool edges,
                         bool single, LONG mark, bool boxSetting, LONG setting);
    void AddOption(Group* group, LONG id, int caption, LONG alignment, LONG options, bool first);

    // ---- control access ----
    IPropertyManagerPageControl* Find(LONG id, int occurrence = 0) const;
    template <class I>
    CComPtr<I> As(LONG id, int occurrence = 0) const;
    IPropertyManagerPageGroup* FindGroup(LONG id, int occurrence = 0) const;
    bool IsChecked(LONG id) const;
    void SetChecked(LONG id, bool checked);
    void Show(LONG id, bool visible, int occurrence = 0);
    void Enable(LONG id, bool enabled);
    void ShowGroup(LONG id, bool visible, int occurrence = 0);
    LONG ComboIndex(LONG id) const;
    void FocusBox(LONG id);
    bool HasFocus(LONG id) const;
    CString LoadText(int id) const;

    // ---- the refresh ----
    void ReadControls();
    void WriteControls();
    void CollapseGroups();
    void UpdateModeGroup();
    void UpdateFeatureGroupGroup();
    void UpdateAutomaticGroup();
    void UpdateInteractiveGroup();
    void UpdatePatternModeGroup();
    void UpdatePatternKindGroup();
    void UpdatePatternSelectionGroup();
    void UpdateTreeGroup();
    void UpdateTitleAndMessage();
    void ShowMessage(int index);
    void UpdatePageButtons();
    void SetSelectionFocus(int focus);
    void SetTypeFromCombo(int sheetMetal, LONG index);
    void FillOperationCombo(int item);
    void UpdateApplyOperationButton(int item);
    void ApplyOperation();
    /// The alternatives common to every selected feature, after the header entry; allowed is
    /// false when a feature has none or may not change.
    std::vector<CString> CommonOperations(bool& allowed);
    /// The one feature selected in the feature list (item: its number or index), or null.
    CPFTreeFeat* SelectedListFeature(LONG& item) const;
    /// The display name of a listed feature's own type.
    CString OwnDisplayName(CPFTreeFeat* node) const;

    // ---- the stages' work ----
    int RecognizeOnPage(int finishing, KVDocument& document);
    int CombineOnPage(KVDocument& document);
    int RecognizePatternsOnPage(KVDocument& document);
    int RecognizePatternsOfNewFeatures(CObList& added, KVDocument& document);
    void ShowWarning(int textId, CPFTreeFeat* feature) const;
    /// The tree features chosen in the feature list, in selection order.
    void ChosenListFeatures(CObList& features, int item);

    static CKVNewPropertyPage* s_pInstance;
    int m_bShown = 0;
    /// The selection kept across a recognition that replaces the part's body: entities of the
    /// body copy the recognition works on, null where the copy has none.
    std::vector<MOD_FACE> m_SavedFaces;
    std::vector<MOD_EDGE> m_SavedEdges;
    std::vector<MOD_FACE> m_SavedSecondFaces;
    std::vector<MOD_FACE> m_SavedThirdFaces;
    std::vector<MOD_FACE> m_SavedBaseFaces;

    CComPtr<IPropertyManagerPage2> m_pPage;
    std::vector<Group> m_Groups;
    std::vector<Control> m_Controls;
    _Dkvactivexlib m_pSelectAllTree;
    kvControlLibraryEvents* m_pSelectAllEvents = nullptr;
    kvControlLibraryEvents* m_pListTreeEvents = nullptr;
    _Dkvactivexlib m_pListTree;
    zqxMouseEvents* m_pMouseEvents = nullptr;
    int m_iStage = 0;
    int m_TypeCounters[23] = {};
    int m_bUserSelection = 1;
    int m_bWorkingBodyShown = 0;
    int m_bFinishOnClose = 1;
};

/// The feature list's maps, rebuilt by every fill: item number to tree feature, tree feature
/// to its running number, recognised feature to its tree feature.
KORVAXFUNC_API std::map<int, CPFTreeFeat*>& GetListItemFeatures();
