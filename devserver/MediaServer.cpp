/*
 * Runs an nginx with the RTMP module as a child process on loopback and pushes ffmpeg test
 * pictures to it, which nginx then serves as live RTMP streams and as HLS playlists. Start makes a
 * temporary folder, picks two ports and brings nginx up; the configuration, logs, segments and
 * playlists all live in that folder. Cameras are further child processes, kept by stream name in a
 * map that the mutex guards. A background thread deletes old segments until the destructor stops
 * it. The destructor then ends the children and removes the folder last, when none of them can
 * write there any more.
 */
#include "MediaServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace vidro::server {

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kRtmpModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Binding with port 0, left by the zeroed address, makes the kernel choose a free port, which
// getsockname reads back. The socket is closed again so that nginx can bind the port itself.
// Returns 0 on failure.
int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// A completed connect proves that something listens on the port; the connection is dropped at once
// and carries no data.
bool Accepts(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The child ends with this process, whatever becomes of it; its output goes to the log file.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
    // The pointers borrow from args, and the array is built before the fork: in a threaded process
    // the child should not allocate, since another thread may have held the heap's lock at that
    // moment.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // the server's threads block the stop signals for its waiter; a child must not inherit that
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The parent may have died between fork and prctl, and then no death signal would ever come. A
    // changed parent id shows that case, so the child leaves at once.
    if (::getppid() != parent)
        ::_exit(127);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in >= 0)
        ::dup2(in, 0);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Kills and then waits, so no zombie is left and the process is gone on return. Setting -1 makes a
// second call harmless; the guard matters because kill with 0 or -1 would signal a whole group of
// processes.
void End(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

std::unique_ptr<MediaServer> MediaServer::Start(std::string* error) {
    std::error_code ec;
    for (const char* file : {kNginx, kRtmpModule, kFfmpeg})
        if (!std::filesystem::exists(file, ec)) {
            if (error)
                *error = std::string(file) + " is missing (apt-get install nginx libnginx-mod-rtmp ffmpeg)";
            return nullptr;
        }
    // From here on an early return destroys the object, and its destructor removes the folder and
    // ends nginx as far as they exist.
    std::unique_ptr<MediaServer> server(new MediaServer);
    char dir[] = "/tmp/vidro-media-XXXXXX";
    if (!::mkdtemp(dir)) {
        if (error)
            *error = "no temporary folder";
        return nullptr;
    }
    server->m_dir = dir;
    server->m_port = FreePort();
    server->m_httpPort = FreePort();
    if (!server->Launch(error))
        return nullptr;
    // The raw pointer stays valid when the unique_ptr is moved, and the destructor joins the
    // thread before the object goes.
    server->m_sweeper = std::thread([s = server.get()] { s->SweepSegments(); });
    return server;
}

bool MediaServer::Launch(std::string* error) {
    std::string conf = m_dir + "/nginx.conf";
    {
        // The inner scope closes the file, so the configuration is fully on disk before nginx
        // reads it.
        std::ofstream out(conf, std::ios::trunc);
        // With no daemon and no master process, nginx stays the very process that was spawned, so
        // killing that one pid ends it. The playlist spans four segments, and both lengths are cut
        // to whole seconds.
        out << "load_module " << kRtmpModule << ";\n"
            << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
            << "error_log " << m_dir << "/error.log warn;\npid " << m_dir << "/nginx.pid;\n"
            << "events { worker_connections 256; }\n"
            << "rtmp {\n  server {\n    listen 127.0.0.1:" << m_port << ";\n    chunk_size 4096;\n"
            << "    application live {\n      live on;\n      record off;\n      wait_key on;\n"
            << "      idle_streams off;\n"
            << "      hls on;\n      hls_path " << m_dir << "/hls;\n      hls_fragment "
            << int(kSegmentSeconds) << "s;\n      hls_playlist_length " << int(4 * kSegmentSeconds)
            << "s;\n    }\n  }\n}\n"
            << "http {\n  access_log off;\n  types { application/vnd.apple.mpegurl m3u8; video/mp2t ts; }\n"
            << "  server {\n    listen 127.0.0.1:" << m_httpPort << ";\n    location /hls/ { root " << m_dir
            << "; add_header Cache-Control no-cache; }\n  }\n}\n";
    }
    // nginx writes its temporary files under the prefix; they go in the folder too
    m_nginx = Spawn({kNginx, "-c", conf, "-p", m_dir, "-e", m_dir + "/error.log"}, m_dir + "/nginx.out");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        if (Accepts(m_port))
            return true;
        // An early exit, from a bad configuration for example, ends the wait before the five
        // seconds are up. The child is reaped by this call, so the pid is cleared to keep End from
        // signalling it.
        if (::waitpid(m_nginx, nullptr, WNOHANG) == m_nginx) {
            m_nginx = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error) {
        std::ifstream log(m_dir + "/error.log");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        *error = "nginx did not come up on port " + std::to_string(m_port) + ": " + text;
    }
    End(m_nginx);
    return false;
}

void MediaServer::SweepSegments() {
    // well past the playlist's length, so no player is still fetching them
    const auto keep = std::chrono::duration<double>(16 * kSegmentSeconds);
    std::unique_lock lock(m_mutex);
    // The wait returns false after two seconds, which runs a sweep, and true once m_stopping is
    // set, which ends the loop. The lock is released during the disk work so that camera calls are
    // not held up.
    while (!m_sweepWake.wait_for(lock, std::chrono::seconds(2), [this] { return m_stopping; })) {
        lock.unlock();
        std::error_code ec;
        auto now = std::filesystem::file_time_type::clock::now();
        for (std::filesystem::directory_iterator it(m_dir + "/hls", ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() != ".ts")
                continue;
            // Errors on one file get their own code, because the loop ends when ec is set and a
            // single failed file would cut the sweep short.
            std::error_code fileError;
            auto written = std::filesystem::last_write_time(it->path(), fileError);
            if (!fileError && now - written > keep)
                std::filesystem::remove(it->path(), fileError);
        }
        lock.lock();
    }
}

// The sweeper is joined before the lock is taken for the cameras: it needs the same mutex to
// finish, so joining under the lock would hang.
MediaServer::~MediaServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_sweepWake.notify_all();
    if (m_sweeper.joinable())
        m_sweeper.join();
    {
        std::lock_guard lock(m_mutex);
        for (auto& [name, pid] : m_cameras)
            End(pid);
        m_cameras.clear();
    }
    End(m_nginx);
    std::error_code ec;
    if (!m_dir.empty())
        std::filesystem::remove_all(m_dir, ec);
}

