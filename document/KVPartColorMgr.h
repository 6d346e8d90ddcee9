// KVPartColorMgr: saves the material values of the document's part, gives the part the display
// colour while recoloured faces are shown, and puts the saved values back.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API KVPartColorMgr {
public:
    explicit KVPartColorMgr(KVDocument* document);
    ~KVPartColorMgr();
    KVPartColorMgr(const KVPartColorMgr&) = delete;
    KVPartColorMgr& operator=(const KVPartColorMgr&) = delete;

    /// Saves the part's values and sets them with the application's display part colour; 0
    /// when the document is no part document.
    int SaveNSetPartColorValues();
    /// Sets the saved values on the part; 0 when the document is no part document.
    int RestorePartColorValues();
    const double* GetSavedValues() const { return m_SavedValues; }

private:
    KVDocument* m_pDocument = nullptr;
    double m_SavedValues[9] = {};
};
