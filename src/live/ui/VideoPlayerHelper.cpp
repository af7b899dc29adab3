/*
 * Works through a queue of effect addresses, showing one at a time. PlayNextVideo takes the next
 * address only while currentUrl is empty, then reuses an idle object or has LoadVideo fetch the
 * file and build one. Update draws the frames and decides when an effect is over; PlayEnd then
 * parks the object through CacheVideo and starts the next. A set currentUrl means busy, from the
 * moment an address is taken until CacheVideo, and m_serial tells a late download from the one
 * being waited for.
 */
#include "live/ui/VideoPlayerHelper.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "net/http/ZAVAPIFactory.h"
#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace vr {

ENGINE_COMPONENT(VideoPlayerHelper)

namespace {
constexpr const char* kTag = "[GiftEffect]: ";

struct Address {
    std::string scheme, host, port, path;
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::optional<Address> Parse(const std::string& url) {
    size_t colon = url.find("://");
    if (colon == std::string::npos)
        return std::nullopt;
    Address a;
    a.scheme = Lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 3);
    size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    a.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string::npos)
        return std::nullopt;
    size_t portAt = authority.rfind(':');
    // The colons inside a bracketed IPv6 host are no port separators, so such an authority is kept
    // whole as the host.
    if (portAt != std::string::npos && authority.find(']') == std::string::npos) {
        a.port = authority.substr(portAt + 1);
        authority = authority.substr(0, portAt);
    }
    a.host = Lower(authority);
    // Filling in the default port lets an address that spells out 443 match an https root that
    // leaves it out.
    if (a.port.empty())
        a.port = a.scheme == "https" ? "443" : a.scheme == "http" ? "80" : "";
    return a;
}

bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

VideoPlayerHelper::MediaKind KindOfPath(std::string path) {
    // The query and fragment are cut and case is dropped first, so "/Gift.MP4?v=2" counts as a
    // clip.
    path = Lower(path.substr(0, path.find_first_of("?#")));
    auto ends = [&](const char* ext) {
        std::string e(ext);
        return path.size() > e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".mp4") || ends(".webm") || ends(".mov"))
        return VideoPlayerHelper::MediaKind::Clip;
    if (ends(".png") || ends(".jpg") || ends(".jpeg"))
        return VideoPlayerHelper::MediaKind::Picture;
    return VideoPlayerHelper::MediaKind::None;
}

uint8_t Clamp(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
} // namespace

// The map is a function-level static, so all helpers share it and it outlives each of them.
std::map<std::string, VideoPlayerHelper::Fetched>& VideoPlayerHelper::assetCacheMap() {
    static std::map<std::string, Fetched> map;
    return map;
}

std::optional<std::string> VideoPlayerHelper::CheckAddress(const std::string& address,
                                                           const std::string& apiRoot) {
    auto a = Parse(address);
    auto root = Parse(apiRoot);
    if (!a)
        return "not an address";
    if (!root)
        return "no server configured";
    // plain http only where nobody sits between the app and the server
    bool secure = a->scheme == "https" || (a->scheme == "http" && IsLoopback(a->host));
    if (!secure)
        return "not https";
    // The ports compared here already have their defaults filled in by Parse.
    if (a->host != root->host || a->port != root->port)
        return "not the app's server";
    if (a->path.find("..") != std::string::npos)
        return "a path that climbs";
    if (KindOfPath(a->path) == MediaKind::None)
        return "neither a picture nor a clip";
    return std::nullopt;
}

VideoPlayerHelper::MediaKind VideoPlayerHelper::Sniff(const std::string& b) {
    auto starts = [&](std::string_view magic, size_t at = 0) {
        // The length test must come first, because substr throws when the offset lies past the end
        // of a short body.
        return b.size() >= at + magic.size() && std::string_view(b).substr(at, magic.size()) == magic;
    };
    // MP4 and MOV files carry "ftyp" after a four-byte box size, hence the offset of 4.
    if (starts("ftyp", 4) || starts("\x1A\x45\xDF\xA3"))
        return MediaKind::Clip;
    if (starts("\x89PNG\r\n\x1A\n") || starts("\xFF\xD8\xFF"))
        return MediaKind::Picture;
    return MediaKind::None;
}