std::string MediaServer::StreamUrl(const std::string& stream) const {
    return "rtmp://127.0.0.1:" + std::to_string(m_port) + "/live/" + stream;
}

// The /hls/ location has m_dir as its root, so this address maps to the same playlist file that
// WaitUntilPublished looks for.
std::string MediaServer::HlsUrl(const std::string& stream) const {
    return "http://127.0.0.1:" + std::to_string(m_httpPort) + "/hls/" + stream + ".m3u8";
}

bool MediaServer::StartCamera(const std::string& stream, const Camera& camera) {
    return StartCamera(stream, camera, StreamUrl(stream));
}

// Replaces a camera already running under this name. True means only that the process was forked;
// if ffmpeg fails later, CameraRunning shows it.
bool MediaServer::StartCamera(const std::string& stream, const Camera& camera, const std::string& pushUrl) {
    StopCamera(stream);
    // Each eye gets half the width: 1280 gives two pictures of 640, joined side by side again
    // below.
    int eye = camera.width / 2;
    std::string font = std::filesystem::exists(kFont) ? std::string(":fontfile=") + kFont : std::string();
    // Draws the side's letter, the frame number and the label in the middle of one eye; a height
    // of 720 gives a font size of 90.
    auto text = [&](const char* side) {
        return std::string("drawtext=text='") + side + " %{frame_num}" +
               (camera.label.empty() ? "" : "\\ " + camera.label) + "'" + font +
               ":fontsize=" + std::to_string(camera.height / 8) +
               ":fontcolor=white:box=1:boxcolor=black@0.6" + ":x=(w-text_w)/2:y=(h-text_h)/2";
    };
    // One source is split, so both eyes show the same frame, and the right one's hue is turned by
    // 120 degrees to tell them apart.
    std::string graph =
        "[0]split[a][b];[a]" + text("L") + "[l];[b]hue=h=120," + text("R") + "[r];[l][r]hstack";
    // The source is read at its real rate, and a key frame comes once a second, since -g equals
    // the frame rate; HLS segments are cut at key frames.
    std::vector<std::string> args = {kFfmpeg,
                                     "-nostdin",
                                     "-loglevel",
                                     "error",
                                     "-re",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc2=size=" + std::to_string(eye) + "x" +
                                         std::to_string(camera.height) +
                                         ":rate=" + std::to_string(camera.fps),
                                     "-filter_complex",
                                     graph,
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     "ultrafast",
                                     "-tune",
                                     "zerolatency",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-g",
                                     std::to_string(camera.fps),
                                     "-f",
                                     "flv",
                                     pushUrl};
    pid_t pid = Spawn(args, m_dir + "/camera-" + stream + ".log");
    if (pid <= 0)
        return false;
    std::lock_guard lock(m_mutex);
    m_cameras[stream] = pid;
    return true;
}

// The lock is held until the child is reaped, so CameraRunning cannot wait on the same pid
// meanwhile. An unknown name does nothing.
void MediaServer::StopCamera(const std::string& stream) {
    std::lock_guard lock(m_mutex);
    auto it = m_cameras.find(stream);
    if (it == m_cameras.end())
        return;
    End(it->second);
    m_cameras.erase(it);
}

bool MediaServer::CameraRunning(const std::string& stream) {
    std::lock_guard lock(m_mutex);
    auto it = m_cameras.find(stream);
    // waitpid gives 0 while the child runs, its pid when it has just ended and -1 once it was
    // reaped, so only 0 counts as running.
    return it != m_cameras.end() && ::waitpid(it->second, nullptr, WNOHANG) == 0;
}

bool MediaServer::WaitUntilPublished(const std::string& stream, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::error_code ec;
    while (!std::filesystem::exists(m_dir + "/hls/" + stream + ".m3u8", ec)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Ends nginx alone: the folder and both ports are kept, so after Revive the stream addresses
// handed out before still hold.
void MediaServer::Kill() {
    End(m_nginx);
}

bool MediaServer::Revive(std::string* error) {
    if (m_nginx > 0)
        return true;
    return Launch(error);
}

} // namespace vidro::server
