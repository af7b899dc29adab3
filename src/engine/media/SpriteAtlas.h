// Named sprites cut from one picture. On disk: "<path>.atlas.json" beside the picture "<path>.png"
// (or .jpg), holding {"pixelsPerUnit": 100, "sprites": [{"name": "like", "rect": [x, y, w, h],
// "pivot": [0.5, 0.5]}]}; rects are in pixels from the picture's top-left corner, as rows are stored.
#pragma once

#include "engine/media/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SpriteAtlas {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    std::vector<std::shared_ptr<Sprite>> sprites; // in file order

    std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const {
        for (auto& s : sprites)
            if (s->name == spriteName)
                return s;
        return nullptr;
    }
    size_t spriteCount() const { return sprites.size(); }
};

} // namespace engine