void VideoPlayerHelper::Add(const std::string& address) {
    if (address.empty())
        return;
    playList.push_back(address);
    PlayNextVideo();
}

void VideoPlayerHelper::PlayNextVideo() {
    // While an effect is loading or showing, the call does nothing; PlayEnd or a failed load calls
    // again once currentUrl is cleared.
    if (playList.empty() || currentUrl)
        return;
    currentUrl = playList.front();
    playList.pop_front();
    auto idle = cacheMap.find(*currentUrl);
    if (idle != cacheMap.end()) {
        // Parked references that have become null are discarded until a usable object is in front.
        while (!idle->second.empty() && !idle->second.front())
            idle->second.erase(idle->second.begin());
        if (!idle->second.empty()) {
            engine::SceneObject* object = idle->second.front().get();
            // The object leaves the idle list while it is shown, so it cannot be handed out twice;
            // CacheVideo puts it back under the same address.
            idle->second.erase(idle->second.begin());
            if (idle->second.empty())
                cacheMap.erase(idle);
            SetVideo(object);
            return;
        }
        cacheMap.erase(idle);
    }
    LoadVideo(*currentUrl);
}

void VideoPlayerHelper::LoadVideo(const std::string& address) {
    unsigned serial = ++m_serial;
    engine::Ref<VideoPlayerHelper> self(this);
    auto done = [self, serial, address](bool ok) {
        // CacheVideo also raises m_serial, so a result that arrives after Clear is ignored: a
        // request made as serial 4 finds 5 and returns. Its file stays in the shared map for later
        // use.
        if (!self || serial != self->m_serial || self->currentUrl != address)
            return;
        engine::SceneObject* object = ok ? self->MakeEffectObject(address) : nullptr;
        if (object) {
            self->SetVideo(object);
        } else {
            // Nothing is shown yet, so this only clears currentUrl. Without that, PlayNextVideo
            // would return at once and the queue would stand still.
            self->CacheVideo();
            self->PlayNextVideo();
        }
    };
    // A file fetched earlier is used without a request, and done then runs inside this call.
    if (assetCacheMap().count(address)) {
        done(true);
        return;
    }
    if (auto why = CheckAddress(address, ZAVAPIFactory::CreateUrl("/"))) {
        engine::Log::Warning(std::string(kTag) + "refused (" + *why + ")");
        done(false);
        return;
    }
    auto request = platform::HttpRequest::Create(address);
    request->maxBodyBytes = kMaxEffectBytes;
    request->timeout = 30;
    request->onFinished = [done, address](const platform::HttpRequestPtr&,
                                          const platform::HttpResult& result) {
        if (!result.isSuccessStatus()) {
            engine::Log::Warning(
                std::string(kTag) + "download failed: " +
                (result.hasAnswer() ? "status " + std::to_string(result.status) : result.errorText));
            done(false);
            return;
        }
        MediaKind kind = Sniff(result.body);
        MediaKind expected = KindOfPath(Parse(address)->path);
        // Only the kind has to agree, not the exact format: JPEG bytes under a .png name pass,
        // since both are pictures.
        if (kind == MediaKind::None || kind != expected) {
            engine::Log::Warning(std::string(kTag) + "refused: the download is not the media its name says");
            done(false);
            return;
        }
        std::filesystem::path dir =
            std::filesystem::path(engine::Application::persistentDataPath()) / "GiftEffects";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string ext = kind == MediaKind::Clip ? ".mp4" : ".png";
        // The extension follows the bytes, not the address. Reading the first byte is fine here
        // because Sniff found a signature, so the body is not empty.
        if (kind == MediaKind::Picture && static_cast<unsigned char>(result.body[0]) == 0xFF)
            ext = ".jpg";
        // Hashing the address gives one flat file name per address, whatever slashes or query it
        // contains.
        std::filesystem::path file = dir / (platform::crypto::Md5Hex(address) + ext);
        std::filesystem::path temp = file;
        // The data goes to a side file and is renamed when complete, so a broken write does not
        // end up under the final name.
        temp += ".part";
        {
            // The inner block closes the stream before the rename below.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(result.body.data(), static_cast<std::streamsize>(result.body.size()));
            if (!out.flush()) {
                engine::Log::Warning(std::string(kTag) + "could not keep the download");
                done(false);
                return;
            }
        }
        std::filesystem::rename(temp, file, ec);
        if (ec) {
            done(false);
            return;
        }
        // The entry is made only after the rename has succeeded, and before done, because
        // MakeEffectObject looks the address up here.
        assetCacheMap()[address] = {file.string(), kind};
        done(true);
    };
    platform::Services::http().Send(request);
}

