// KVThinDocManager: the application's list of thin documents, one per host part it has seen
// active, in the order they were added. The manager owns them.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"

struct IModelDoc;
class KVThinDocument;

class KORVAXFUNC_API KVThinDocManager : public CObject {
    DECLARE_DYNAMIC(KVThinDocManager)
public:
    KVThinDocManager();
    /// Deletes every thin document.
    ~KVThinDocManager() override;

    /// Appends the thin document unless the list holds it already; 0 for null, else 1.
    int AddThinDocument(KVThinDocument* thinDocument);
    /// Removes the thin document from the list and deletes it; 0 for null or for one the list
    /// does not hold (which is left alone), else 1.
    int RemoveThinDocument(KVThinDocument* thinDocument);
    /// 1 when a thin document's model document is that very interface pointer.
    int IsModelAlreadyExisting(IModelDoc* modelDoc) const;
    /// The first thin document of that model document into out: 1, or null and 0.
    int FindThinDoc(IModelDoc* modelDoc, KVThinDocument*& out) const;
    /// The first thin document into out: 1, or null and 0 for an empty list.
    int GetFirstThinDoc(KVThinDocument*& out) const;
    /// Redraws every thin document, then activates the current document's part and the last
    /// thin document, inside a journalled block unless a replayed command runs; 1.
    int RedrawAll();

    INT_PTR GetCount() const { return m_ThinDocuments.GetCount(); }

private:
    CObList m_ThinDocuments;
};
