// CKVOption: the older, single-page recognition options dialog. It edits the options kept in
// the static option flags of the document and application classes, passes each to the
// application object's option setter and writes one performance record. It remembers where
// it was: the saved window rectangle, which start-up fills from the setting "uiCKVOption_c"
// and the dialog stores again whenever it moves.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CPoint.h"
#include "platform/classlib/CRect.h"

struct IModelDoc;

class KORVAXFUNC_API CKVOption : public CDialog {
    DECLARE_DYNAMIC(CKVOption)
public:
    static constexpr UINT IDD = 8011;
    static constexpr UINT IDC_OVERWRITE_PART = 1111;
    static constexpr UINT IDC_NEW_PART = 1112;
    static constexpr UINT IDC_RECOGNIZE_ON_OPEN = 1166;
    static constexpr UINT IDC_ALLOW_FAILED_CREATION = 1207;
    static constexpr UINT IDC_SKIP_BODY_CHECK = 1208;
    static constexpr UINT IDC_ADD_CONSTRAINTS = 1209;
    static constexpr UINT IDC_BODY_DIFF = 1210;
    static constexpr UINT IDC_SKIP_INTRUSION_CHECK = 1211;
    static constexpr UINT IDC_WIZARD_HOLES = 1212;

    /// The document (may be null) tells whether the part has two or more bodies.
    explicit CKVOption(IModelDoc* document, CWnd* pParentWnd = nullptr);
    ~CKVOption() override;

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;
    /// The client-area origin of the last remembered move.
    static CPoint m_ptLastPosition;

    /// Fills the members from the option flags, places the window and enables the controls.
    BOOL OnInitDialog() override;
    /// Sets the option flags, passes them to the option setters and logs the choice.
    void OnOK() override;
    void OnCancel() override;

    /// Radio buttons 1111 (overwrite, 0) and 1112 (new part, 1).
    void OnCreateModeChanged(UINT nID);
    void OnMove(int x, int y);
    void OnHelpButton();
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    int m_iCreateMode = 0;
    int m_bSkipNextMove = 1;
    int m_bMultiBody = 0;
    int m_bRecognizeOnOpen = 0;
    int m_bAllowFailedFeatureCreation = 0;
    int m_bAddConstraintsToSketch = 0;
    int m_bPerformBodyDiff = 0;
    int m_bSkipBodyCheck = 0;
    int m_bSkipIntrusionCheck = 0;
    int m_bAllowWizardHoleRecognition = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    /// Control 1210 is enabled for a new part of one body only.
    void EnableBodyDiffControl();
};

/// The performance record of the options as the option flags hold them: the create mode, the
/// creation options, the checks that are off and the recognise-on-open prompt.
KORVAXFUNC_API CString OptionsPerformanceRecord();
