// The modal driver: what stands in for the user while a modal dialog or property sheet is
// open. A test (or the command-line program) installs one; it receives the window after
// its initialisation, may set control values and press buttons, and answers the result to
// end with if the window is still open when it returns. The default driver presses the
// default button and, when that leaves the window open, Cancel.
#pragma once

#include <functional>

#include "platform/classlib/CWnd.h"

using AfxModalDriver = std::function<int(CWnd& modalWindow)>;

/// Installs the driver for every later modal loop; an empty one restores the default.
/// Answers the driver installed before.
AfxModalDriver AfxSetModalDriver(AfxModalDriver driver);

int AfxDefaultModalDriver(CWnd& modalWindow);

/// Installs a driver for the scope's lifetime.
class CModalDriverScope {
public:
    explicit CModalDriverScope(AfxModalDriver driver);
    ~CModalDriverScope();
    CModalDriverScope(const CModalDriverScope&) = delete;
    CModalDriverScope& operator=(const CModalDriverScope&) = delete;

private:
    AfxModalDriver m_previous;
};

namespace classlib::detail {
/// Runs the installed driver (or the default one) on the window.
int RunModalDriver(CWnd& modalWindow);
}
