// The one-time set-up of OpenCASCADE's STEP translators shared by reading and writing.
#pragma once

namespace kernel::detail {

/// Initialises the STEP translators once per process and silences their progress output;
/// each call after the first does nothing.
void prepareStepTranslators();

}  // namespace kernel::detail
