// The message pump that the cancel and progress dialogs run in the middle of a stage.
#pragma once

class CWnd;

namespace document_detail {

/// Dispatches the pending window messages while the dialog is open and `cancelled` stays 0
/// (a handler may set it), with the arrow cursor over the dialog and the wait cursor elsewhere.
void PumpDialogMessages(CWnd& dialog, const int& cancelled);

}  // namespace document_detail
