#include "engine/render/GpuCache.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

void SetFilter(FilterMode filter, bool mipmaps) {
    GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (mipmaps)
        min = filter == FilterMode::Point       ? GL_NEAREST_MIPMAP_NEAREST
              : filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool SameShape(const GpuVideo& v, int width, int height, VideoFrame::Format format) {
    return v.width == width && v.height == height && v.format == format;
}

GLuint NewTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    return id;
}

// The bytes of `a` and `b` side by side: a0 b0 a1 b1 ...
void Interleave(const uint8_t* a, const uint8_t* b, uint8_t* out, int count) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= count; x += 16) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi8(va, vb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 16), _mm_unpackhi_epi8(va, vb));
    }
#endif
    for (; x < count; ++x) {
        out[2 * x] = a[x];
        out[2 * x + 1] = b[x];
    }
}

bool PlaneFits(const uint8_t* data, size_t bytes, int stride, int width, int height, int bpp) {
    return data && width > 0 && height > 0 && stride >= width * bpp && stride % bpp == 0 &&
           bytes >= size_t(stride) * size_t(height - 1) + size_t(width * bpp);
}

// A plane as rows of a texture: one byte a texel (R8), two (RG8: a 16-bit sample's low and high byte,
// put together and filtered in the shader, or with `second`, a byte of each of two planes side by side)
// or four (RGBA8). False when a plane is too short. Written in bands of rows, `between` called before
// each: the driver holds its texture lock for one band only.
bool UploadPlane(GLuint id, const uint8_t* data, size_t bytes, int stride, int width, int height, int bpp,
                 bool fresh, const std::function<void()>& between, const uint8_t* second = nullptr,
                 size_t secondBytes = 0, int secondStride = 0) {
    if (!PlaneFits(data, bytes, stride, width, height, second ? 1 : bpp) ||
        (second && (bpp != 2 || !PlaneFits(second, secondBytes, secondStride, width, height, 1))))
        return false;
    constexpr size_t kBandBytes = size_t(1) << 20;
    const size_t rowBytes = second ? size_t(width) * 2 : size_t(stride);
    int rows = int(std::clamp<size_t>(kBandBytes / rowBytes, 1, size_t(height)));
    // the two planes' samples side by side, a band at a time (the buffer is kept for the thread's next
    // picture)
    thread_local std::vector<uint8_t> paired;
    if (second)
        paired.resize(rowBytes * size_t(rows));
    GLenum format = bpp == 4 ? GL_RGBA : bpp == 2 ? GL_RG : GL_RED;
    GLenum internal = bpp == 4 ? GL_RGBA8 : bpp == 2 ? GL_RG8 : GL_R8;
    if (fresh) {
        // Made before the first band, and as fixed storage: Mesa's glTexImage2D allocates (llvmpipe also
        // clears: 20-35 ms for an 8K plane) inside the texture lock that every draw takes, so the main
        // thread's draws waited for it through the first pictures of each work; glTexStorage2D does not.
        glBindTexture(GL_TEXTURE_2D, id);
        SetFilter(bpp == 2 && !second ? FilterMode::Point : FilterMode::Bilinear, false);
        glTexStorage2D(GL_TEXTURE_2D, 1, internal, width, height);
    }
    for (int y = 0; y < height; y += rows) {
        int n = std::min(rows, height - y);
        const uint8_t* band = data + size_t(y) * size_t(stride);
        if (second) {
            for (int r = 0; r < n; ++r)
                Interleave(data + size_t(y + r) * size_t(stride),
                           second + size_t(y + r) * size_t(secondStride),
                           paired.data() + size_t(r) * rowBytes, width);
            band = paired.data();
        }
        if (between)
            between();
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, second ? width : stride / bpp);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, n, format, GL_UNSIGNED_BYTE, band);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return true;
}

} // namespace

