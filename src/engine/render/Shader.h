// A named shader for full-screen passes (image effects, lens undistortion): one GLSL ES 3.00 fragment
// program per pass. The renderer declares what every pass reads:
//     in vec2 vUv;                      // 0..1 across the picture, (0, 0) bottom left
//     uniform sampler2D _MainTex;       // the source picture
//     uniform vec4 _MainTex_TexelSize;  // 1/width, 1/height, width, height
//     uniform vec4 _Color;              // the material's colour
//     out vec4 fragColor;
// Any other uniform (float or vec4) is looked up by name in the material's floats, then in the global
// values. Compiled on first use; a pass that fails to compile logs its info log once and copies instead.
#pragma once

#include "engine/core/Matrix4.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Shader final {
public:
    // A registered shader or a built-in one: "Hidden/BlitCopy" (one pass) and "Custom/GaussianBlur"
    // (pass 0 horizontal, pass 1 vertical, nine taps "_SampleCount" texels apart); null for other names.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Adds (or replaces) a shader by name.
    static std::shared_ptr<Shader> Register(const std::string& name, std::vector<std::string> passes);

    const std::string& name() const { return m_name; }
    int passCount() const { return int(m_passes.size()); }
    const std::string& passSource(int pass) const { return m_passes.at(size_t(pass)); }

    // Values every shader sees unless its material sets the name (one set per engine).
    static void SetGlobalVector(const std::string& name, Vec4 value);
    static void SetGlobalFloat(const std::string& name, float value);
    static Vec4 GetGlobalVector(const std::string& name);
    static bool FindGlobal(const std::string& name, Vec4& value);

    Shader(std::string name, std::vector<std::string> passes)
        : m_name(std::move(name)), m_passes(std::move(passes)) {}

private:
    std::string m_name;
    std::vector<std::string> m_passes;
};

} // namespace engine
