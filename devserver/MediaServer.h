// The live rooms' media server on loopback: Debian's nginx with its RTMP module, started with a config
// written into a temporary folder and a free port (no root, no system service), and the camera stand-in,
// the ffmpeg tool pushing a generated 180° left-right picture with its frame number drawn in each eye.
// Every process it starts ends with it.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace vidro::server {

class MediaServer final {
public:
    struct Camera {
        int width{640};
        int height{320};
        int fps{25};
        std::string label; // drawn under the frame number (a resolution's name, say)
    };

    // Null, with the reason, when nginx or its RTMP module is missing or it does not come up.
    static std::unique_ptr<MediaServer> Start(std::string* error);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    int port() const { return m_port; }
    // Where the camera pushes a stream and where players pull it: the same RTMP address.
    std::string StreamUrl(const std::string& stream) const;
    // The same stream cut into HLS segments of kSegmentSeconds, over HTTP.
    std::string HlsUrl(const std::string& stream) const;

    // Starts (or restarts) the camera pushing to the stream; false when the ffmpeg tool cannot start.
    bool StartCamera(const std::string& stream, const Camera& camera);
    // The same pushing to another address of the server (one with a stream key, say).
    bool StartCamera(const std::string& stream, const Camera& camera, const std::string& pushUrl);
    void StopCamera(const std::string& stream);
    bool CameraRunning(const std::string& stream);
    // The stream has reached the server (its first HLS segment is cut); waits up to the given seconds.
    bool WaitUntilPublished(const std::string& stream, double seconds);

    // The server dies (as a crash would), and comes back on the same port; cameras are not restarted.
    void Kill();
    bool Revive(std::string* error = nullptr);
    bool running() const { return m_nginx > 0; }

    // Seconds of video in one HLS segment (the latency goal's unit).
    static constexpr double kSegmentSeconds = 1.0;

private:
    MediaServer() = default;
    bool Launch(std::string* error);
    // nginx without its master process never removes old HLS segments, so a demo left running would fill
    // the disk; this drops the ones long out of the playlist.
    void SweepSegments();

    std::string m_dir;
    int m_port{0};
    int m_httpPort{0};
    pid_t m_nginx{-1};
    std::mutex m_mutex;
    std::map<std::string, pid_t> m_cameras;
    std::condition_variable m_sweepWake;
    bool m_stopping{false};
    std::thread m_sweeper;
};

} // namespace vidro::server
