/*
 * Drives a web view that runs in a separate helper process, talking over two pipes with one JSON
 * object per line. The constructor spawns the helper and starts a reader thread; the public
 * methods turn calls into "cmd" lines, while the reader posts parsed "ev" lines to the main
 * thread, where Handle runs the owner's callbacks. The write end is guarded by a mutex.
 * Destruction ends the helper before joining the reader, because the reader stops when the
 * helper's output closes.
 */
#include "platform/WebView.h"

#include "engine/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

// The helper's side of the channel lives as long as any queued answer may still reach it; the view
// itself is only reached on the main thread and only while it exists.
struct HelperWebView::Impl {
    HelperWebView* owner{nullptr};
    pid_t pid{-1};
    int toHelper{-1};
    int fromHelper{-1};
    std::mutex writing;
    std::thread reader;
    bool ready{false};
    // Starts at 1, so an answer without an id, which Handle reads as 0, matches no pending entry.
    int nextEval{1};
    std::map<int, std::function<void(bool, const std::string&)>> evals;

    void Send(const nlohmann::json& line) {
        std::lock_guard lock(writing);
        if (toHelper < 0)
            return;
        std::string text = line.dump() + "\n";
        // A pipe may take only part of a line, so the rest is written in further rounds; the lock
        // keeps two lines from mixing.
        for (size_t done = 0; done < text.size();) {
            ssize_t n = ::write(toHelper, text.data() + done, text.size() - done);
            // A failed write closes the channel for good: with toHelper at -1, later calls return
            // at once.
            if (n <= 0) {
                ::close(toHelper);
                toHelper = -1;
                return;
            }
            done += size_t(n);
        }
    }

    // On the main thread: one line of the helper.
    void Handle(const nlohmann::json& j) {
        if (!owner || !j.is_object())
            return;
        std::string ev = j.value("ev", "");
        if (ev == "ready") {
            ready = true;
        } else if (ev == "message") {
            if (owner->onPageMessage)
                owner->onPageMessage(j.value("text", ""), j.value("url", ""));
        } else if (ev == "title") {
            if (owner->onTitleChanged)
                owner->onTitleChanged(j.value("title", ""));
        } else if (ev == "finished") {
            if (owner->onPageFinished)
                owner->onPageFinished(j.value("url", ""), j.value("ok", false));
        } else if (ev == "eval") {
            auto it = evals.find(j.value("id", 0));
            if (it == evals.end())
                return;
            // Moved out and erased before the call, so the callback may itself start another
            // evaluation, which changes this map.
            auto done = std::move(it->second);
            evals.erase(it);
            if (done)
                done(j.value("ok", false), j.value("result", ""));
        }
    }

    // Runs on the reader thread. The raw pointer it is called through stays valid because the
    // destructor joins the thread first; posted tasks hold only a weak pointer and do nothing once
    // the view is gone.
    void Read(std::weak_ptr<Impl> self) {
        std::string pending;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(fromHelper, buf, sizeof buf);
            if (n <= 0)
                break;
            pending.append(buf, size_t(n));
            // One read may hold several lines or end in the middle of one. After two full lines
            // and a half, two are handled and the half waits in pending.
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                // With exceptions off, a malformed line yields a discarded value and is skipped
                // without ending the loop.
                auto j = nlohmann::json::parse(pending.substr(0, nl), nullptr, false);
                pending.erase(0, nl + 1);
                if (j.is_discarded())
                    continue;
                engine::MainThread::Post([self, j = std::move(j)] {
                    if (auto impl = self.lock())
                        impl->Handle(j);
                });
            }
        }
    }
};

std::string HelperWebView::DefaultHelper() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vidro-webview") : (exe.parent_path() / "vidro-webview").string();
}

// On an early return the pid and both descriptors stay at -1, so the view exists but its commands
// are dropped and the destructor has nothing to end.
HelperWebView::HelperWebView(std::string helperPath) : m(std::make_shared<Impl>()) {
    m->owner = this;
    int in[2], out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the helper. Were it to inherit the
    // write end of its own input, it would not see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies at 0 and 1 do not carry the close-on-exec flag, so these two survive the exec as
    // the helper's standard input and output.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string size =
        std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
    std::vector<std::string> args{helperPath, "--size", size};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn has
    // returned.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int failed = ::posix_spawn(&m->pid, helperPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (failed) {
        engine::Log::Error("[WebView]: cannot start " + helperPath);
        m->pid = -1;
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    // a helper that ends early must not end us with it
    std::signal(SIGPIPE, SIG_IGN);
    m->toHelper = in[1];
    m->fromHelper = out[0];
    m->reader = std::thread([impl = m.get(), weak = std::weak_ptr<Impl>(m)] { impl->Read(weak); });
}

HelperWebView::~HelperWebView() {
    m->owner = nullptr;
    m->evals.clear();
    m->Send({{"cmd", "quit"}});
    {
        std::lock_guard lock(m->writing);
        if (m->toHelper >= 0)
            ::close(m->toHelper);
        m->toHelper = -1;
    }
    if (m->pid > 0) {
        // the helper ends at the end of its input; one that hangs is ended
        for (int i = 0; i < 40; ++i) {
            if (::waitpid(m->pid, nullptr, WNOHANG) == m->pid) {
                m->pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (m->pid > 0) {
            ::kill(m->pid, SIGKILL);
            ::waitpid(m->pid, nullptr, 0);
        }
    }
    // Joined after the helper has ended, when its end of the pipe is closed, and before fromHelper
    // is closed, since the reader still uses that descriptor.
    if (m->reader.joinable())
        m->reader.join();
    if (m->fromHelper >= 0)
        ::close(m->fromHelper);
}

bool HelperWebView::initialized() const {
    return m->ready;
}

void HelperWebView::SetUserAgent(std::string userAgent) {
    m->Send({{"cmd", "ua"}, {"value", userAgent}});
}

void HelperWebView::LoadUrl(std::string url) {
    m->Send({{"cmd", "load"}, {"url", url}});
}

void HelperWebView::EvaluateScript(std::string script, std::function<void(bool, const std::string&)> done) {
    int id = m->nextEval++;
    // Stored before the command goes out, so the entry is there whenever the answer comes.
    m->evals[id] = std::move(done);
    m->Send({{"cmd", "eval"}, {"id", id}, {"script", script}});
}

void HelperWebView::PostMessageToPage(std::string message) {
    m->Send({{"cmd", "post"}, {"message", message}});
}

} // namespace platform
