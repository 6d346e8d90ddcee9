// The reference-plane test dialog (test template 226): an offset, limited to 0 to 500000, and
// an integer, each in an edit box, offered through two getters. No command opens it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"

class KORVAXFUNC_API CRefPlane : public CDialog {
    DECLARE_DYNAMIC(CRefPlane)
public:
    enum { IDD = 226, IDC_NUMBER = 1136, IDC_OFFSET = 1137 };

    explicit CRefPlane(CWnd* parent);
    static void RegisterTemplate();

    double GetOffset() const { return m_dOffset; }
    int GetNumber() const { return m_nNumber; }

    double m_dOffset = 0.0;
    int m_nNumber = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
