// An HTTP server on loopback in a process of its own, so that its threads' CPU time and memory stay out of
// the figures. It forks: make it before the program starts any thread of its own.
#pragma once

#include "support/LoopbackHttpServer.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace bench {

class ServerProcess final {
public:
    using Routes = std::function<void(platform::testing::LoopbackHttpServer&)>;

    explicit ServerProcess(const Routes& routes) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            pthread_sigmask(SIG_BLOCK, &term, nullptr);
            platform::testing::LoopbackHttpServer server;
            routes(server);
            int port = server.BindLoopback();
            if (write(fds[1], &port, sizeof port) != sizeof port)
                _exit(2);
            close(fds[1]);
            std::thread stopper([&server, term] {
                int signal = 0;
                sigwait(&term, &signal);
                server.stop();
            });
            server.listen_after_bind();
            stopper.join();
            _exit(0);
        }
        close(fds[1]);
        if (m_pid < 0 || read(fds[0], &m_port, sizeof m_port) != sizeof m_port || m_port <= 0) {
            std::fprintf(stderr, "bench: the server did not start\n");
            std::exit(2);
        }
        close(fds[0]);
    }

    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Ends the server and waits for it, so its CPU time counts among the program's children.
    void Stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid{-1};
    int m_port{0};
};

} // namespace bench
