// The keyboard model's surfaces as one group: shown and hidden together, given the keyboard picture
// together, and asked whether a hit object is one of them.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture2D.h"

#include <memory>
#include <string_view>
#include <vector>

namespace vr {

class SGViewGather final {
public:
    SGViewGather() = default;
    explicit SGViewGather(std::vector<engine::Ref<engine::SceneObject>> views) : mViews(std::move(views)) {}

    void SetActive(bool active);
    bool FindName(std::string_view name) const;
    void SetTexture(const std::shared_ptr<engine::Texture2D>& texture);

    std::vector<engine::Ref<engine::SceneObject>> mViews;
};

} // namespace vr
