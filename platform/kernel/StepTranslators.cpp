// STEPControl's process-wide initialisation, done once.
#include "platform/kernel/StepTranslators.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Controller.hxx>

#include "platform/kernel/AddressSanitizer.h"
#if defined(KORVATH_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace kernel::detail {

void prepareStepTranslators() {
  static const bool ready = [] {
#if defined(KORVATH_ADDRESS_SANITIZER)
    // The translators' one-time set-up keeps its tables in memory that
    // OpenCASCADE never frees and no longer points to; it is not a leak of ours.
    __lsan::ScopedDisabler setUpOnce;
#endif
    STEPControl_Controller::Init();
    // The translators report progress to standard output; the kernel reports through its results.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    return true;
  }();
  (void)ready;
}

}  // namespace kernel::detail
