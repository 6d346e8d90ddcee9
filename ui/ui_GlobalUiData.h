// ui_GlobalUiData: the UI colours of the application, held by the application object.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/windows/WinTypes.h"

class KORVAXFUNC_API ui_GlobalUiData {
public:
    ui_GlobalUiData();
    ~ui_GlobalUiData();

    COLORREF GetPureRed() const { return m_crPureRed; }
    COLORREF GetPureGreen() const { return m_crPureGreen; }
    /// The colour of the faces that recognition did not account for.
    COLORREF GetUnaccountedFaceColor() const { return m_crUnaccountedFace; }
    /// The part colour while those faces are shown.
    COLORREF GetPartColorWhileShown() const { return m_crPartWhileShown; }

private:
    COLORREF m_crPureRed;
    COLORREF m_crPureGreen;
    COLORREF m_crUnaccountedFace;
    COLORREF m_crPartWhileShown;
};