// Builds an inactive object for a file already in the shared map. It gives null when the address
// is not there or the picture cannot be read, which LoadVideo treats like a failed download.
engine::SceneObject* VideoPlayerHelper::MakeEffectObject(const std::string& address) {
    auto it = assetCacheMap().find(address);
    if (it == assetCacheMap().end())
        return nullptr;
    auto* object = engine::SceneObject::Create("Effect", sceneObject());
    auto* rect = object->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no size delta make the effect fill its parent.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    object->AddComponent<engine::RawImage>()->raycastTarget = false;
    if (it->second.kind == MediaKind::Picture) {
        auto texture = engine::Texture2D::Create(2, 2);
        std::ifstream in(it->second.path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!texture->LoadImage(bytes)) {
            engine::Destroy(object);
            return nullptr;
        }
        object->GetComponent<engine::RawImage>()->texture = texture;
    } else {
        auto* player = object->AddComponent<engine::video::VideoPlayer>();
        // Playback is left to SetVideo, which opens the media when the effect's turn comes.
        player->autoStart = false;
        player->SetMuted(true);
        player->media = {engine::video::PathKind::AbsolutePathOrUrl, it->second.path};
    }
    object->SetActive(false);
    return object;
}

void VideoPlayerHelper::SetVideo(engine::SceneObject* object) {
    if (!object) {
        CacheVideo();
        PlayNextVideo();
        return;
    }
    effect = object->GetComponent<engine::RawImage>();
    // The image stays hidden until ShowFrame has drawn a frame; a reused object would otherwise
    // flash the last frame of its earlier run.
    if (effect)
        effect->SetEnabled(false);
    object->SetActive(true);
    // The stall watch and the drawn-frame mark start afresh, so values from the previous effect
    // cannot end this one or hide its first frame.
    lastFrame = -1;
    lastUpdateTime = engine::Time::realtimeSinceStartup();
    m_shownSerial = 0;
    video = object->GetComponent<engine::video::VideoPlayer>();
    if (video) {
        video->Open(video->media, true);
    } else {
        // a picture shows for a while, as a short clip would
        if (effect)
            effect->SetEnabled(true);
        m_pictureUntil = engine::Time::realtimeSinceStartup() + kPictureSeconds;
    }
    m_current = object;
}

