// Values the video player and its users share: events, errors, time ranges, statistics and the
// path of what to open.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine::video {

// Delivered on the main thread in the order they happen. Once per opened media: MetaDataReady,
// ReadyToPlay, Started, FirstFrameReady; Stalled and Unstalled come in pairs; FinishedPlaying each
// time playback reaches the end without looping; Closing when the media is closed.
enum class PlayerEvent {
    MetaDataReady,
    ReadyToPlay,
    Started,
    FirstFrameReady,
    Stalled,
    Unstalled,
    FinishedPlaying,
    Closing,
    Error,
    PlaylistItemChanged,
};
std::string_view PlayerEventName(PlayerEvent e);

enum class PlayerError {
    None = 0,
    LoadFailed = 100,   // missing, unreadable or not media, or the download failed
    DecodeFailed = 200, // no decoder for the codec, or the stream is broken
};

// A duration that media of unknown length (a live stream) reports.
inline constexpr double kUnknownDuration = std::numeric_limits<double>::infinity();

struct TimeRange {
    double start{0};
    double duration{0};
    double end() const { return start + duration; }
    bool operator==(const TimeRange&) const = default;
};
using TimeRanges = std::vector<TimeRange>;

struct DecodeStats {
    int64_t decoded{0}; // video frames out of the decoder
    int64_t shown{0};   // frames handed to the displays (not those the renderer drew around and never drew)
    int64_t dropped{0}; // decoded frames that were never shown (skipped to keep up with the clock)
    int64_t late{0};    // frames shown more than one frame interval after their time
    // The decoder cannot keep up with the clock: the picture trails it by `lag` seconds, frames are
    // skipped, and the clock still runs in real time.
    bool behind{false};
    double lag{0};
};

enum class PathKind {
    AbsolutePathOrUrl = 0,
    RelativeToStreamingAssets = 2,
};

struct MediaPath {
    PathKind kind{PathKind::AbsolutePathOrUrl};
    std::string path;
    bool operator==(const MediaPath&) const = default;
};

bool IsHttpUrl(std::string_view path);
// A live stream the player reads as it comes: rtmp(s) addresses, and http(s) addresses of an HLS playlist
// (".m3u8") or an FLV stream (".flv").
bool IsLiveStreamUrl(std::string_view path);

} // namespace engine::video
