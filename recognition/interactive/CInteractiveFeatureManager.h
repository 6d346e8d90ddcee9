// CInteractiveFeatureManager: the interactive features of one document in the order they were
// recognised, with the current index that undo and redo move. Entries 1 to the current index
// are applied; those after it are undone and are dropped (and deleted) by the next addition.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"

class CInteractiveFeature;
class KVDocument;

class KORVAXFUNC_API CInteractiveFeatureManager {
public:
    explicit CInteractiveFeatureManager(KVDocument* document);
    /// Deletes none of the features: the document's common feature list owns them.
    virtual ~CInteractiveFeatureManager();
    CInteractiveFeatureManager(const CInteractiveFeatureManager&) = delete;
    CInteractiveFeatureManager& operator=(const CInteractiveFeatureManager&) = delete;

    /// Drops the undone features, then appends the feature as the current one; 0 for null.
    int Add(CInteractiveFeature* feature);
    /// Takes the feature out of the list without deleting it (an applied one lowers the
    /// current index with the count); 1 when it was listed, else 0.
    int Remove(CInteractiveFeature* feature);
    /// Deletes the undone features: 1 when there were none, 0 when some were dropped.
    int TruncateRedo();
    /// One step back: 0, or -1 when nothing is applied.
    int Undo();
    /// One step forward: 0, or -1 when nothing is undone.
    int Redo();
    int CanUndo() const;
    int CanRedo() const;
    /// The last applied feature and 0; null and 1 when none is applied.
    int GetCurrent(CInteractiveFeature*& feature) const;
    /// Drops the undone features, then creates the applied ones in the host, the newest
    /// first; 0 at the first that fails, else 1.
    int CreateAll();

    KVDocument* GetDocument() const { return m_pDocument; }
    int GetCount() const { return m_nCount; }
    int GetCurrentIndex() const { return m_nCurrent; }

private:
    KVDocument* m_pDocument = nullptr;
    CObList m_FeatureList;
    int m_nCount = 0;
    int m_nCurrent = 0;
};
