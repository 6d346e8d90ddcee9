// kvControlLibraryEvents: the sink of the tree control's events on the recognition page. A
// click on an item reaches the page's tree-click handler, guarded so that a click raised while
// the page handles one is dropped; the select-all and deselect-all buttons check or uncheck the
// page's feature-kind boxes.
#pragma once

#include "core/CControlItem.h"
#include "core/KorvaxFuncExport.h"

class CKVNewPropertyPage;

class KORVAXFUNC_API kvControlLibraryEvents : public CControlItem {
    DECLARE_DYNAMIC(kvControlLibraryEvents)
public:
    explicit kvControlLibraryEvents(CKVNewPropertyPage* page);
    ~kvControlLibraryEvents() override;

    BOOL OnClick(long item);
    BOOL OnDblClick(long item);
    BOOL OnSelectButtonPressed();
    BOOL OnDeSelectButtonPressed();

protected:
    DECLARE_EVENTSINK_MAP()

private:
    CKVNewPropertyPage* m_pPage = nullptr;
};
