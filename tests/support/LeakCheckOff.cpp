// LeakSanitizer stays off for this program: Mesa's llvmpipe driver, fontconfig and harfbuzz keep
// allocations until exit (many from dlopened driver code that cannot be named in a suppression), so a
// leak report here says nothing about our code. The other test programs keep the leak check.
extern "C" int __lsan_is_turned_off() { return 1; }
