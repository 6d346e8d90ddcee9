// The playback dispatcher: the export that the add-in loader calls for every callback line of
// a replayed host macro. It splits the command text, finds the command by its exact name and
// runs the operation the name stands for: an option setter of the application object, a
// button of the interactive dialog, the tree or its dialog, of the older recognition page, or
// a value of the options object.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

/// The three fields of a command text: the text before the first blank, the text between the
/// first and the second blank, and everything after the second blank. Only the blank (U+0020)
/// separates; two blanks in a row give an empty argument.
struct KVPlaybackFields {
    CString command;
    CString argument;
    CString rest;
};

/// Splits a command text into its three fields; a null text gives three empty fields.
KORVAXFUNC_API KVPlaybackFields SplitPlaybackCommand(const wchar_t* text);

/// The decimal integer at the start of the text after optional white space, with an optional
/// sign; 0 when no number can be read. A value beyond the int range is held at its end.
KORVAXFUNC_API int ReadPlaybackInteger(const CString& text);

/// How many commands the dispatcher knows, and the name of each in its table's order (null for
/// an index outside the table).
KORVAXFUNC_API int GetPlaybackCommandCount();
KORVAXFUNC_API const wchar_t* GetPlaybackCommandName(int index);

extern "C" {

/// Runs one replayed command with the macro run status set for its duration, and answers its
/// result as the value of the macro's line. 0 while journaling is switched off (the run status
/// is then not touched), for an unknown command and for a command whose target (document,
/// dialog, page) does not exist. An exception inside the command is discarded.
KORVAXFUNC_API int KVPlaybackManager(const wchar_t* command);

}  // extern "C"
