// A library that takes the main library's file name but has only the first two of the entry
// points the korvath program looks up, so that the program meets one that is missing.
#define PARTIAL_MAIN_API extern "C" __attribute__((visibility("default")))

PARTIAL_MAIN_API int InitializeApp(void*, int) { return 0; }
PARTIAL_MAIN_API int UnInitializeApp() { return 1; }
