// CInteractiveFeature: the source of a request's selection. A repetition of a recognised
// feature runs the same recognisers at another place of the part; the user's selection,
// carried over to that place, then lies in the document's CUdfRecogMgr instead of the shared
// interactive selection set, which still holds what the user picked at the first place.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "recognition/patterns/CUdfRecogMgr.h"

int CInteractiveFeature::GetSelectedEntities(MODENT_LIST& faces, MODENT_LIST& edges) const {
    faces = MODENT_LIST();
    edges = MODENT_LIST();
    if (g_pKVApp == nullptr) return 0;
    if (m_bUdfMode == 1) {
        KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
        CUdfRecogMgr* repetition = document != nullptr ? document->GetUdfRecogMgr() : nullptr;
        if (repetition == nullptr) return 0;
        faces = repetition->m_SelectionFaces;
        edges = repetition->m_SelectionEdges;
        return 1;
    }
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    if (selection == nullptr) return 0;
    selection->GetFaces(faces);
    selection->GetEdges(edges);
    return 1;
}
