// The GPU copies of what the scene draws: textures (uploaded on first use and again when their
// version moves), render targets for render textures and the screen, and video frames as planes.
// Entries of freed objects are dropped at the end of each frame. Renderer-internal.
#pragma once

#include "engine/media/RenderTexture.h"
#include "engine/media/Texture2D.h"
#include "engine/media/VideoFrame.h"
#include "engine/render/VideoUploader.h"

#include <GLES3/gl3.h>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct GpuTarget {
    GLuint framebuffer{0};
    GLuint color{0};
    GLuint depthStencil{0};
    int width{0}, height{0};
    bool hasDepth{false};
    // Its depth and stencil hold nothing anyone reads (a new target, or a camera that needed neither
    // left them uncleared): cleared before the next draw that tests them.
    bool depthStale{true};
};

struct GpuVideo {
    bool i420{true}; // YUV planes, of `format`
    VideoFrame::Format format{VideoFrame::Format::I420};
    VideoFrame::Matrix matrix{VideoFrame::Matrix::Bt601};
    bool fullRange{false};
    std::array<GLuint, 3> planes{0, 0, 0}; // 8-bit YUV: Y, then U and V side by side; RGBA: plane 0 only
    int width{0}, height{0};
};

class GpuCache final {
public:
    explicit GpuCache(int maxTextureSize);
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // 0 when the texture has no pixels or is larger than the GPU takes (logged once per texture).
    GLuint Texture(const std::shared_ptr<Texture2D>& texture);
    // Null for an empty or oversized render texture.
    GpuTarget* Target(const std::shared_ptr<RenderTexture>& texture);
    // Null for a frame without planes. While the frame is still being written off this thread, the last
    // picture drawn for the same `drawer` (a material) is given instead, so a slow upload never holds this
    // thread up; the first picture a drawer gets is waited for.
    const GpuVideo* Video(const std::shared_ptr<const VideoFrame>& frame,
                          const std::shared_ptr<const void>& drawer = nullptr);
    // True once after a frame that drew a stand-in picture: the next frame must draw again.
    bool TakeStandIns() { return std::exchange(m_stoodIn, false); }
    // Starts writing a frame due soon into its textures, off this thread where it can.
    void Prefetch(const std::shared_ptr<const VideoFrame>& frame);
    // The screen's picture, remade at a new size.
    GpuTarget& Screen(int width, int height);

    // Around the main thread's drawing: uploads pause meanwhile (see VideoUploader::Hold).
    void HoldUploads() {
        if (m_uploader)
            m_uploader->Hold();
    }
    void ResumeUploads() {
        if (m_uploader)
            m_uploader->Resume();
    }
    // Lets go of what freed objects held, and, after a frame that drew, of the pictures it did not draw.
    void EndFrame(bool drew);
    int maxTextureSize() const { return m_maxTextureSize; }

    // Render target storage, shared with the screen.
    static bool MakeTarget(GpuTarget& t, int width, int height, bool depth, FilterMode filter);
    static void FreeTarget(GpuTarget& t);

private:
    struct TextureEntry {
        std::weak_ptr<Texture2D> owner;
        GLuint id{0};
        uint64_t version{0};
        FilterMode filter{FilterMode::Bilinear};
        bool refused{false};
    };
    struct TargetEntry {
        std::weak_ptr<RenderTexture> owner;
        GpuTarget target;
        FilterMode filter{FilterMode::Bilinear};
    };
    struct VideoEntry {
        std::weak_ptr<const VideoFrame> owner;
        GpuVideo video;
        bool used{false};
        bool reuse{true};                        // its planes go on to later frames once retired
        std::shared_ptr<VideoUploader::Job> job; // its planes are being written
    };
    struct SpareVideo {
        GpuVideo video;
        GLsync reusable{nullptr};
    };
    bool Fits(int w, int h) const { return w > 0 && h > 0 && w <= m_maxTextureSize && h <= m_maxTextureSize; }
    void Upload(TextureEntry& e, const Texture2D& t);
    void FreeVideo(GpuVideo& v);
    void FreeSpare(SpareVideo& v);
    void StartUpload(VideoEntry& e, const std::shared_ptr<const VideoFrame>& frame);
    int UploadsRunning();
    struct Drawn;
    const GpuVideo* StandIn(Drawn* drawn, const std::shared_ptr<const VideoFrame>& frame);
    static constexpr int kUploadsAtOnce = 2; // the two due next
    bool FreshPlanes(const VideoFrame& frame) const;
    void Adopt(VideoEntry& e);

    int m_maxTextureSize;
    std::map<const Texture2D*, TextureEntry> m_textures;
    std::map<const RenderTexture*, TargetEntry> m_targets;
    std::map<const VideoFrame*, VideoEntry> m_videos;
    std::vector<VideoEntry> m_orphans; // of frames gone while their planes were still being written
    struct Drawn {
        std::weak_ptr<const void> owner;         // a drawer made where a freed one was is not its heir
        std::shared_ptr<const VideoFrame> frame; // the last picture this drawer drew
        bool used{false};
    };
    bool m_stoodIn{false};
    // by drawer; dropped in a frame that draws no video for it, or once the drawer is gone
    std::map<const void*, Drawn> m_lastDrawn;
    std::vector<SpareVideo> m_spareVideos;
    std::unique_ptr<VideoUploader> m_uploader;
    GpuTarget m_screen;
    std::vector<uint8_t> m_scratch;
};

} // namespace engine
