// The developer dump of a body: the body goes into a part document of its own, which is
// saved under a numbered name ("DUMPZQT#  1.ZQTPRT", ...) in the current folder. The user's
// part is left as it was and stays the active document.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_BODY.h"

#include <string>

/// Dumps the body through the host application of the KVAPP under the next numbered name:
/// 1 when the host took the body. With save 0 the dump part is left open, unsaved, for a
/// look in the host; otherwise it is saved and closed.
KORVAXFUNC_API int DebugDumpSolid(const MOD_BODY& body, int save);
/// The body in a new part document of app, saved under name when save is non-zero: 1 when
/// the part took the body, 0 without an application or a body. The document that was active
/// before is made active again.
KORVAXFUNC_API int SaveBodyAsDumpPart(IZanthec* app, const MOD_BODY& body, BSTR name, int save);
/// The name of dump number counter: "DUMPZQT#" with the number right-aligned in three places,
/// then ".ZQTPRT", 19 characters at most. Past 9999 the numbers start again from 1.
KORVAXFUNC_API std::string DumpSolidName(int counter);
