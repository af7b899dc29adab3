/*
 * Walks a folder tree and returns its media files as a JSON array of gallery entries. KindOf picks
 * candidates by extension, then ProbePhoto or ProbeVideo reads the size, and for videos the
 * length, from the content. Successful probes stay in g_known for the life of the process, guarded
 * by g_knownMutex, and are reused until a file's size or time changes. A file that fails a probe
 * gets a log line with the reason and no entry.
 */
#include "platform/android/GalleryFolder.h"

#include "engine/core/Log.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPhoto = 16;
constexpr std::int32_t kVideo = 256;

struct Probed {
    std::int32_t mediaType{0};
    std::int32_t width{0};
    std::int32_t height{0};
    std::int32_t duration{0}; // ms
};

// The lambda takes unsigned char because tolower is undefined for the negative values a plain char
// can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Looks only at the extension, ignoring case: "A.JPG" counts as a photo even if its content is
// something else, which the probe finds out later.
std::optional<std::int32_t> KindOf(const fs::path& path) {
    static const std::map<std::string, std::int32_t> kinds{
        {".mp4", kVideo}, {".mov", kVideo}, {".m4v", kVideo},  {".mkv", kVideo}, {".webm", kVideo},
        {".avi", kVideo}, {".jpg", kPhoto}, {".jpeg", kPhoto}, {".png", kPhoto}};
    auto it = kinds.find(Lower(path.extension().string()));
    if (it == kinds.end())
        return std::nullopt;
    return it->second;
}

// Names may hold any bytes; the log shows the ones that are not printable ASCII as escapes.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Reads four bytes with the highest first, as PNG stores its numbers: 00 00 07 80 gives 1920. The
// caller must have four readable bytes at p.
std::uint32_t Big32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The picture size a PNG or JPEG header states; none for any other or a damaged header.
std::optional<Probed> ProbePhoto(const fs::path& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return std::nullopt;
    }
    std::array<unsigned char, 65536> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    auto n = static_cast<size_t>(in.gcount());
    const unsigned char* b = head.data();
    Probed p{kPhoto, 0, 0, 0};
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature fills bytes 0-7 and the chunk name bytes 12-15; width follows at 16 and height
    // at 20, hence the minimum of 24 bytes.
    if (n >= 24 && std::equal(png, png + 8, b) && std::equal(b + 12, b + 16, "IHDR")) {
        // The header field is unsigned 32-bit, so larger values are capped to keep the cast from
        // turning negative.
        p.width = static_cast<std::int32_t>(std::min<std::uint32_t>(Big32(b + 16), INT32_MAX));
        p.height = static_cast<std::int32_t>(std::min<std::uint32_t>(Big32(b + 20), INT32_MAX));
    } else if (n >= 4 && b[0] == 0xff && b[1] == 0xd8) {
        // Steps from one JPEG segment to the next until a frame header appears. The bound keeps
        // the furthest read, b[at + 8], inside the bytes actually loaded.
        for (size_t at = 2; at + 9 < n;) {
            if (b[at] != 0xff) {
                why = "has a damaged JPEG header";
                return std::nullopt;
            }
            unsigned marker = b[at + 1];
            // A marker may be preceded by extra 0xff fill bytes, so move one byte and look again.
            if (marker == 0xff) {
                ++at;
                continue;
            }
            size_t length = (size_t(b[at + 2]) << 8) | b[at + 3];
            // Frame headers use C0 to CF, except C4 (Huffman tables), C8 (reserved) and CC
            // (arithmetic coding settings), which carry no picture size.
            bool frame =
                marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (frame) {
                // Two marker bytes, two length bytes and one precision byte come first, so height
                // starts at offset 5 and width at 7.
                p.height = (b[at + 5] << 8) | b[at + 6];
                p.width = (b[at + 7] << 8) | b[at + 8];
                break;
            }
            if (length < 2)
                break;
            // The length counts its own two bytes but not the marker's two: a length of 16 moves
            // on by 18.
            at += 2 + length;
        }
    } else {
        why = "is no PNG or JPEG picture";
        return std::nullopt;
    }
    // Also reached when no frame header turned up in the loaded bytes, since the size is then
    // still zero.
    if (p.width <= 0 || p.height <= 0) {
        why = "states no picture size";
        return std::nullopt;
    }
    return p;
}

