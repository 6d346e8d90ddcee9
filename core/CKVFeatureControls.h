// CKVFeatureControls: the one options object of the main library. It holds the user's
// recognition and creation options as plain integers, the order of recognition kinds that
// feature editing works through, the recognition page's state and the operation-in-progress
// record. It is created and loaded from the settings on first use and lives until the process
// ends; the option dialogs edit it and push it to the application object's option setters.
#pragma once

#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CStringList.h"

class KORVAXFUNC_API CKVFeatureControls {
public:
    /// The one object; the first call creates it and loads it from the settings.
    static CKVFeatureControls* GetInstance();
    /// The one object when it exists, else null; nothing is created or loaded.
    static CKVFeatureControls* FindInstance();

    CKVFeatureControls();
    virtual ~CKVFeatureControls();
    CKVFeatureControls(const CKVFeatureControls&) = delete;
    CKVFeatureControls& operator=(const CKVFeatureControls&) = delete;

    /// Reads the fifteen options from their settings (writing back those that are missing),
    /// then the page state.
    void LoadFromSettings();
    /// Writes the page state; unless pageOnly is non-zero, also passes every option to the
    /// application object's option setters.
    void SaveToSettings(int pageOnly);
    /// The options of a first use, the default recognition order and the page defaults.
    void SetDefaults();

    /// Replaces the recognition order by copies of the list's strings.
    void SetRecognitionOrder(const CStringList& order);
    /// Fills the caller's list (emptied first) with copies of the recognition order.
    CStringList& GetRecognitionOrder(CStringList& order) const;

    /// Writes the options as text. With toTemporaryFolder non-zero the file is
    /// "<temp>korvax\Korvath-Options-Dump-<clock>.txt" (path is ignored); otherwise it is path,
    /// and nothing is written without one. withPageState adds the page section.
    void DumpOptions(const wchar_t* path, int toTemporaryFolder, int withPageState);

    /// 1 when the host's application toggle preference 11 is on.
    int IsHostToggle11Set() const;

