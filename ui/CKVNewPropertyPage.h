// CKVNewPropertyPage: the default recognition page. The host mouse events reach the page that
// exists through its singleton cell.
#pragma once

#include "core/KorvaxFuncExport.h"

class KORVAXFUNC_API CKVNewPropertyPage {
public:
    /// The page that exists, or null. The event sinks pass 0: they never make a page.
    static CKVNewPropertyPage* GetInstance(int create);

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
};