// Fills why whenever it returns nothing. After a successful open, every path runs down to the
// single close at the end.
std::optional<Probed> ProbeVideo(const fs::path& path, std::string& why) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        why = "cannot be opened as media";
        return std::nullopt;
    }
    std::optional<Probed> result;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Containers whose header does not state the picture size need a look at the stream itself.
    if (stream >= 0 && format->streams[stream]->codecpar->width <= 0 &&
        avformat_find_stream_info(format, nullptr) >= 0)
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        why = "has no video stream";
    } else {
        const AVStream* s = format->streams[stream];
        Probed p{kVideo, s->codecpar->width, s->codecpar->height, 0};
        // The container's duration is in microseconds, so 12500000 becomes 12500 ms. Without one,
        // the stream's duration is rescaled from its own time base; with neither, the length stays
        // 0.
        if (format->duration > 0)
            p.duration = static_cast<std::int32_t>(std::min<int64_t>(format->duration / 1000, INT32_MAX));
        else if (s->duration > 0)
            p.duration = static_cast<std::int32_t>(
                std::min<int64_t>(av_rescale_q(s->duration, s->time_base, {1, 1000}), INT32_MAX));
        if (p.width <= 0 || p.height <= 0)
            why = "states no picture size";
        else
            result = p;
    }
    // The stream pointer belongs to the format context, so its values must be copied into result
    // before this call.
    avformat_close_input(&format);
    return result;
}

bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow: 0xE4 shifted right by
        // 4 is 0xE, so two. 9 marks a byte that cannot start a character.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : 9;
        // Rejects a sequence cut off by the end of the string before the loop below reads its
        // bytes.
        if (extra == 9 || (extra > 0 && i + extra >= s.size()))
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += extra + 1;
    }
    return true;
}

// What a file's header said, by path, as long as its size and time have not changed: a second listing
// of a large album reads no file again.
struct Known {
    std::uintmax_t size{0};
    fs::file_time_type time;
    std::optional<Probed> probed;
};

std::mutex g_knownMutex;
std::map<std::string, Known> g_known;

} // namespace

std::string ListGalleryFolder(const std::string& folder, bool withPhotos) {
    av_log_set_level(AV_LOG_QUIET);
    auto list = nlohmann::json::array();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return list.dump();
    // Held for the whole walk, because the references into g_known are used throughout;
    // simultaneous listings therefore take turns.
    std::lock_guard lock(g_knownMutex);
    int id = 0;
    auto options = fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(folder, options, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const fs::path& path = it->path();
        auto kind = KindOf(path);
        // Kept apart from ec, which ends the walk: trouble with one file should only skip that
        // file.
        std::error_code fileError;
        if (!kind || !it->is_regular_file(fileError))
            continue;
        if (*kind == kPhoto && !withPhotos)
            continue;
        std::string text = path.string();
        if (!IsUtf8(text)) {
            engine::Log::Warning("[Gallery]: left out a file whose name is not UTF-8: " + Printable(text));
            continue;
        }
        auto size = it->file_size(fileError);
        auto time = it->last_write_time(fileError);
        if (fileError) {
            engine::Log::Warning("[Gallery]: left out " + Printable(text) + ": " + fileError.message());
            continue;
        }
        // A path seen for the first time gets an empty entry here, whose missing probe forces a
        // read below.
        Known& known = g_known[text];
        if (!known.probed || known.size != size || known.time != time) {
            std::string why;
            known = {size, time, *kind == kPhoto ? ProbePhoto(path, why) : ProbeVideo(path, why)};
            if (!known.probed) {
                engine::Log::Warning("[Gallery]: left out " + Printable(text) + ": it " + why);
                // Dropping the entry makes the next listing try the file again. The reference
                // known is invalid from here on.
                g_known.erase(text);
                continue;
            }
        }
        const Probed& p = *known.probed;
        // The file clock's epoch is not fixed by the standard, so the time is converted to the
        // system clock before counting seconds.
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::file_clock::to_sys(time).time_since_epoch())
                           .count();
        // Ids number the entries of this one listing from 1, so the same file can have another id
        // when photos are included or files are added.
        list.push_back({{"id", std::to_string(++id)},
                        {"name", path.filename().string()},
                        {"url", text},
                        {"addDate", static_cast<std::int32_t>(std::clamp<long long>(seconds, 0, INT32_MAX))},
                        {"path", text},
                        {"imageArray", ""},
                        {"duration", p.duration},
                        {"mediaType", p.mediaType},
                        {"width", p.width},
                        {"height", p.height}});
    }
    if (ec)
        engine::Log::Warning("[Gallery]: the folder " + Printable(folder) +
                             " was read in part: " + ec.message());
    return list.dump();
}

} // namespace platform