    int GetAllowFailedFeatureCreation() const { return m_bAllowFailedFeatureCreation; }
    void SetAllowFailedFeatureCreation(int value) { m_bAllowFailedFeatureCreation = value; }
    int GetPerformBodyDiffCheck() const { return m_bPerformBodyDiffCheck; }
    void SetPerformBodyDiffCheck(int value) { m_bPerformBodyDiffCheck = value; }
    int GetAddConstraintsToSketch() const { return m_bAddConstraintsToSketch; }
    void SetAddConstraintsToSketch(int value) { m_bAddConstraintsToSketch = value; }
    int GetRecognizeHolesAsWizardFeature() const { return m_bRecognizeHolesAsWizardFeature; }
    void SetRecognizeHolesAsWizardFeature(int value) { m_bRecognizeHolesAsWizardFeature = value; }
    int GetCombineFilletsAutomatic() const { return m_bCombineFilletsAutomatic; }
    void SetCombineFilletsAutomatic(int value) { m_bCombineFilletsAutomatic = value; }
    int GetCombineChamfersAutomatic() const { return m_bCombineChamfersAutomatic; }
    void SetCombineChamfersAutomatic(int value) { m_bCombineChamfersAutomatic = value; }
    int GetCombineHolesAutomatic() const { return m_bCombineHolesAutomatic; }
    void SetCombineHolesAutomatic(int value) { m_bCombineHolesAutomatic = value; }
    int GetPerformIntrusionCheck() const { return m_bPerformIntrusionCheck; }
    void SetPerformIntrusionCheck(int value) { m_bPerformIntrusionCheck = value; }
    int GetPerformBodyCheck() const { return m_bPerformBodyCheck; }
    void SetPerformBodyCheck(int value) { m_bPerformBodyCheck = value; }
    /// An edit-feature run has copied the host features that follow the edited body.
    int GetFeaturesCopiedForEdit() const { return m_bFeaturesCopiedForEdit; }
    void SetFeaturesCopiedForEdit(int value) { m_bFeaturesCopiedForEdit = value; }
    int GetEditFeatureRecognized() const { return m_bEditFeatureRecognized; }
    void SetEditFeatureRecognized(int value) { m_bEditFeatureRecognized = value; }
    /// Ask before local recognition when a feature is edited.
    int GetEFLocalRecognitionPrompt() const { return m_bEFLocalRecognitionPrompt; }
    void SetEFLocalRecognitionPrompt(int value) { m_bEFLocalRecognitionPrompt = value; }
    /// The remembered answer to that question.
    int GetEFLocalRecognitionPromptOption() const { return m_bEFLocalRecognitionPromptOption; }
    void SetEFLocalRecognitionPromptOption(int value) { m_bEFLocalRecognitionPromptOption = value; }
    /// The host's length-unit code of the part being processed (3: inches).
    int GetLengthUnit() const { return m_iLengthUnit; }
    void SetLengthUnit(int value) { m_iLengthUnit = value; }
    int GetAutoDim() const { return m_bAutoDim; }
    void SetAutoDim(int value) { m_bAutoDim = value; }
    /// 0, 1 or 2.
    int GetAutoDimScheme() const { return m_iAutoDimScheme; }
    void SetAutoDimScheme(int value) { m_iAutoDimScheme = value; }
    int GetAutoDimPlacementHoz() const { return m_iAutoDimPlacementHoz; }
    void SetAutoDimPlacementHoz(int value) { m_iAutoDimPlacementHoz = value; }
    int GetAutoDimPlacementVert() const { return m_iAutoDimPlacementVert; }
    void SetAutoDimPlacementVert(int value) { m_iAutoDimPlacementVert = value; }
    /// Recognise when a part is opened.
    int GetPromptFileOpen() const { return m_iPromptFileOpen; }
    void SetPromptFileOpen(int value) { m_iPromptFileOpen = value; }
    int GetShowMessageBoxPMP() const { return m_bShowMessageBoxPMP; }
    void SetShowMessageBoxPMP(int value) { m_bShowMessageBoxPMP = value; }
    int GetShowTipsMessages() const { return m_bShowTipsMessages; }
    void SetShowTipsMessages(int value) { m_bShowTipsMessages = value; }
    int GetEditFeaturePopUpMenus() const { return m_bEditFeaturePopUpMenus; }
    void SetEditFeaturePopUpMenus(int value) { m_bEditFeaturePopUpMenus = value; }
    /// 0: the rebuilt part is a new part; 1: it overwrites the imported part.
    int GetFileOverwriteOrNew() const { return m_iFileOverwriteOrNew; }
    void SetFileOverwriteOrNew(int value) { m_iFileOverwriteOrNew = value; }

    CKVPropertyPageControls* GetPropertyPageControls() { return &m_PropertyPageControls; }
    CKVKorvathModelDocOperationControls* GetOperationControls() { return &m_OperationControls; }

    /// Tests only: deletes the one object, so that the next GetInstance creates and loads a
    /// new one as a new process would.
    static void DiscardInstance();

private:
    CStringList m_RecognitionOrder;
    int m_bAllowFailedFeatureCreation = 0;
    int m_bPerformBodyDiffCheck = 0;
    int m_bAddConstraintsToSketch = 0;
    int m_bRecognizeHolesAsWizardFeature = 0;
    int m_bCombineFilletsAutomatic = 0;
    int m_bCombineChamfersAutomatic = 0;
    int m_bCombineHolesAutomatic = 0;
    int m_bPerformIntrusionCheck = 0;
    int m_bPerformBodyCheck = 0;
    int m_bFeaturesCopiedForEdit = 0;
    int m_bEditFeatureRecognized = 0;
    int m_bEFLocalRecognitionPrompt = 0;
    int m_bEFLocalRecognitionPromptOption = 0;
    int m_iLengthUnit = 0;
    int m_bAutoDim = 0;
    int m_iAutoDimScheme = 0;
    int m_iAutoDimPlacementHoz = 0;
    int m_iAutoDimPlacementVert = 0;
    int m_iPromptFileOpen = 0;
    int m_bShowMessageBoxPMP = 0;
    int m_bShowTipsMessages = 0;
    int m_bEditFeaturePopUpMenus = 0;
    int m_iFileOverwriteOrNew = 0;
    CKVPropertyPageControls m_PropertyPageControls;
    CKVKorvathModelDocOperationControls m_OperationControls;
};
