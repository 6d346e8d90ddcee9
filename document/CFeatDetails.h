// CFeatDetails: the modal dialog (template 244) that the parallel feature tree's details command
// opens: one line per selected tree item, its text and, below the root, the details of its
// feature.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CGdiObject.h"

class CTreeCtrl;

class KORVAXFUNC_API CFeatDetails : public CDialog {
    DECLARE_DYNAMIC(CFeatDetails)
public:
    enum { IDD = 244, IDC_DETAILS = 1228 };

    /// A dialog over the tree control, which is also its parent.
    explicit CFeatDetails(CTreeCtrl* tree);
    ~CFeatDetails() override;

    /// Registers the layout of template 244 when none is registered for it.
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    /// White for the details box, the default for everything else.
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_WhiteBrush;
};
