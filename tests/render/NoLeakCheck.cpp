// Mesa's GL driver leaks from a library that is unloaded at exit, where no suppression can name it, so
// the programs that open GL run without the leak check; every other test program keeps it.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
