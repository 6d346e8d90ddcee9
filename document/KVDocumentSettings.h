// KVDocumentSettings: two settings of the host document switched for the duration of creation
// (automatic sketch solving on, the dimension value prompt off) and put back afterwards.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/windows/WinTypes.h"

class KVDocument;

class KORVAXFUNC_API KVDocumentSettings {
public:
    /// The host document toggles switched: solving on (A), the dimension prompt off (B).
    static constexpr LONG kAutoSolveSetting = 35;
    static constexpr LONG kDimensionPromptSetting = 10;

    explicit KVDocumentSettings(KVDocument* document);

    /// Keeps both settings and switches A on and B off; 1.
    int SaveSettings();
    /// Puts both settings back as they were before SaveSettings (nothing without it); 1. It
    /// can run again and restores the same values.
    int RestoreSettings();

private:
    KVDocument* m_pDocument = nullptr;
    SHORT m_nSettingA = 0;
    SHORT m_nSettingB = 0;
    int m_bSaved = 0;
};
