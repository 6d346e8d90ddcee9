// A code module loaded by the library-loading tests.
extern "C" __attribute__((visibility("default"))) int WinTestModuleAnswer() { return 42; }
