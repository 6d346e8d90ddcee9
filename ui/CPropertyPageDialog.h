// CPropertyPageDialog: the older recognition page, a host property-manager page built control
// by control, with its options record CPropertyPageOptions. From it the user chooses automatic
// or interactive recognition of standard or sheet-metal parts, the automatic options, the
// interactive feature type and the faces or edges of one feature, and starts recognition,
// undo, redo, the feature map and the parallel feature tree. The host reports every user
// action through the page's handler object; the page's four selection boxes are the host's
// selected entities that carry the box's selection mark.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IPropertyManagerPage2.h"
#include "platform/modeler/MODENT_LIST.h"

#include <vector>

class KVDocument;
struct IModelDoc;

/// The older page's options record; each member 0 or 1, the two indexes a combo item.
struct KORVAXFUNC_API CPropertyPageOptions {
    int m_bRecogBasicFeatures = 1;
    int m_bRecogChamfilFeatures = 1;
    int m_bRecogHoles = 1;
    int m_bRecogRevolves = 0;
    int m_bAddRemoveVolumes = 1;
    int m_bRecogRibFeatures = 1;
    int m_bRecogSketchedBends = 0;
    int m_bRecogAutoHemBends = 0;
    int m_bRecogAutoEdgeBends = 0;
    int m_bRecogBaseFlange = 0;
    int m_bIsInteractiveRadioChecked = 0;
    int m_bIsSheetMetalRadioChecked = 0;
    int m_bRecognizeSimilarIAFeats = 0;
    int m_bPartKindGroupExpanded = 1;
    int m_nStandardTypeIndex = 0;
    int m_nSheetMetalTypeIndex = 0;
    int m_bChainfillets = 0;
    int m_bChainChamfers = 0;
    int m_bChainRevolved = 0;
    int m_bRibNormalToSketch = 0;

    /// The twelve saved members from and into the integer settings.
    void Load();
    void Save() const;
    /// The option journal lines of an automatic (13) and an interactive (6) recognition.
    void JournalAutomaticOptions() const;
    void JournalInteractiveOptions() const;
    /// "CPropertyPageOptions::<name> <value>"; nothing while a replayed command runs.
    static void JournalOption(const wchar_t* name, int value);
};

class KORVAXFUNC_API CPropertyPageDialog {
public:
    /// The marks of boxes 406, 408, 309 and 314 until the host's own are read at the first show.
    enum { kFirstBoxMark = 1, kSecondBoxMark = 2, kThirdBoxMark = 4, kFourthBoxMark = 8 };

    CPropertyPageDialog();
    virtual ~CPropertyPageDialog();
    CPropertyPageDialog(const CPropertyPageDialog&) = delete;
    CPropertyPageDialog& operator=(const CPropertyPageDialog&) = delete;

    /// Shows the page: 1 when the host shows it, 0 without a page or when the host refuses.
    int Show();
    int ShowPage() { return Show(); }
    int IsShown() const;

    // Entry points of replayed commands: 0 and nothing done while no replayed command runs;
    // otherwise the operation runs and 1 is answered.
    virtual int OnAutomaticRecognition();
    virtual int OnRecognizeFeature();
    virtual int OnShowFeatureTree();
    virtual int OnMapFeatures();
    virtual int OnUndo();
    virtual int OnRedo();
    virtual int SetAutomaticStandardFeaturesControls();
    virtual int SetAutomaticSheetMetalFeaturesControls();
    virtual int SetInteractiveStandardFeaturesControls();
    virtual int SetInteractiveSheetMetalMode();
    int SetInteractiveSheetMetalFeaturesControls() { return SetInteractiveSheetMetalMode(); }

    /// The type handler of the interactive type code (0 to 9, 11, 13 to 17, 19): 1; 0 and
    /// nothing chosen for any other code.
    virtual int SelectFeatureType(int code);

    // Playback setters of the options record (0 or 1). Those that keep a document switch too
    // answer the value; the others 1.
    virtual int SetRecogBasicFeatures(int value);
    virtual int SetRecogChamfilFeatures(int value);
    virtual int SetRecogHoles(int value);
    virtual int SetRecogRibFeatures(int value);
    virtual int SetAddRemoveVolumes(int value);
    virtual int SetIsSheetMetalRadioChecked(int value);
    virtual int SetRecogRevolves(int value);
    virtual int SetRecognizeSimilarIAFeats(int value);
    virtual int SetChainfillets(int value);
    virtual int SetChainChamfers(int value);
    virtual int SetChainRevolved(int value);
    virtual int SetRibNormalToSketch(int value);

    const CPropertyPageOptions& GetOptions() const { return m_Options; }
    int GetFeatureType() const { return m_FeatureType; }
    void SetFeatureType(int type) { m_FeatureType = type; }
    int IsNormalToSketchClicked() const { return m_Options.m_bRibNormalToSketch; }
    int GetRecognizeSimilarFeatures() const { return m_Options.m_bRecognizeSimilarIAFeats; }
    int IsDeleteFacesMode() const { return m_bDeleteFacesMode; }
    int GetDeleteFaces() const { return m_bDeleteFacesMode; }
    void SetDeleteFaces(int value) { m_bDeleteFacesMode = value; }
    int IsSheetMetalMode() const { return m_Options.m_bIsSheetMetalRadioChecked; }
    int IsInteractiveMode() const { return m_Options.m_bIsInteractiveRadioChecked; }
    int IsExpandSelection() const { return m_bExpandSelection; }