// 8-bit YUV goes up as the luma and one texture of both chroma planes side by side (planes[2] stays 0): a
// software GPU pays for every texture a pixel reads, and one read of two bytes costs what one of one
// does, so the picture is drawn with two reads instead of three.
bool WriteVideoPlanes(std::array<GLuint, 3>& planes, const VideoFrame& frame, bool fresh,
                      const std::function<void()>& between) {
    const bool pairChroma = frame.format == VideoFrame::Format::I420;
    int count = !frame.yuv() ? 1 : pairChroma ? 2 : 3;
    int bpp = frame.yuv() ? frame.bytesPerSample() : 4;
    for (int p = 0; p < count; ++p) {
        if (!planes[size_t(p)]) {
            planes[size_t(p)] = NewTexture();
            fresh = true;
        }
        const bool pair = pairChroma && p == 1; // with plane 2 beside it
        if (!UploadPlane(planes[size_t(p)], frame.Plane(p), frame.PlaneBytes(p), frame.strides[size_t(p)],
                         frame.PlaneWidth(p), frame.PlaneHeight(p), pair ? 2 : bpp, fresh, between,
                         pair ? frame.Plane(2) : nullptr, pair ? frame.PlaneBytes(2) : 0,
                         pair ? frame.strides[2] : 0))
            return false;
    }
    return true;
}

GpuCache::GpuCache(int maxTextureSize)
    : m_maxTextureSize(maxTextureSize), m_uploader(VideoUploader::Create()) {}

GpuCache::~GpuCache() {
    for (auto& [k, e] : m_videos)
        if (e.job)
            Adopt(e);
    for (auto& e : m_orphans) {
        Adopt(e);
        FreeVideo(e.video);
    }
    m_uploader.reset();
    for (auto& [k, e] : m_textures)
        glDeleteTextures(1, &e.id);
    for (auto& [k, e] : m_targets)
        FreeTarget(e.target);
    for (auto& [k, e] : m_videos)
        FreeVideo(e.video);
    for (auto& v : m_spareVideos)
        FreeSpare(v);
    FreeTarget(m_screen);
}

void GpuCache::Upload(TextureEntry& e, const Texture2D& t) {
    // rows are stored from the top; GL counts them from the bottom, as UVs do
    const size_t row = size_t(t.width()) * 4;
    m_scratch.resize(row * size_t(t.height()));
    for (int y = 0; y < t.height(); ++y)
        std::memcpy(m_scratch.data() + size_t(t.height() - 1 - y) * row, t.pixels().data() + size_t(y) * row,
                    row);
    if (!e.id)
        e.id = NewTexture();
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_scratch.data());
    SetFilter(t.filterMode, t.mipmaps);
    if (t.mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    e.version = t.version();
    e.filter = t.filterMode;
}

GLuint GpuCache::Texture(const std::shared_ptr<Texture2D>& texture) {
    if (!texture)
        return 0;
    auto& e = m_textures[texture.get()];
    if (e.owner.lock() != texture) { // new, or a freed texture's address reused
        if (e.id)
            glDeleteTextures(1, &e.id);
        e = TextureEntry{};
        e.owner = texture;
    }
    if (e.refused)
        return 0;
    if (e.id && e.version == texture->version()) {
        if (e.filter != texture->filterMode) {
            glBindTexture(GL_TEXTURE_2D, e.id);
            SetFilter(texture->filterMode, texture->mipmaps);
            e.filter = texture->filterMode;
        }
        return e.id;
    }
    if (!Fits(texture->width(), texture->height()) ||
        texture->pixels().size() < size_t(texture->width()) * size_t(texture->height()) * 4) {
        e.refused = true;
        if (texture->width() > m_maxTextureSize || texture->height() > m_maxTextureSize)
            Log::Error("[Render]: texture \"" + texture->name + "\" is " + std::to_string(texture->width()) +
                       "x" + std::to_string(texture->height()) + ", larger than the GPU's " +
                       std::to_string(m_maxTextureSize) + "; not drawn");
        return 0;
    }
    Upload(e, *texture);
    return e.id;
}

bool GpuCache::MakeTarget(GpuTarget& t, int width, int height, bool depth, FilterMode filter) {
    FreeTarget(t);
    t.width = width;
    t.height = height;
    t.hasDepth = depth;
    t.color = NewTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetFilter(filter, false);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &t.depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depthStencil);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok)
        FreeTarget(t);
    return ok;
}

void GpuCache::FreeTarget(GpuTarget& t) {
    if (t.framebuffer)
        glDeleteFramebuffers(1, &t.framebuffer);
    if (t.color)
        glDeleteTextures(1, &t.color);
    if (t.depthStencil)
        glDeleteRenderbuffers(1, &t.depthStencil);
    t = GpuTarget{};
}

