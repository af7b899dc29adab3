// Covers of the device's photos and videos in memory under a byte budget, least recently used first out,
// each with a PNG copy under "imageCache/" of the data folder so that it is decoded from its file once.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Texture2D.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace vr {

class TextureCache final : public engine::Component {
public:
    // The scene's cache, or null; never made here.
    static TextureCache* Instance();
    static std::filesystem::path TemporaryImagePath();
    // The copy of a key: named by the MD5 of the whole key, so keys that only end alike stay apart.
    static std::filesystem::path GetSavePath(const std::string& key);

    bool IsHaveTextureInCache(const std::string& key) const;
    std::shared_ptr<engine::Texture2D> GetTexture(const std::string& key);
    void AddTexture(const std::string& key, std::shared_ptr<engine::Texture2D> texture);
    void ClearCache();
    int64_t GetTotalTextureMemorySize() const;
    static int64_t GetTextureMemorySize(const engine::Texture2D* texture);

    std::map<std::string, std::shared_ptr<engine::Texture2D>> cache;
    // Most recently used first.
    std::list<std::string> lruList;
    int64_t memoryLimit{1073741824};

private:
    void Touch(const std::string& key);
    // Frees least recently used covers until `incoming` more bytes fit; a cover some element still shows
    // stays, since freeing it would blank that element.
    void MakeRoom(int64_t incoming);
};

} // namespace vr