    /// Append the host's selected faces (edges) that carry the box's mark (every one of the
    /// type for a mark of -1); the list's count afterwards.
    int GetSelectedFaces(MODENT_LIST& faces) const;
    int GetSelectedEdges(MODENT_LIST& edges) const;
    int GetSecondSelectionFaces(MODENT_LIST& faces) const;
    int GetThirdSelectionFaces(MODENT_LIST& faces) const;
    int GetFourthSelectionFaces(MODENT_LIST& faces) const;
    int GetSelectedEntities(MODENT_LIST& list, long mark, long type) const;

    /// Select each entity of the list in the host with the box's mark, adding to the
    /// selection; the list's length.
    int SelectFirstBoxFaces(const MODENT_LIST& faces);
    int SelectFirstBoxEdges(const MODENT_LIST& edges);
    int SelectSecondBoxFaces(const MODENT_LIST& faces);
    int SelectThirdBoxFaces(const MODENT_LIST& faces);
    int SelectFourthBoxFaces(const MODENT_LIST& faces);
    /// Selects the entity with the mark while the page ignores the change notices; 0.
    int SelectEntityWithMark(IDispatch* entity, int append, long mark);

    // ---- the host's notifications (the handler object forwards them) ----
    void OnPageClose(long reason);
    void AfterPageClose();
    void OnPageHelp(VARIANT_BOOL* handled);
    void OnCheckBox(long id, VARIANT_BOOL checked);
    void OnOption(long id);
    void OnButton(long id);
    void OnComboSelection(long id, long item);
    void OnSelectionListChanged(long id, long count);
    void OnSelectionBoxFocus(long id);

    // ---- the page's operations ----
    void ApplyFeatureType(int code);
    void RestoreFeatureType();
    void ReadSelectionMarks();
    void ReselectFirstBoxFaces();
    void ExpandSelection();
    void EnableAddRemoveVolumes(int enable);
    void UpdateUndoRedoButtons();
    void UpdateTreeButtons();
    void ApplyOptionsToControls();
    /// Controls into the record and the document switches; combo 404's current item.
    int ReadControls();
    /// The comma-separated kinds the document switches ask for, "None" for none.
    static CString BuildFeatureKindList();

    /// The handler object the host calls; it outlives the page only as an empty shell.
    class XDispatch;

private:
    enum class AfterClose { None, ShowFeatureTree, MapFeatures, EndRecognition };

    void BuildPage();
    IPropertyManagerPageGroup* AddGroup(long id, int caption, long options);
    IPropertyManagerPageControl* AddControl(IPropertyManagerPageGroup* group, long id, long kind, const CString& caption,
                                            long alignment, long options, const CString& tip);
    IPropertyManagerPageControl* Find(long id) const;
    IPropertyManagerPageGroup* FindGroup(long id) const;
    void SetVisible(long id, bool visible);
    void SetGroupVisible(long id, bool visible);
    void SetChecked(long id, bool checked);
    bool IsChecked(long id) const;
    int CurrentItem(long id) const;
    void SetCurrentItem(long id, int item);
    void FocusBox(long id);
    void SetFirstBoxFilter(bool edges);

    void ArrangeMode(int interactive, int sheetMetal);
    void RunAutomaticRecognition();
    void RecognizeLocalFeatures(const MODENT_LIST& localFaces);
    void RunRecognizeFeature();
    void RunRecognizeDeleteFaces();
    void RunUndo(bool redo);
    void RunShowFeatureTree();
    void RunMapFeatures();
    void EndRecognition();
    void RunAfterClose();
    void CloseByCommand(AfterClose action);
    void JournalSelection();
    static void JournalCommand(const wchar_t* name);
    static void Message(int textId);

    KVDocument* m_pDocument = nullptr;
    CComPtr<IModelDoc> m_pModelDoc;
    int m_nSavedModelSwitch = 0;
    int m_bModelSwitchSaved = 0;
    CComPtr<IPropertyManagerPage2> m_pPage;
    struct Group {
        long id = 0;
        CComPtr<IPropertyManagerPageGroup> group;
    };
    struct Control {
        long id = 0;
        CComPtr<IPropertyManagerPageControl> control;
    };
    std::vector<Group> m_Groups;
    std::vector<Control> m_Controls;
    XDispatch* m_pHandler = nullptr;

    CPropertyPageOptions m_Options;
    int m_FeatureType = 12;
    long m_nFirstSelectionMark = kFirstBoxMark;
    long m_nSecondSelectionMark = kSecondBoxMark;
    long m_nThirdSelectionMark = kThirdBoxMark;
    long m_nFourthSelectionMark = kFourthBoxMark;
    int m_bExpandSelection = 0;
    int m_bAcceptSelectionChange = 1;
    int m_nFirstBoxCount = 0;
    int m_bDeleteFacesMode = 0;
    AfterClose m_pfnAfterClose = AfterClose::None;
    int m_bRunAfterClose = 1;
    int m_bCloseByCommand = 0;
    int m_bShown = 0;
};
