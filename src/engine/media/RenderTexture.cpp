/*
 * Keeps a render texture's size and created flag, and fetches its pixels through the hook in
 * readBack(), falling back to a zero-filled picture of the same size when no hook is set or the
 * hook returns null.
 */
#include "engine/media/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_depth(std::max(0, depth)) {}

void RenderTexture::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // The comparison uses the clamped size, so -5 on a zero-width texture counts as no change.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_created = false;
}

RenderTexture::ReadBack& RenderTexture::readBack() {
    static ReadBack hook;
    return hook;
}

std::shared_ptr<Texture2D> RenderTexture::ReadPixels(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture)
        return nullptr;
    if (auto& hook = readBack())
        if (auto read = hook(texture))
            return read;
    return Texture2D::Create(texture->width(), texture->height());
}

bool RenderTexture::Create() {
    m_created = m_width > 0 && m_height > 0;
    return m_created;
}

} // namespace engine
