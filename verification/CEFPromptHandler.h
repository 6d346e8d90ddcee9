// CEFPromptHandler: the modal question (template 367) whether the one face an edit selected
// is recognised locally, feature after feature, in place of the modules; its answer and the
// "do not ask again" choice go to the options and the settings.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"

class KORVAXFUNC_API CEFPromptHandler : public CDialog {
    DECLARE_DYNAMIC(CEFPromptHandler)
public:
    enum { IDD = 367, IDC_LOCALLY = 1, IDC_MODULES = 5, IDC_DO_NOT_ASK = 1272 };

    explicit CEFPromptHandler(CWnd* parent = nullptr);
    ~CEFPromptHandler() override;

    /// Registers the layout of template 367 when none is registered for it.
    static void RegisterTemplate();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    /// Local recognition: remembered, closes with IDOK.
    void OnLocally();
    /// The modules: remembered, closes as cancelled.
    void OnModules();
    /// Ticked, the question is not asked again.
    void OnDoNotAsk();

    DECLARE_MESSAGE_MAP()

private:
    void Answer(int answer);
};
