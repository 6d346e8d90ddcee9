// CKVNewPropertyPage: the default recognition page. The host mouse events reach the page that
// exists through its singleton cell.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class KORVAXFUNC_API CKVNewPropertyPage {
public:
    /// The page that exists, or null. The event sinks pass 0: they never make a page; 1
    /// makes the page when there is none.
    static CKVNewPropertyPage* GetInstance(int create);
    /// Deletes the page that exists, if any.
    static void DestroyInstance();

    /// Shows the page in the host (headless: the page records that it is shown). 1.
    virtual int ShowPage(int show, int pinned);
    int IsShown() const { return m_bShown; }

    /// Keeps the faces of the shared selection set as the faces of the body at the same
    /// places, so that a failed recognition can give the user's selection back. 1.
    virtual int RecordSelectionOnBody(const MOD_BODY& body);
    /// Puts the kept faces back into the shared selection set; 0 when none were kept.
    virtual int RestoreSelection();

    virtual ~CKVNewPropertyPage();

    /// A left button went down in the view (flag 1 from the mouse sink).
    virtual void OnViewMouseSelect(int flag);
    /// The left button came up in the view.
    virtual void OnViewMouseRelease();

protected:
    CKVNewPropertyPage();
    /// Makes this page the one the cell holds (null: none).
    static void SetInstance(CKVNewPropertyPage* page);

private:
    static CKVNewPropertyPage* s_pInstance;
    int m_bShown = 0;
    MODENT_LIST m_RecordedFaces;
    MODENT_LIST m_RecordedMarkedFaces;
    int m_bRecorded = 0;
};
