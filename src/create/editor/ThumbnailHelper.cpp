/*
 * Decodes a run of frames on a worker thread and calls the receivers with them on the main thread.
 * Helper and worker meet in one Shared block: the worker opens the native handle on its first run,
 * decodes under nativeLock and posts each frame to the main thread's queue. A posted frame holds
 * Shared weakly and checks the request number, so leftovers of a replaced request or a destroyed
 * helper go nowhere. A new request first stops and joins the previous worker.
 */
#include "create/editor/ThumbnailHelper.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/media/Texture2D.h"
#include "platform/NativeVideo.h"

#include <atomic>
#include <mutex>

namespace vr {

// What the worker and the main thread share. The native handle is opened by a worker and freed with
// the last holder; the receivers are touched on the main thread only.
struct ThumbnailHelper::Shared {
    std::mutex nativeLock;
    void* native_context{nullptr};
    // Set before the first attempt to open, so a clip that failed to open is not tried again by
    // later requests.
    bool opened{false};
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> request{0};
    bool dropped{false};
    engine::Event<const std::vector<uint8_t>&, int> thumbnail_callback;

    ~Shared() {
        if (native_context)
            thumbnailgetter_destroy(native_context);
    }
};

ThumbnailHelper::ThumbnailHelper(std::string path, int w, int h)
    : video_path(std::move(path)), width(w), height(h), m_shared(std::make_shared<Shared>()) {}

ThumbnailHelper::~ThumbnailHelper() {
    m_shared->dropped = true;
    stop_get_thumbnails();
}

int ThumbnailHelper::AddThumbnailCallback(OnThumbnailCallback listener) {
    return m_shared->thumbnail_callback.Add(std::move(listener));
}

void ThumbnailHelper::RemoveThumbnailCallback(int id) {
    m_shared->thumbnail_callback.Remove(id);
}

// Waits for the worker, which looks at the flag between frames, then clears the flag for the next
// one. The request number stays as it is, so frames already posted still reach the receivers.
void ThumbnailHelper::stop_get_thumbnails() {
    m_shared->stop = true;
    if (looper.joinable())
        looper.join();
    m_shared->stop = false;
}

void ThumbnailHelper::getThumbnails(float start_time, float step, int num) {
    stop_get_thumbnails();
    uint64_t request = ++m_shared->request;
    std::weak_ptr<Shared> weak = m_shared;
    looper = std::thread(
        [shared = m_shared, weak, request, path = video_path, w = width, h = height, start_time, step, num] {
            std::lock_guard<std::mutex> lock(shared->nativeLock);
            if (!shared->opened) {
                shared->opened = true;
                shared->native_context = thumbnailgetter_get(path.c_str(), w, h);
            }
            if (!shared->native_context) {
                engine::Log::Warning("[Thumbnail]: cannot open " + path);
                return;
            }
            // With start 10, step 2.5 and num 3 the loop decodes 10, 12.5 and 15.
            float t = start_time;
            for (int k = 0; k < num && !shared->stop; ++k, t += step) {
                std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 4);
                if (thumbnailgetter_get_thumbnail(shared->native_context, t, frame.data()) != 0)
                    frame.clear();
                // A frame that failed is posted empty, so its place k still gets a call.
                engine::MainThread::Post([weak, request, k, frame = std::move(frame)] {
                    auto s = weak.lock();
                    if (!s || s->dropped || s->request != request)
                        return;
                    s->thumbnail_callback.Invoke(frame, k);
                });
            }
        });
}

void ThumbnailHelper::getThumbnail(float seconds) {
    auto& s = *m_shared;
    // A worker still decoding owns the handle; the main thread does not wait for it.
    std::unique_lock<std::mutex> lock(s.nativeLock, std::try_to_lock);
    // No receiver is called while a worker holds the lock, or before a request has opened the
    // handle.
    if (!lock.owns_lock() || !s.native_context)
        return;
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    if (thumbnailgetter_get_thumbnail(s.native_context, seconds, frame.data()) != 0)
        frame.clear();
    s.thumbnail_callback.Invoke(frame, 0);
}

std::shared_ptr<engine::Texture2D> ThumbnailHelper::Picture(const std::vector<uint8_t>& data, int width,
                                                            int height, int index) {
    if (data.empty()) {
        engine::Log::Info("[Thumbnails]: no thumbnail for place " + std::to_string(index));
        return nullptr;
    }
    // A 4 x 2 picture needs exactly 32 bytes.
    if (width <= 0 || height <= 0 || data.size() != size_t(width) * size_t(height) * 4)
        return nullptr;
    auto picture = engine::Texture2D::Create(width, height);
    picture->pixels() = data;
    picture->Apply();
    return picture;
}

} // namespace vr
