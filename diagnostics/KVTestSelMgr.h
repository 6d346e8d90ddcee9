// The selection-manager test dialog (test template 225, modeless): every change of the host
// selection goes into the document's selection manager, the record that changed is linked into
// its loop, the host selection is made again from the manager's active records and the list
// box shows each active record by its kind and the host's filter state of that kind. No
// command opens it.
#pragma once

#include "core/KVModelessDlg.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CListBox.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc2.h"

#include <utility>
#include <vector>

class KVDocument;
class KVSelectedObject;

class KORVAXFUNC_API KVTestSelMgr : public KVModelessDlg {
    DECLARE_DYNAMIC(KVTestSelMgr)
public:
    enum { IDD = 225, IDC_RECORDS = 1167, IDC_RESELECT = 33000 };

    explicit KVTestSelMgr(CWnd* parent);
    /// Removes the document it made when that is still the current one.
    ~KVTestSelMgr() override;
    static void RegisterTemplate();

    /// Shows the dialog modelessly; 0 when its window cannot be made.
    int Open();
    /// Feeds the host selection into the manager, links the record that changed and asks
    /// itself (command 33000) to select the active records again.
    void OnSelectionChanged() override;

    CListBox m_Records;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    /// The close box ends the dialog as Cancel does: hold given back, document removed.
    BOOL DestroyWindow() override;
    /// Selects the entities of the active loop, face and edge records again and lists them.
    void OnReselect();
    DECLARE_MESSAGE_MAP()

private:
    void End();
    void ListRecords();

    KVDocument* m_pDocument = nullptr;
    /// The host document held in the modeless dialogs' mode while the dialog is open.
    CComPtr<IModelDoc2> m_pHeldDocument;
    /// Set while the dialog itself selects, whose selection changes it does not feed back.
    bool m_bSelecting = false;
};
