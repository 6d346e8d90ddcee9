// The edit-feature command of the application object.
#include "core/KVAPP.h"

#include "document/KVDocument.h"
#include "verification/KVFeatureCopier.h"

int KVAPP::EditFeature() {
    KVDocument* document = createDoc();
    if (document == nullptr) return 0;
    // The features that follow the edited one are re-created through Traxel, and the edit is
    // recognised on the prepared body: without both there is nothing to edit with.
    const bool copierBound = m_pFeatureCopier != nullptr && m_pFeatureCopier->IsNULL() == 0;
    if (!copierBound || document->InitBody() == 0) {
        removeDoc();
        return 0;
    }
    // Selecting and checking the edited feature belongs to the document's edit recognition,
    // which refuses every edit until it exists.
    removeDoc();
    return 0;
}
