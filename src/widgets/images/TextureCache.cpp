/*
 * Looks a cover up in memory, then in its PNG file, and enters what it reads into memory. The
 * cache map holds the textures and lruList the order of their keys; Touch follows each hit and
 * insertion, so that MakeRoom can evict from the tail. AddTexture also starts writing the PNG when
 * there is none yet.
 */
#include "widgets/images/TextureCache.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "shell/services/Util.h"
#include "widgets/images/ImageFetch.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(TextureCache)

TextureCache* TextureCache::Instance() {
    return engine::SceneObject::FindObjectOfType<TextureCache>();
}

std::filesystem::path TextureCache::TemporaryImagePath() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "imageCache";
}

std::filesystem::path TextureCache::GetSavePath(const std::string& key) {
    return TemporaryImagePath() / (Util::md5(key) + ".png");
}

// A file counts without being decoded, so GetTexture may still return null after a true here.
bool TextureCache::IsHaveTextureInCache(const std::string& key) const {
    std::error_code ec;
    return cache.count(key) != 0 || std::filesystem::is_regular_file(GetSavePath(key), ec);
}

void TextureCache::Touch(const std::string& key) {
    auto it = std::find(lruList.begin(), lruList.end(), key);
    if (it != lruList.end())
        lruList.splice(lruList.begin(), lruList, it);
    else
        lruList.push_front(key);
}

std::shared_ptr<engine::Texture2D> TextureCache::GetTexture(const std::string& key) {
    if (auto it = cache.find(key); it != cache.end()) {
        Touch(key);
        return it->second;
    }
    auto file = GetSavePath(key);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return nullptr;
    ImageFetchResult read = ImageFetch::ReadFile(file);
    if (!read.ok()) {
        engine::Log::Warning("[TextureCache]: dropping the unreadable copy of " + key + ": " + read.error);
        // Must go, since AddTexture writes no copy while a file of that name exists.
        std::filesystem::remove(file, ec);
        return nullptr;
    }
    AddTexture(key, read.texture);
    return read.texture;
}

void TextureCache::AddTexture(const std::string& key, std::shared_ptr<engine::Texture2D> texture) {
    if (!texture)
        return;
    if (auto it = cache.find(key); it != cache.end()) {
        // the replaced cover goes with its last user
        it->second = std::move(texture);
        Touch(key);
        return;
    }
    // Runs before the insertion, so the newcomer is counted once, as incoming, and cannot be
    // evicted itself.
    MakeRoom(GetTextureMemorySize(texture.get()));
    cache[key] = texture;
    Touch(key);
    auto file = GetSavePath(key);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        return;
    ImageFetch::SaveCopyAsync(file, *texture, {}, key);
}

void TextureCache::MakeRoom(int64_t incoming) {
    int64_t total = GetTotalTextureMemorySize();
    for (auto it = lruList.end(); total + incoming > memoryLimit && it != lruList.begin();) {
        --it;
        auto found = cache.find(*it);
        // A count above one means that someone besides the cache holds the texture. Such covers
        // are passed over, so the total can stay above the limit.
        if (found != cache.end() && found->second.use_count() > 1)
            continue;
        if (found != cache.end()) {
            total -= GetTextureMemorySize(found->second.get());
            cache.erase(found);
        }
        // erase returns the element after the removed one, and the next --it steps on towards the
        // front.
        it = lruList.erase(it);
    }
}

void TextureCache::ClearCache() {
    cache.clear();
    lruList.clear();
}

int64_t TextureCache::GetTotalTextureMemorySize() const {
    int64_t total = 0;
    for (const auto& [key, texture] : cache)
        total += GetTextureMemorySize(texture.get());
    return total;
}

int64_t TextureCache::GetTextureMemorySize(const engine::Texture2D* texture) {
    // Counts 4 bytes per pixel: 1920 x 1080 makes 8294400 bytes, so 129 such covers fit the
    // default limit. Widening the first factor keeps the product in 64 bits.
    return texture ? int64_t{texture->width()} * texture->height() * 4 : 0;
}

} // namespace vr
