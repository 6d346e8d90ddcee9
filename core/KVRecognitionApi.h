// The recognition API: the plain exported functions through which a program recognises the
// features of the host's active part, automatically or one feature from the host's
// selection, and then creates them in the host. Every function answers 0 while the
// application's API gate is closed, and runs without dialogs or messages; the progress hook
// tells the program how a long run goes.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

extern "C" {

/// Creates the features recognised so far (bit 0: constraints added to sketches, bit 1:
/// failed creations allowed), restores the part, removes the API document and makes the next
/// call start with a new one. The result of the document's creation; 0 when refused. Without
/// a document the copy add-in's copied features are re-created instead and 0 is returned.
KORVAXFUNC_API int CreateFeatures(short flags);
/// Bit 0 switches the body check off, bit 1 the feature-intrusion check. Always 0.
KORVAXFUNC_API int SetPerformanceOptions(short flags);
/// Bit 0: constraints added to sketches; bit 1: failed creations allowed; bit 2: hole-wizard
/// holes recognised. 1 when applied, 0 when refused.
KORVAXFUNC_API int SetAdvancedOptions(short flags);
/// Recognises the active part's features automatically; the flag word chooses the kinds (see
/// KVAPIHelper::SetRecognitionFlags). The number of features the call added, 0 when refused.
KORVAXFUNC_API int RecognizeFeatureAutomatic(int flags);
/// Recognises one feature of the named kind ("Boss", "Cut", "HoleWzd", "Chamfer", ...) from
/// the host's selection. Bit 0 widens the selection first where the kind allows it; bit 1
/// asks for a rib network. 1 when a feature was recognised, else 0.
KORVAXFUNC_API int RecognizeFeatureInteractive(const wchar_t* const* kind, int flags);
/// Progress texts of long runs go to receiver: the start of each recognition stage ("recognising
/// holes (12 found so far)"), and the counts of a long loop ("recognising holes: 120 of 2025
/// looked at, 118 taken", "creating feature 120 of 400") at most one per interval seconds
/// (every one for 0); a null receiver stops them. Works with the gate closed.
KORVAXFUNC_API void SetProgressHook(void (*receiver)(const char* text), double interval);
/// Why the last preparation of the active part's body (when an API call built the API
/// document) refused or failed, in words for the user; empty when it prepared the body. The
/// text stays valid until the next preparation. Works with the gate closed.
KORVAXFUNC_API const char* GetBodyPreparationProblem();
/// The recognised features that the last CreateFeatures made nothing of (the host refused them,
/// or their creator gave up before asking it), one a line: each one's kind and name. Empty when
/// every feature was made; valid until the next CreateFeatures. Works with the gate closed.
KORVAXFUNC_API const char* GetUnmadeFeatures();

}  // extern "C"

/// 1 when the next API function must build a new document for the active part; 0 at load.
KORVAXFUNC_API extern int g_bNewApiDocument;

/// The API document: the current document, or, while g_bNewApiDocument is 1, a new document
/// for the active part with its body prepared. Null when none could be had; a document whose
/// body preparation failed stays current.
KORVAXFUNC_API KVDocument* GetOrCreateApiDocument();