GpuTarget* GpuCache::Target(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture || !Fits(texture->width(), texture->height()))
        return nullptr;
    auto& e = m_targets[texture.get()];
    if (e.owner.lock() != texture) {
        FreeTarget(e.target);
        e = TargetEntry{};
        e.owner = texture;
    }
    if (!e.target.framebuffer || e.target.width != texture->width() || e.target.height != texture->height() ||
        e.target.hasDepth != (texture->depth() > 0)) {
        if (!MakeTarget(e.target, texture->width(), texture->height(), texture->depth() > 0,
                        texture->filterMode))
            return nullptr;
        e.filter = texture->filterMode;
        texture->Create();
    } else if (e.filter != texture->filterMode) {
        glBindTexture(GL_TEXTURE_2D, e.target.color);
        SetFilter(texture->filterMode, false);
        e.filter = texture->filterMode;
    }
    return &e.target;
}

GpuTarget& GpuCache::Screen(int width, int height) {
    if (!m_screen.framebuffer || m_screen.width != width || m_screen.height != height)
        MakeTarget(m_screen, width, height, true, FilterMode::Bilinear);
    return m_screen;
}

void GpuCache::FreeVideo(GpuVideo& v) {
    for (GLuint& id : v.planes)
        if (id)
            glDeleteTextures(1, &id);
    v = GpuVideo{};
}

void GpuCache::FreeSpare(SpareVideo& v) {
    if (v.reusable)
        glDeleteSync(v.reusable);
    FreeVideo(v.video);
}

// The upload of the entry's frame is done (waiting for it when it is not), its planes are the entry's.
void GpuCache::Adopt(VideoEntry& e) {
    auto job = std::move(e.job);
    bool ok = m_uploader->Finish(*job);
    e.video.planes = job->planes;
    if (!ok)
        FreeVideo(e.video);
    else if (auto frame = e.owner.lock())
        frame->onGpu = true;
}

// On a software GPU a small frame goes into new planes: making them costs little, and they never wait for
// the drawing queued meanwhile, as reused ones can where the driver still counts an old draw of them.
bool GpuCache::FreshPlanes(const VideoFrame& frame) const {
    constexpr size_t kFreshBytes = size_t(8) << 20;
    return m_uploader && m_uploader->software() && frame.bytes() <= kFreshBytes;
}

// Fills the entry's planes with the frame: on the upload thread where there is one, else here.
void GpuCache::StartUpload(VideoEntry& e, const std::shared_ptr<const VideoFrame>& frame) {
    if (e.job)
        Adopt(e);
    e.owner = frame;
    e.reuse = !FreshPlanes(*frame);
    auto format = frame->format;
    if (e.video.planes[0] && (!e.reuse || !SameShape(e.video, frame->width, frame->height, format)))
        FreeVideo(e.video);
    if (!e.video.planes[0] && e.reuse) {
        // planes of a frame gone by are filled again, once the draws that read them are done (waiting
        // for those would hold the upload up for a whole frame of drawing: new planes are made instead)
        for (auto it = m_spareVideos.begin(); it != m_spareVideos.end(); ++it)
            if (SameShape(it->video, frame->width, frame->height, format) &&
                (!it->reusable || glClientWaitSync(it->reusable, 0, 0) != GL_TIMEOUT_EXPIRED)) {
                e.video = it->video;
                if (it->reusable)
                    glDeleteSync(it->reusable);
                m_spareVideos.erase(it);
                break;
            }
    }
    e.video.width = frame->width;
    e.video.height = frame->height;
    e.video.format = format;
    e.video.i420 = frame->yuv();
    e.video.matrix = frame->matrix;
    e.video.fullRange = frame->fullRange;
    if (m_uploader) {
        e.job = m_uploader->Submit(frame, e.video.planes);
        return;
    }
    if (!WriteVideoPlanes(e.video.planes, *frame, false))
        FreeVideo(e.video);
}

int GpuCache::UploadsRunning() {
    int n = 0;
    for (auto& [k, e] : m_videos)
        n += e.job && !m_uploader->Done(*e.job);
    for (auto& e : m_orphans) // their frames are gone, their writes are not
        n += !m_uploader->Done(*e.job);
    return n;
}

