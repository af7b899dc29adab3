// A test server's thread and the test's thread meet only through a loopback socket: what the server
// did before it answered is visible to the test once the answer arrived, since the kernel orders it.
// ThreadSanitizer cannot see through a socket, so the two sides say so here (nothing in other builds).
#pragma once

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace platform::testing {

inline char g_socketOrder;

// On a server's thread, once a handler has run and before its answer goes out.
inline void AnswerSent() {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&g_socketOrder);
#endif
}

// On the test's thread, before it reads what answers brought about.
inline void AnswersArrived() {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&g_socketOrder);
#endif
}

} // namespace platform::testing