void VideoPlayerHelper::ShowFrame() {
    auto frame = video ? video->currentFrame() : nullptr;
    // A frame already drawn is skipped by its serial, which spares the conversion when updates
    // come faster than frames.
    if (!frame || !effect || frame->serial == m_shownSerial || frame->width <= 0 || frame->height <= 0)
        return;
    m_shownSerial = frame->serial;
    auto& texture = effect->texture;
    // The texture is kept from frame to frame and replaced only when the frame size changes.
    if (!texture || texture->width() != frame->width || texture->height() != frame->height)
        texture = engine::Texture2D::Create(frame->width, frame->height);
    // A plane is read through the frame's data pointer when that is set, and otherwise from the
    // frame's own buffer.
    auto plane = [&](int i) { return frame->data[i] ? frame->data[i] : frame->planes[i].data(); };
    std::vector<uint8_t>& out = texture->pixels();
    if (frame->format == engine::VideoFrame::Format::RGBA) {
        // Rows are copied one by one because a source stride may be wider than the four bytes per
        // pixel of the texture.
        for (int y = 0; y < frame->height; ++y)
            std::copy_n(plane(0) + y * frame->strides[0], frame->width * 4,
                        out.data() + size_t(y) * frame->width * 4);
    } else if (frame->format == engine::VideoFrame::Format::I420) {
        const uint8_t *Y = plane(0), *U = plane(1), *V = plane(2);
        for (int y = 0; y < frame->height; ++y) {
            // rows are stored top first, as pictures are
            for (int x = 0; x < frame->width; ++x) {
                // Limited-range YUV is turned into RGB in fixed point, with 256 standing for 1.
                // With neutral chroma, Y 16 gives 0 and Y 235 gives (298 * 219 + 128) >> 8 = 255.
                // Chroma has half the resolution each way, so pixel (5, 3) reads chroma sample (2,
                // 1).
                int c = Y[y * frame->strides[0] + x] - 16;
                int d = U[(y / 2) * frame->strides[1] + x / 2] - 128;
                int e = V[(y / 2) * frame->strides[2] + x / 2] - 128;
                uint8_t* p = out.data() + (size_t(y) * frame->width + x) * 4;
                p[0] = Clamp((298 * c + 409 * e + 128) >> 8);
                p[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
                p[2] = Clamp((298 * c + 516 * d + 128) >> 8);
                p[3] = 255;
            }
        }
    } else {
        return;
    }
    texture->Apply();
    effect->SetEnabled(true);
}

void VideoPlayerHelper::Update() {
    // A shown object without a player is a picture, which ends by the clock alone.
    if (m_current && !video) {
        if (engine::Time::realtimeSinceStartup() >= m_pictureUntil)
            PlayEnd();
        return;
    }
    if (!video)
        return;
    if (video->lastError() != engine::video::PlayerError::None || video->isFinished()) {
        PlayEnd();
        return;
    }
    auto frame = video->currentFrame();
    // Until the first frame has come, or while playback is halted, the stall check below is not
    // reached.
    if (!frame || frame->frameNumber < 1 || !video->isPlaying())
        return;
    double now = engine::Time::realtimeSinceStartup();
    // The same frame number for more than half a second counts as stuck, so one bad clip cannot
    // hold up the queue.
    if (frame->frameNumber == lastFrame && now - lastUpdateTime > kStuckSeconds) {
        engine::Log::Info(std::string(kTag) + "an effect stopped advancing; the next one plays");
        PlayEnd();
        return;
    }
    if (frame->frameNumber != lastFrame) {
        lastFrame = frame->frameNumber;
        lastUpdateTime = now;
    }
    ShowFrame();
    // The half rounds to the nearest whole count. A clip of 2 seconds at 25 frames has 50 and ends
    // from frame 47 on, without waiting for the player to report the end. When the length comes
    // out as 0, this test is off and the checks above end the clip.
    int64_t frames = static_cast<int64_t>(video->duration() * video->frameRate() + 0.5);
    if (frames > 0 && frame->frameNumber >= frames - 3)
        PlayEnd();
}

// Parks the shown object for reuse and marks the helper idle. The object must be filed before
// currentUrl is reset, since that address is its key. With nothing shown it only resets the state,
// as a failed load needs, and raising m_serial cuts off a pending download.
void VideoPlayerHelper::CacheVideo() {
    if (m_current) {
        if (video)
            video->Close();
        m_current->SetActive(false);
        if (currentUrl)
            cacheMap[*currentUrl].push_back(m_current);
    }
    m_current = nullptr;
    video = nullptr;
    effect = nullptr;
    currentUrl.reset();
    ++m_serial;
}

void VideoPlayerHelper::PlayEnd() {
    CacheVideo();
    PlayNextVideo();
}

void VideoPlayerHelper::Clear() {
    // CacheVideo is used rather than PlayEnd, so nothing from the queue starts before it is
    // emptied.
    CacheVideo();
    playList.clear();
}

void VideoPlayerHelper::OnDestroy() {
    video = nullptr;
    m_current = nullptr;
    currentUrl.reset();
    // Only this helper's idle objects are let go; the fetched files stay listed in the shared map
    // for other helpers.
    cacheMap.clear();
    playList.clear();
}

} // namespace vr