// The drawer's last picture while `frame` is not on the GPU yet; null when there is none to show.
const GpuVideo* GpuCache::StandIn(Drawn* drawn, const std::shared_ptr<const VideoFrame>& frame) {
    if (!drawn || !drawn->frame || drawn->frame == frame)
        return nullptr;
    auto it = m_videos.find(drawn->frame.get());
    if (it == m_videos.end() || it->second.owner.lock() != drawn->frame || it->second.job ||
        !it->second.video.planes[0])
        return nullptr;
    it->second.used = true;
    m_stoodIn = true;
    frame->drawnAround = true;
    return &it->second.video;
}

const GpuVideo* GpuCache::Video(const std::shared_ptr<const VideoFrame>& frame,
                                const std::shared_ptr<const void>& drawer) {
    if (!frame || !Fits(frame->width, frame->height))
        return nullptr;
    Drawn* drawn = drawer && m_uploader ? &m_lastDrawn[drawer.get()] : nullptr;
    if (drawn && drawn->owner.lock() != drawer)
        *drawn = Drawn{drawer, nullptr, false};
    if (drawn)
        drawn->used = true;
    auto& e = m_videos[frame.get()];
    e.used = true;
    if (e.owner.lock() != frame) {
        // uploads that cannot keep up are not queued without end: the picture on screen stays instead
        if (drawn && UploadsRunning() >= kUploadsAtOnce)
            if (const GpuVideo* v = StandIn(drawn, frame))
                return v;
        StartUpload(e, frame);
    }
    if (e.job && drawn && !m_uploader->Done(*e.job))
        if (const GpuVideo* v = StandIn(drawn, frame))
            return v;
    if (e.job)
        Adopt(e);
    if (drawn)
        drawn->frame = e.video.planes[0] ? frame : nullptr;
    frame->drawn |= e.video.planes[0] != 0;
    return e.video.planes[0] ? &e.video : nullptr;
}

void GpuCache::Prefetch(const std::shared_ptr<const VideoFrame>& frame) {
    if (!m_uploader || !frame || !Fits(frame->width, frame->height))
        return;
    auto it = m_videos.find(frame.get());
    if (it != m_videos.end() && it->second.owner.lock() == frame) {
        it->second.used = true;
        if (it->second.job && m_uploader->Done(*it->second.job))
            frame->onGpu = true; // the player may wait for it (a start)
        return;
    }
    if (UploadsRunning() >= kUploadsAtOnce)
        return;
    auto& e = m_videos[frame.get()];
    e.used = true;
    StartUpload(e, frame);
}

void GpuCache::EndFrame(bool drew) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (it->second.owner.expired()) {
            FreeTarget(it->second.target);
            it = m_targets.erase(it);
        } else {
            ++it;
        }
    }
    bool fenced = false;
    auto retire = [&](VideoEntry& e) {
        if (e.job)
            Adopt(e);
        // draws of this frame may still read the planes: they are filled again once this fence passed
        if (e.video.planes[0] && e.reuse && m_spareVideos.size() < 8) {
            m_spareVideos.push_back(
                {e.video, m_uploader ? glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr});
            fenced |= m_uploader != nullptr;
        } else {
            FreeVideo(e.video);
        }
    };
    for (auto it = m_orphans.begin(); it != m_orphans.end();) {
        if (m_uploader->Done(*it->job)) {
            retire(*it);
            it = m_orphans.erase(it);
        } else {
            ++it;
        }
    }
    // a frame that drew nothing used nothing either: the pictures on screen stay as they are
    for (auto it = m_videos.begin(); it != m_videos.end();) {
        if ((drew && !it->second.used) || it->second.owner.expired()) {
            // planes still being written are let go once they are; a frame gone meanwhile leaves its
            // place to whatever new frame comes at its address, which must not wait for them
            if (it->second.job && !m_uploader->Done(*it->second.job)) {
                if (it->second.owner.expired()) {
                    m_orphans.push_back(std::move(it->second));
                    it = m_videos.erase(it);
                } else {
                    ++it;
                }
                continue;
            }
            retire(it->second);
            it = m_videos.erase(it);
        } else {
            it->second.used = it->second.used && !drew;
            ++it;
        }
    }
    for (auto it = m_lastDrawn.begin(); it != m_lastDrawn.end();) {
        if (it->second.owner.expired() || (drew && !std::exchange(it->second.used, false)))
            it = m_lastDrawn.erase(it);
        else
            ++it;
    }
    if (fenced) // so that the fences come to pass
        glFlush();
}

} // namespace engine
