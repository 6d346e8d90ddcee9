// The dialog of the named debug switches (template 333): one check box per registered name,
// ten to a column. A click on a box with the mouse writes 1 (checked) or 0 into every cell
// registered under its name; nothing is stored. The box objects live to the end of the
// process, so that a later opening shows the boxes as the clicks left them.
#pragma once

#include "core/KVDebugVariables.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CStatic.h"

#include <map>

class KORVAXFUNC_API CKVCheckBox : public CButton {
    DECLARE_DYNAMIC(CKVCheckBox)
public:
    CKVCheckBox() = default;
    ~CKVCheckBox() override;

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

/// The box of each registered name, ordered by the box object's address; filled once.
KORVAXFUNC_API std::map<CKVCheckBox*, KVDebugVariableEntry*>& DebugCheckBoxMap();

class KORVAXFUNC_API CKVDebugVariableDialog : public CDialog {
    DECLARE_DYNAMIC(CKVDebugVariableDialog)
public:
    enum { IDD = 333, IDC_FIRST_BOX = 80000, IDC_LAST_BOX = 80100 };

    explicit CKVDebugVariableDialog(CWnd* parent);
    ~CKVDebugVariableDialog() override;
    static void RegisterTemplate();

    /// The rectangle of the box at running position i: ten boxes to a column.
    static RECT BoxRect(int i);

    int m_bControlsCreated = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBoxCommand(UINT id) {}
    DECLARE_MESSAGE_MAP()
};

/// A static text with a colour of its own.
class KORVAXFUNC_API CColorStaticText : public CStatic {
    DECLARE_DYNAMIC(CColorStaticText)
public:
    CColorStaticText() = default;
    ~CColorStaticText() override;

    COLORREF m_Colour = 0;
};
