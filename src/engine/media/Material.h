// How a mesh display is coloured: a tint times the sampled picture (a texture, a render texture a
// camera drew, or the newest video frame), seen through a UV scale and offset. Stereo layouts and the
// 180-degree mapping of video displays are only these settings; named keywords let the owner record
// which layout and stereo mode are active.
#pragma once

#include "engine/core/Math.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Texture2D.h"
#include "engine/media/VideoFrame.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class Shader;

// What is drawn where the scaled and offset UV leaves the unit square.
enum class TextureWrap { Clamp, Repeat, Black };

class Material final {
public:
    static std::shared_ptr<Material> Make(std::string name = {}) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        return m;
    }

    std::string name;
    Color color{1, 1, 1, 1};
    // Sampled in this order of preference: the video frame, the render texture, the texture; none
    // means the tint alone.
    std::shared_ptr<const VideoFrame> videoFrame;
    // The frames due after it, if known: written into textures ahead of their time.
    std::shared_ptr<const VideoFrame> nextVideoFrame;
    std::shared_ptr<const VideoFrame> laterVideoFrame; // due after the next one
    std::shared_ptr<RenderTexture> renderTexture;
    std::shared_ptr<Texture2D> mainTexture;
    // uv' = uv * scale + offset
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};
    TextureWrap wrap{TextureWrap::Clamp};
    // With Black wrap, what the scaled and offset UV finds outside this rectangle is black: the
    // unit square by default, one eye's half of a packed stereo frame when a display shows one eye.
    Rect clipRect{0, 0, 1, 1};
    // Full-screen passes (Graphics::Blit) run this shader's passes; meshes draw unlit whatever it holds.
    std::shared_ptr<Shader> shader;

    void EnableKeyword(const std::string& k) { m_keywords.insert(k); }
    void DisableKeyword(const std::string& k) { m_keywords.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return m_keywords.count(k) != 0; }
    const std::set<std::string>& keywords() const { return m_keywords; }

    // Named values for shaders and effects.
    void SetFloat(const std::string& k, float v) { m_floats[k] = v; }
    float GetFloat(const std::string& k, float fallback = 0) const {
        auto it = m_floats.find(k);
        return it == m_floats.end() ? fallback : it->second;
    }
    bool HasFloat(const std::string& k) const { return m_floats.count(k) != 0; }

private:
    std::set<std::string> m_keywords;
    std::map<std::string, float> m_floats;
};

} // namespace engine
