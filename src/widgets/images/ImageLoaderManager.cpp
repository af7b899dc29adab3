/*
 * Fills image elements, raw images and plain handlers with pictures, all through the private Load,
 * which sets up a file-cached loader from the current settings. Image elements first look in the
 * memory map, then join the waiters of their address, and the first of them starts the load. Raw
 * images skip that map and start a load per ask, with a counter deciding whose answer counts. The
 * maps have no lock: answers arrive on the main thread, so calls belong there too.
 */
#include "widgets/images/ImageLoaderManager.h"

#include "engine/core/Log.h"
#include "widgets/images/ImageLoader.h"

namespace vr {

ENGINE_COMPONENT(ImageLoaderManager)

ImageLoaderManager* ImageLoaderManager::Instance() {
    if (auto* found = engine::SceneObject::FindObjectOfType<ImageLoaderManager>())
        return found;
    return engine::SceneObject::Create("ImageLoaderManager")->AddComponent<ImageLoaderManager>();
}

void ImageLoaderManager::Load(const std::string& url, ImageLoader::Done done) {
    // The loader may be a local because its Load copies what the callbacks need.
    ImageLoader loader(m_MaxCacheFilePerFolder, m_CacheDirectoryEnum, "");
    loader.SetFileExtension(m_FileExtension);
    loader.SetCacheAsPerUrl(m_CacheAsPerUrl);
    // m_UseCache wins over m_Replace, which matters only when the first is off. With both true, as
    // by default, a file on disk is used.
    auto mode = m_UseCache  ? ImageLoader::CacheMode::UseCached
                : m_Replace ? ImageLoader::CacheMode::Replace
                            : ImageLoader::CacheMode::NoCache;
    auto file = loader.CachePath(url, m_FileName, m_FolderName);
    loader.Load(
        0, url, m_FileName, m_FolderName, mode, 20, [done, url, file](const auto& texture, int index) {
            if (!texture)
                engine::Log::Warning("Fail loading, invalid format or file not exist? Load Path/Url: " + url +
                                     "\nCache Path: " + file.string());
            done(texture, index);
        });
    auto folder = m_FolderName.empty() ? loader.CacheDirectory() : loader.CacheDirectory() / m_FolderName;
    engine::Log::Info("Cache directory: " + folder.string() + " (" + m_FileName + m_FileExtension + ")");
}

void ImageLoaderManager::LoadCacheImageWithUrl(const std::string& url, Success success) {
    // A failed load is not reported to this caller; the overload with a failure handler is the one
    // that tells.
    Load(url, [success](const std::shared_ptr<engine::Texture2D>& texture, int index) {
        if (texture && success)
            success(texture, index);
    });
}

void ImageLoaderManager::LoadCacheImageWithUrl(const std::string& url, Success success,
                                               engine::Delegate<void()> failure) {
    Load(url, [success, failure](const std::shared_ptr<engine::Texture2D>& texture, int index) {
        if (texture) {
            if (success)
                success(texture, index);
        } else if (failure) {
            failure();
        }
    });
}

void ImageLoaderManager::SetImageWithTexture(engine::Image* image,
                                             const std::shared_ptr<engine::Texture2D>& texture,
                                             const std::shared_ptr<engine::Texture2D>& defaultTexture) {
    // With neither picture there is nothing to show, and the element keeps the sprite it has.
    const auto& shown = texture ? texture : defaultTexture;
    if (!image || !shown)
        return;
    image->sprite = engine::Sprite::Create(shown, {0, 0, float(shown->width()), float(shown->height())},
                                           {0.5f, 0.5f}, 100);
}

void ImageLoaderManager::LoadCacheImage(engine::Image* image, const std::string& url,
                                        const std::shared_ptr<engine::Texture2D>& defaultTexture,
                                        bool needCache) {
    // the element shows what it was asked for last: a load of another address still under way leaves it be
    for (auto& entry : currentTask)
        std::erase_if(entry.second, [image](const Waiting& w) { return w.image.get() == image; });
    // A hit is shown before the call returns, and it counts even when this ask did not want
    // caching.
    if (auto it = _imageCache.find(url); it != _imageCache.end()) {
        SetImageWithTexture(image, it->second, defaultTexture);
        return;
    }
    if (defaultTexture)
        SetImageWithTexture(image, defaultTexture, defaultTexture);
    // One ask with needCache is enough to keep the picture for the address. The mark is set before
    // the early return below, so an element joining a running load can still request it.
    if (needCache)
        m_keep.insert(url);
    // The key marks the load as under way even when its list has been emptied. If an element asks
    // for A, then B, then A again, the last ask finds the key of A and joins the first load.
    auto [waiting, first] = currentTask.try_emplace(url);
    waiting->second.push_back({image, defaultTexture});
    if (!first)
        return; // the load under way fills this element too
    engine::Ref<ImageLoaderManager> self(this);
    Load(url, [self, url](const std::shared_ptr<engine::Texture2D>& texture, int) {
        if (!self)
            return;
        // the mark goes whatever the outcome, so that a failed address can be asked for again
        auto node = self->currentTask.extract(url);
        // Taken out on failure too, or an old mark would make a later load without needCache stay
        // in memory.
        bool keep = self->m_keep.erase(url) != 0;
        if (texture && keep)
            self->_imageCache[url] = texture;
        // Without a texture each waiter falls back to its own default picture. Elements gone in
        // the meantime are passed over.
        if (node)
            for (auto& w : node.mapped())
                if (w.image)
                    self->SetImageWithTexture(w.image.get(), texture, w.defaultTexture);
    });
}

void ImageLoaderManager::LoadCacheImage(engine::RawImage* image, const std::string& url,
                                        const std::shared_ptr<engine::Texture2D>& defaultTexture) {
    if (!image)
        return;
    // Cleared at once, so the old picture does not stay while the new one loads or after it fails.
    image->texture = nullptr;
    if (defaultTexture)
        image->texture = defaultTexture;
    // an earlier ask of the same element still on its way is dropped when it comes
    uint64_t ask = m_rawAsks[image] = ++m_asks;
    // The plain pointer serves only as a map key and is not dereferenced in the callback; this
    // reference tells whether the element still exists.
    engine::Ref<engine::RawImage> target(image);
    engine::Ref<ImageLoaderManager> self(this);
    // If an element asks for A (count 1) and then B (count 2), the answer for A finds 2 and is
    // dropped, while B matches and removes the entry. The order in which the answers arrive does
    // not matter.
    auto latest = [self, image, ask] {
        if (!self)
            return false;
        auto it = self->m_rawAsks.find(image);
        if (it == self->m_rawAsks.end() || it->second != ask)
            return false;
        self->m_rawAsks.erase(it);
        return true;
    };
    Load(url, [target, latest](const std::shared_ptr<engine::Texture2D>& texture, int) {
        // latest() has to come first: it also removes the entry, which must happen for a failed
        // load or a vanished element as well.
        if (latest() && texture && target)
            target->texture = texture;
    });
}

// The file path comes from the present settings, so they must match those of the load that stored
// it. A load already under way is not stopped and may store the picture again.
void ImageLoaderManager::Forget(const std::string& url) {
    _imageCache.erase(url);
    ImageLoader loader(m_MaxCacheFilePerFolder, m_CacheDirectoryEnum, "");
    loader.SetFileExtension(m_FileExtension);
    loader.SetCacheAsPerUrl(m_CacheAsPerUrl);
    std::error_code ec;
    std::filesystem::remove(loader.CachePath(url, m_FileName, m_FolderName), ec);
}

void ImageLoaderManager::ClearImage(engine::Image* image) {
    if (!image || !image->sprite)
        return;
    auto texture = image->sprite->texture;
    // The element does not know its address, so entries are matched by texture; a default picture
    // normally matches none. The file on disk stays.
    std::erase_if(_imageCache, [&](const auto& entry) { return entry.second == texture; });
    image->sprite = nullptr;
}

// A null texture empties the element. A pending ask is not cancelled, so its picture can still
// replace this one.
void ImageLoaderManager::SetRawImageWtihTexture(engine::RawImage* image,
                                                const std::shared_ptr<engine::Texture2D>& texture) {
    if (image)
        image->texture = texture;
}

} // namespace vr
