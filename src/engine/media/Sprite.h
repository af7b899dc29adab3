// A rectangle of a texture shown by images, with its pivot and scale.
#pragma once

#include "engine/core/Math.h"
#include "engine/media/Texture2D.h"

#include <memory>
#include <string>

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                  // in texture pixels
    Vec2 pivot { 0.5f, 0.5f };  // normalised
    float pixelsPerUnit { 100 };

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot = { 0.5f, 0.5f },
                                          float pixelsPerUnit = 100) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        s->pixelsPerUnit = pixelsPerUnit;
        return s;
    }
};

} // namespace engine
