// Defaults of the address sanitizer's runtime in the checked builds (its environment variables still win).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIDRO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VIDRO_ASAN 1
#endif

#ifdef VIDRO_ASAN
// The runtime's watch on __tls_get_addr takes a dynamic TLS block that malloc happened to place 16 bytes
// past a page boundary for the header of an old glibc, reads its bounds from the allocator's own words in
// front of it, and the leak check at exit then scans that range and crashes (exit code 1). libLLVM, loaded
// with Mesa's drivers, has such a block. The blocks come from the dynamic loader's malloc calls, which the
// leak check counts as reachable and scans without the watch.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
#undef VIDRO_ASAN
