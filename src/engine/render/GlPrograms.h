// The compiled GL programs: the one unlit program every mesh, UI element and immediate draw uses
// (a tint times vertex colours times an RGBA or I420 picture), and one program per pass of each
// full-screen shader. Renderer-internal.
#pragma once

#include "engine/core/Matrix4.h"
#include "engine/media/Material.h"
#include "engine/media/VideoFrame.h"
#include "engine/render/Shader.h"

#include <GLES3/gl3.h>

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

    bool ok() const { return m_unlit[0].program && m_unlit[4].program && m_unlit[8].program; }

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
        // I420 on a sphere that fills the view: drawn as one triangle over the viewport from each pixel's
        // ray (in the sphere's space: through the centre, and its change to the right and top edges)
        bool rays{false};
        Vec3 ray0, rayX, rayY;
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
        bool built{false}; // tried; a variant that does not compile stays at program 0, logged once
        GLuint program{0};
        GLint mvp{-1}, uvTransform{-1}, tint{-1}, clip{-1}, flipV{-1};
        GLint yuvMatrix{-1}, yuvOffset{-1};
        GLint ray0{-1}, rayX{-1}, rayY{-1};
    };
    // The unlit program for a way of sampling, 10-bit planes, the black wrap and rays, built on first use.
    const Unlit& Variant(SampleMode mode, bool tenBit, bool wrapBlack, bool rays);
    static void SetYuv(const Unlit& u, const UnlitState& s);
    struct Blit {
        GLuint program{0};
        GLint texelSize{-1}, color{-1};
        std::vector<Uniform> uniforms;
    };
    static GLuint Build(const std::string& name, const std::string& vertex, const std::string& fragment);

    std::array<Unlit, 24> m_unlit; // by rays * 12 + mode * 4 + tenBit * 2 + wrapBlack
    // by pass source; one that failed keeps its entry (program 0), so its log line is written once
    std::map<std::string, Blit> m_blits;
};

} // namespace engine
