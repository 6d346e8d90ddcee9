// How the interactive services of this layer (message boxes, help, browser) meet a person.
//
// Console mode, the default, is the command-line program's: what would be shown goes to
// standard error and message boxes take their default button. Scripted mode is for tests:
// nothing is printed, every request is recorded, and message boxes take queued answers.
#pragma once

namespace winplatform {

enum class InteractionMode { Console, Scripted };

void SetInteractionMode(InteractionMode mode);
InteractionMode GetInteractionMode();

} // namespace winplatform
