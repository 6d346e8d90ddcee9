// zqxThinPartEvents: the part-event sink of a thin document; it hears when the host is about
// to close the part.
#pragma once

#include "core/CControlItem.h"
#include "core/KorvaxFuncExport.h"

class KVThinDocument;

class KORVAXFUNC_API zqxThinPartEvents : public CControlItem {
    DECLARE_DYNAMIC(zqxThinPartEvents)
public:
    explicit zqxThinPartEvents(KVThinDocument* thinDocument);
    ~zqxThinPartEvents() override;

    /// The thin document no longer exists: the sink forgets it.
    void ForgetThinDocument() { m_pThinDocument = nullptr; }

protected:
    /// The part is about to close: closes the active modeless dialog and has the application
    /// remove the thin document (and so this sink). 0.
    BOOL OnAboutToClose();

    DECLARE_EVENTSINK_MAP()

private:
    KVThinDocument* m_pThinDocument;
};
