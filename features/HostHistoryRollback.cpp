// Trimming the host's history back to a length it had before a creation.
#include "features/HostHistoryRollback.h"

#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"

// Counts the host's features and deletes them from the end of the history until a length taken
// earlier is reached.
long HostHistoryLength(IModelDoc* document) {
    LONG count = 0;
    if (document == nullptr || document->GetFeatureCount(&count) != S_OK) return 0;
    return count;
}

int TrimHostHistory(IModelDoc* document, long length) {
    if (document == nullptr) return 0;
    for (long current = HostHistoryLength(document); current > length;) {
        CComPtr<IFeature> last;
        CComBSTR name;
        if (document->GetFeatureFromEnd(0, &last) != S_OK || !last || last->GetName(&name) != S_OK) return 0;
        // DeleteSelection acts on whatever is selected, so only the feature named here may be in
        // the selection.
        document->ClearSelection(0);
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(name, CComBSTR(L""), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
        VARIANT_BOOL deleted = VARIANT_FALSE;
        if (selected == VARIANT_FALSE || document->DeleteSelection(0, &deleted) != S_OK || deleted == VARIANT_FALSE)
            return 0;
        const long after = HostHistoryLength(document);
        // Each round must shorten the history, or the loop would not end; a deletion that takes
        // dependent features along, say from 7 to 4, counts as progress.
        if (after >= current) return 0;
        current = after;
    }
    return 1;
}
