// The settings every loopback HTTP server of the tests and benchmarks needs: the library listens with a
// queue of 5 and closes a connection after 5 requests, so a burst of clients reconnecting at once has its
// connection requests dropped by the kernel and waits a second for the resend.
#pragma once

#include <httplib.h>

#include <sys/socket.h>

#include <string>

namespace platform::testing {

class LoopbackHttpServer : public httplib::Server {
public:
    // Connections stay open for any number of requests and half a minute idle; every connection kept open
    // holds one of the threads, so there are plenty.
    LoopbackHttpServer() {
        set_keep_alive_max_count(1'000'000);
        set_keep_alive_timeout(30);
        new_task_queue = [] { return new httplib::ThreadPool(32); };
    }

    // A free port on the loopback address with the longest listen queue the kernel allows; -1 on failure.
    int BindLoopback(const std::string& host = "127.0.0.1") {
        int port = bind_to_any_port(host);
        if (port > 0)
            ::listen(svr_sock_, SOMAXCONN); // on a listening socket this only resizes the queue
        return port;
    }
};

} // namespace platform::testing
