// A picture a camera draws into and materials sample: its size, depth-buffer bits and filter. The
// renderer keeps the GPU copy (made on first use, remade when the size changes).
#pragma once

#include "engine/media/Texture2D.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class RenderTexture final {
public:
    RenderTexture(int width, int height, int depth = 24);
    static std::shared_ptr<RenderTexture> Make(int width, int height, int depth = 24) {
        return std::make_shared<RenderTexture>(width, height, depth);
    }

    std::string name;
    FilterMode filterMode{FilterMode::Bilinear};
    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    // Changing the size of a created texture releases it, as the GPU copy would have to be remade.
    void SetSize(int width, int height);

    bool Create();
    void Release() { m_created = false; }
    bool IsCreated() const { return m_created; }

    // What a camera drew into the texture last, top row first, at its size; all zero while no renderer
    // runs (or nothing was drawn into it yet).
    static std::shared_ptr<Texture2D> ReadPixels(const std::shared_ptr<RenderTexture>& texture);
    // Set by the renderer while it runs.
    using ReadBack = std::function<std::shared_ptr<Texture2D>(const std::shared_ptr<RenderTexture>&)>;
    static ReadBack& readBack();

private:
    int m_width;
    int m_height;
    int m_depth;
    bool m_created{false};
};

} // namespace engine
