// Linked into the program in a sanitizer build: the leak checker reads the suppressions of
// system libraries however the program is started (by a test, a package check or by hand).
extern "C" const char* __lsan_default_options() { return "suppressions=" SM_LSAN_SUPPRESSIONS; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
