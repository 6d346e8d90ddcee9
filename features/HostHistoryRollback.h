// The removal of what a failed feature creation left in the host's history (its sketches and
// reference planes), so that a refused feature leaves nothing half-made.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/host/IModelDoc.h"

/// The number of features in the document's history; 0 without a document.
KORVAXFUNC_API long HostHistoryLength(IModelDoc* document);
/// Deletes the features past the first length ones, newest first; 1 when the history is back
/// at that length.
KORVAXFUNC_API int TrimHostHistory(IModelDoc* document, long length);
