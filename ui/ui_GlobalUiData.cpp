// The application's UI colours.
#include "ui/ui_GlobalUiData.h"

// Sets the four colours once; the class offers getters but no setters for them.
ui_GlobalUiData::ui_GlobalUiData()
    : m_crPureRed(RGB(255, 0, 0)), m_crPureGreen(RGB(0, 255, 0)), m_crUnaccountedFace(RGB(255, 75, 75)),
      m_crPartWhileShown(RGB(255, 255, 185)) {}

ui_GlobalUiData::~ui_GlobalUiData() = default;
