// CMassPropManager: the mass properties of the part taken before a run and after it, their
// comparison and the report that prints them side by side.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <cstdio>

class KVDocument;
class KVMassProperties;

class KORVAXFUNC_API CMassPropManager {
public:
    explicit CMassPropManager(KVDocument* document);
    virtual ~CMassPropManager();
    CMassPropManager(const CMassPropManager&) = delete;
    CMassPropManager& operator=(const CMassPropManager&) = delete;

    /// The snapshot before: the mass properties of the document's model document (zeros when
    /// the host gives none), replacing an earlier one; 1.
    int StoreOriginalProperties();
    /// The snapshot after, likewise; 1.
    int StoreFinalProperties();
    /// 0 while a snapshot is missing; otherwise compares the after snapshot with the before
    /// one and, when a quantity differs, shows the mass-changed warning; 1.
    int CompareAndReport();
    /// 0 while a snapshot or the file is missing; otherwise writes both snapshots side by side
    /// (mass, volume, surface area; centre of mass; moments) and answers 1.
    int WriteReport(FILE* file) const;

    const KVMassProperties* GetOriginalProperties() const { return m_pOriginal; }
    const KVMassProperties* GetFinalProperties() const { return m_pFinal; }

private:
    KVDocument* m_pDocument = nullptr;
    KVMassProperties* m_pOriginal = nullptr;
    KVMassProperties* m_pFinal = nullptr;
};
