// The compiled GL programs: the one unlit program every mesh, UI element and immediate draw uses
// (a tint times vertex colours times an RGBA or I420 picture), and one program per pass of each
// full-screen shader. Renderer-internal.
#pragma once

#include "engine/core/Matrix4.h"
#include "engine/media/Material.h"
#include "engine/media/VideoFrame.h"
#include "engine/render/Shader.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class SampleMode { None = 0, Rgba = 1, I420 = 2 };

class GlPrograms final {
public:
    GlPrograms();
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    bool ok() const {
        return std::all_of(m_unlit.begin(), m_unlit.end(), [](const Unlit& u) { return u.program != 0; });
    }

    struct UnlitState {
        Mat4 mvp;
        Vec4 uvTransform{1, 1, 0, 0}; // scale xy, offset zw
        Color tint{1, 1, 1, 1};
        SampleMode mode{SampleMode::None};
        bool wrapBlack{false};
        Vec4 clip{0, 0, 1, 1}; // with wrapBlack, black outside x..z, y..w of the transformed UV
        bool flipV{false};
        // I420: the frame's colour space, levels and sample size
        VideoFrame::Matrix matrix{VideoFrame::Matrix::Bt601};
        bool fullRange{false};
        bool tenBit{false};
    };
    // Binds the unlit program with these values (textures are bound by the caller to units 0..2).
    void UseUnlit(const UnlitState& state);

    // Binds a pass of a full-screen shader with its values; false (logged once) when it does not compile.
    bool UseBlit(const Shader& shader, int pass, const Material* material, int sourceWidth, int sourceHeight);

private:
    struct Uniform {
        std::string name;
        GLint location;
        GLenum type;
    };
    struct Unlit {
        GLuint program{0};
        GLint mvp{-1}, uvTransform{-1}, tint{-1}, wrapBlack{-1}, clip{-1}, flipV{-1};
        GLint yuvMatrix{-1}, yuvOffset{-1}, yuvScale{-1};
    };
    static void SetYuv(const Unlit& u, const UnlitState& s);
    struct Blit {
        GLuint program{0};
        GLint texelSize{-1}, color{-1};
        std::vector<Uniform> uniforms;
    };
    static GLuint Build(const std::string& name, const std::string& vertex, const std::string& fragment);

    static constexpr size_t kTwoByteVariant = 3;
    std::array<Unlit, 4> m_unlit; // by SampleMode, then I420 of two-byte samples
    // by pass source; one that failed keeps its entry (program 0), so its log line is written once
    std::map<std::string, Blit> m_blits;
};

} // namespace engine
