/*
 * Builds the GLSL programs and sets their uniforms just before a draw. UseUnlit picks one of a
 * fixed table of variants of a single fragment shader, by sampling mode, sample size, black wrap
 * and per-pixel rays, and loads the state it is given. UseBlit does the same for full-viewport
 * passes, whose fragment source comes from a Shader and whose programs are cached by that text.
 * Both build on first use, remember failures, and leave the chosen program in use; binding
 * textures and drawing are up to the caller.
 */
#include "engine/render/GlPrograms.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

// uUvTransform scales by xy, then shifts by zw: with (0.5, 1, 0.25, 0) a u of 0..1 becomes
// 0.25..0.75, the middle half of the picture.
const char* kUnlitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
uniform vec4 uUvTransform;
uniform vec4 uTint;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor * uTint;
}
)";

// A triangle over the whole viewport (its corners outside it, so no edge crosses a pixel), carrying the
// direction of each pixel's eye ray in the sphere's own space: the picture's place is worked out per pixel
// from it rather than interpolated over the sphere's many small triangles, whose edges a software GPU
// pays for at every block they cut.
const char* kRaysVertex = R"(#version 300 es
uniform vec3 uRay0; // the direction through the viewport's centre
uniform vec3 uRayX; // and its change to the right and top edges
uniform vec3 uRayY;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
    vRay = uRay0 + p.x * uRayX + p.y * uRayY;
}
)";

// Video planes hold code values of 8 bits (the luma, then U and V side by side in one RG texture, read
// at once), or 16-bit samples split over two bytes (RG, a texture a plane); the frame's levels and matrix
// turn them into colour. Their rows start at the top. The sample size and the black
// wrap are built into variants, not read from uniforms: a software GPU runs both sides of a branch on
// every pixel, and the two-byte filter alone doubled the cost of a full-screen video.
const char* kUnlitFragment = R"(
precision highp float;
#if RAYS
in vec3 vRay;
uniform vec4 uUvTransform;
#else
in vec2 vUv;
in vec4 vColor;
#endif
uniform vec4 uTint;
uniform vec4 uClip;
uniform bool uFlipV;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform mat3 uYuvMatrix; // from samples (0..1 of a byte) to R'G'B', levels and scale included
uniform vec3 uYuvOffset;  // subtracted after it
out vec4 fragColor;
float Code16(vec4 c) {
    return c.r + c.g * 256.0;
}
// Two-byte samples are fetched as they stand and filtered here: a GPU filters each byte with 8 bits
// of precision, which would break the high byte between texels.
float Code(sampler2D s, vec2 t) {
#if !TWO_BYTES
    return texture(s, t).r;
#else
    ivec2 size = textureSize(s, 0);
    vec2 p = t * vec2(size) - 0.5;
    vec2 f = fract(p);
    ivec2 i = ivec2(floor(p)), hi = size - 1;
    float a = Code16(texelFetch(s, clamp(i, ivec2(0), hi), 0));
    float b = Code16(texelFetch(s, clamp(i + ivec2(1, 0), ivec2(0), hi), 0));
    float c = Code16(texelFetch(s, clamp(i + ivec2(0, 1), ivec2(0), hi), 0));
    float d = Code16(texelFetch(s, clamp(i + ivec2(1, 1), ivec2(0), hi), 0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
#endif
}
#if RAYS
// atan(y, x) within 1e-5 radians (Abramowitz and Stegun 4.4.49 on the smaller over the larger side): on a
// software GPU the built-in one cost more than the sphere's triangles it stands in for
float Angle(float y, float x) {
    vec2 a = abs(vec2(y, x));
    float t = min(a.x, a.y) / max(max(a.x, a.y), 1e-30), s = t * t;
    float r = t * (0.9998660 + s * (-0.3302995 + s * (0.1801410 + s * (-0.0851330 + s * 0.0208351))));
    r = a.x > a.y ? 1.5707963 - r : r;
    r = x < 0.0 ? 3.1415927 - r : r;
    return y < 0.0 ? -r : r;
}
#endif
vec3 Yuv(vec2 t) {
#if !TWO_BYTES
    vec3 code = vec3(Code(uTex0, t), texture(uTex1, t).rg); // U and V side by side in one texture
#else
    vec3 code = vec3(Code(uTex0, t), Code(uTex1, t), Code(uTex2, t));
#endif
    return clamp(uYuvMatrix * code - uYuvOffset, 0.0, 1.0);
}
void main() {
#if MODE == 2
    vec4 c = uTint; // video draws on meshes, whose vertices are white: no colour to interpolate
#else
    vec4 c = vColor;
#endif
#if MODE != 0
#if RAYS
    // where the sphere's own vertices put this direction: u once around from the seam behind, v from
    // the bottom pole
    vec3 r = vRay;
    vec2 t = vec2(Angle(r.x, r.z) * 0.15915494 + 0.5, Angle(r.y, length(r.xz)) * 0.31830989 + 0.5);
    t = t * uUvTransform.xy + uUvTransform.zw;
#else
    vec2 t = vUv;
#endif
#if WRAP_BLACK
    if (t.x < uClip.x || t.x > uClip.z || t.y < uClip.y || t.y > uClip.w) {
        fragColor = vec4(0.0, 0.0, 0.0, c.a);
        return;
    }
#endif
    if (uFlipV)
        t.y = 1.0 - t.y;
#if MODE == 2
    c *= vec4(Yuv(t), 1.0);
#else
    c *= texture(uTex0, t);
#endif
#endif
    fragColor = c;
}
)";

// Positions are taken as clip coordinates, with no matrix: x from -1 to 1 covers the viewport and
// gives u from 0 to 1.
const char* kBlitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
out vec2 vUv;
void main() {
    gl_Position = vec4(aPos.xy, 0.0, 1.0);
    vUv = aPos.xy * 0.5 + 0.5;
}
)";

const char* kBlitHeader = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Color;
out vec4 fragColor;
)";

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero and is 0 when there is no log; one character at least
    // keeps the buffer valid, and the loop below trims the zero and line ends.
    std::string log(size_t(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Returns 0 on failure, with the driver's log in error and the shader object already deleted.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Compiles and links one program, or logs the reason and returns 0. A link failure is reported
// through the same message as a compile failure.
GLuint GlPrograms::Build(const std::string& name, const std::string& vertex, const std::string& fragment) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    // Skipped when the vertex shader failed, so that its message is the one reported.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = InfoLog(program, true);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // The linked program keeps what it needs: GL only marks an attached shader for deletion and
    // frees it along with the program.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    if (!program)
        Log::Error("[Render]: shader " + name + " does not compile: " + error);
    return program;
}

// The three ways of sampling are built up front (a GPU that cannot compile them cannot draw); the
// variants for 10-bit video and the black wrap when first drawn.
GlPrograms::GlPrograms() {
    // Stops at the first mode that fails; the later ones stay unbuilt until Variant is asked for
    // them.
    for (int mode = 0; mode < 3; ++mode)
        if (!Variant(SampleMode(mode), false, false, false).program)
            return;
}

// Returns the program for a combination of options, building it the first time. The result can
// have program 0, when that build failed.
const GlPrograms::Unlit& GlPrograms::Variant(SampleMode mode, bool tenBit, bool wrapBlack, bool rays) {
    // Options that mean nothing in a mode are cleared first, so that such requests share one
    // program instead of compiling identical copies: wrapBlack without a texture, for example, or
    // rays with an ordinary picture.
    tenBit = tenBit && mode == SampleMode::I420;
    wrapBlack = wrapBlack && mode != SampleMode::None;
    rays = rays && mode == SampleMode::I420;
    // Each combination has its own slot: mode 2 with two-byte samples and no wrap is 2 * 4 + 2 =
    // 10, and 22 with rays. The highest is 12 + 8 + 2 + 1 = 23, so the table needs 24 slots, and a
    // new mode or option needs new factors.
    Unlit& u = m_unlit[size_t(rays) * 12 + size_t(mode) * 4 + size_t(tenBit) * 2 + size_t(wrapBlack)];
    if (u.built)
        return u;
    // Set before the build, so a variant that fails is logged once rather than compiled again at
    // every draw.
    u.built = true;
    // GLSL wants #version ahead of everything else, so it is written here before the defines and
    // kUnlitFragment itself carries none.
    std::string fragment = "#version 300 es\n#define MODE " + std::to_string(int(mode)) +
                           "\n#define TWO_BYTES " + (tenBit ? "1" : "0") + "\n#define WRAP_BLACK " +
                           (wrapBlack ? "1" : "0") + "\n#define RAYS " + (rays ? "1" : "0") + "\n" +
                           kUnlitFragment;
    u.program = Build(rays ? "unlit rays" : "unlit", rays ? kRaysVertex : kUnlitVertex, fragment);
    if (!u.program)
        return u;
    // A uniform the variant lacks, such as uMvp with rays, gets location -1, which the glUniform
    // calls silently ignore. One list of lookups can thus serve every variant.
    u.mvp = glGetUniformLocation(u.program, "uMvp");
    u.uvTransform = glGetUniformLocation(u.program, "uUvTransform");
    u.tint = glGetUniformLocation(u.program, "uTint");
    u.clip = glGetUniformLocation(u.program, "uClip");
    u.flipV = glGetUniformLocation(u.program, "uFlipV");
    u.yuvMatrix = glGetUniformLocation(u.program, "uYuvMatrix");
    u.yuvOffset = glGetUniformLocation(u.program, "uYuvOffset");
    u.ray0 = glGetUniformLocation(u.program, "uRay0");
    u.rayX = glGetUniformLocation(u.program, "uRayX");
    u.rayY = glGetUniformLocation(u.program, "uRayY");
    // Sampler units are program state and never change, so they are set once: luma or the picture
    // on unit 0, chroma on 1, and on 1 and 2 when samples take two bytes.
    glUseProgram(u.program);
    glUniform1i(glGetUniformLocation(u.program, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(u.program, "uTex1"), 1);
    glUniform1i(glGetUniformLocation(u.program, "uTex2"), 2);
    return u;
}

GlPrograms::~GlPrograms() {
    for (Unlit& u : m_unlit)
        if (u.program)
            glDeleteProgram(u.program);
    for (auto& [k, b] : m_blits)
        if (b.program)
            glDeleteProgram(b.program);
}

// Needs the whole state at each call, because a program keeps the uniform values of its previous
// draw.
void GlPrograms::UseUnlit(const UnlitState& s) {
    const Unlit& u = Variant(s.mode, s.tenBit, s.wrapBlack, s.rays);
    glUseProgram(u.program);
    // The same condition as in Variant, so the uniforms match the program it chose. The rays
    // program makes its corners from gl_VertexID 0 to 2 and has no matrix; the draw has to supply
    // those three vertices.
    if (s.rays && s.mode == SampleMode::I420) {
        glUniform3f(u.ray0, s.ray0.x, s.ray0.y, s.ray0.z);
        glUniform3f(u.rayX, s.rayX.x, s.rayX.y, s.rayX.z);
        glUniform3f(u.rayY, s.rayY.x, s.rayY.y, s.rayY.z);
    } else {
        glUniformMatrix4fv(u.mvp, 1, GL_FALSE, s.mvp.m.data());
    }
    glUniform4f(u.uvTransform, s.uvTransform.x, s.uvTransform.y, s.uvTransform.z, s.uvTransform.w);
    glUniform4f(u.tint, s.tint.r, s.tint.g, s.tint.b, s.tint.a);
    // The clip rectangle is left, top, right, bottom in the order x, y, z, w of the transformed
    // coordinates, and the shader tests it before flipV is applied.
    if (s.mode != SampleMode::None) {
        if (s.wrapBlack)
            glUniform4f(u.clip, s.clip.x, s.clip.y, s.clip.z, s.clip.w);
        glUniform1i(u.flipV, s.flipV ? 1 : 0);
    }
    if (s.mode == SampleMode::I420)
        SetYuv(u, s);
}

// The levels and matrix of the frame's colour space: code values (of `bits`) to Y'CbCr, then to R'G'B'.
void GlPrograms::SetYuv(const Unlit& u, const UnlitState& s) {
    // The red and blue shares of luma; a matrix that is neither Bt709 nor Bt2020 falls back to
    // these BT.601 values.
    double kr = 0.299, kb = 0.114;
    if (s.matrix == VideoFrame::Matrix::Bt709)
        kr = 0.2126, kb = 0.0722;
    else if (s.matrix == VideoFrame::Matrix::Bt2020)
        kr = 0.2627, kb = 0.0593;
    // Green gets the rest, as the shares add up to 1. Solving the luma equation for each colour
    // gives the matrix: with 0.299 and 0.114, R = Y + 1.402 Cr, B = Y + 1.772 Cb and G = Y - 0.344
    // Cb - 0.714 Cr.
    double kg = 1 - kr - kb;
    // column-major: Y, Cb and Cr columns
    float m[9] = {1,
                  1,
                  1,
                  0,
                  float(-2 * kb * (1 - kb) / kg),
                  float(2 * (1 - kb)),
                  float(2 * (1 - kr)),
                  float(-2 * kr * (1 - kr) / kg),
                  0};
    // Ten-bit levels are four times the 8-bit ones: black at 64 instead of 16, the chroma centre
    // at 512 instead of 128.
    double k = s.tenBit ? 4 : 1, top = s.tenBit ? 1023 : 255;
    double offY = s.fullRange ? 0 : 16 * k, offC = 128 * k;
    // Limited range spans 219 steps of luma and 224 of chroma, so 8-bit luma 16..235 and 10-bit
    // luma 64..940 both become 0..1. Full range divides by the highest code instead.
    double scaleY = s.fullRange ? 1 / top : 1 / (219 * k), scaleC = s.fullRange ? 1 / top : 1 / (224 * k);
    // the shader reads samples as 0..1 of a byte: each column takes the byte's 255 and its scale, and
    // the offsets go through the matrix once here instead of at every pixel
    double scale[3] = {255 * scaleY, 255 * scaleC, 255 * scaleC}, offset[3] = {offY, offC, offC};
    // For 8-bit limited luma the column factor is 255 / 219 = 1.164 and the bias 16 / 219 = 0.073:
    // white, code 235, is sampled as 0.922, becomes 1.073 and ends at 1. A two-byte sample also
    // arrives as its code over 255, so 10-bit values go above 1 and the same folding holds.
    float folded[9], bias[3] = {0, 0, 0};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            folded[col * 3 + row] = float(m[col * 3 + row] * scale[col]);
            bias[row] += float(m[col * 3 + row] * scale[col] / 255 * offset[col]);
        }
    glUniformMatrix3fv(u.yuvMatrix, 1, GL_FALSE, folded);
    glUniform3f(u.yuvOffset, bias[0], bias[1], bias[2]);
}

// Makes a pass ready to draw. False means that the pass does not exist or its program did not
// build; no program has then been chosen for the draw.
bool GlPrograms::UseBlit(const Shader& shader, int pass, const Material* material, int sourceWidth,
                         int sourceHeight) {
    if (pass < 0 || pass >= shader.passCount())
        return false;
    const std::string& source = shader.passSource(pass);
    // Keyed by the source text, so shaders with the same pass share a program, and changed text
    // gets a new one beside the old.
    auto it = m_blits.find(source);
    if (it == m_blits.end()) {
        Blit b;
        b.program = Build(shader.name() + " pass " + std::to_string(pass), kBlitVertex, kBlitHeader + source);
        if (b.program) {
            glUseProgram(b.program);
            glUniform1i(glGetUniformLocation(b.program, "_MainTex"), 0);
            b.texelSize = glGetUniformLocation(b.program, "_MainTex_TexelSize");
            b.color = glGetUniformLocation(b.program, "_Color");
            GLint count = 0;
            // The names a pass declares are known only after linking, so they are read back from
            // the program. Floats and vec4s are remembered for filling at each use; uniforms of
            // other types are passed over and keep GL's initial zero.
            glGetProgramiv(b.program, GL_ACTIVE_UNIFORMS, &count);
            for (GLint i = 0; i < count; ++i) {
                char name[128];
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(b.program, GLuint(i), sizeof name, nullptr, &size, &type, name);
                std::string n = name;
                if (n == "_MainTex" || n == "_MainTex_TexelSize" || n == "_Color")
                    continue;
                if (type == GL_FLOAT || type == GL_FLOAT_VEC4)
                    b.uniforms.push_back({n, glGetUniformLocation(b.program, name), type});
            }
        }
        // A failed build is stored too, with program 0, so later calls return false without
        // compiling or logging again.
        it = m_blits.emplace(source, std::move(b)).first;
    }
    const Blit& b = it->second;
    if (!b.program)
        return false;
    glUseProgram(b.program);
    // At least 1, so an empty source does not divide by zero. A 200 by 100 source gives (0.005,
    // 0.01, 200, 100).
    float w = float(std::max(sourceWidth, 1)), h = float(std::max(sourceHeight, 1));
    glUniform4f(b.texelSize, 1 / w, 1 / h, w, h);
    Color c = material ? material->color : Color::White();
    glUniform4f(b.color, c.r, c.g, c.b, c.a);
    for (const Uniform& u : b.uniforms) {
        // The material's own float wins over a global of the same name. A vec4 uniform filled from
        // a material gets that float in x and zeros in the rest, while a global can fill all four
        // components.
        Vec4 v;
        if (material && material->HasFloat(u.name))
            v = {material->GetFloat(u.name), 0, 0, 0};
        else
            Shader::FindGlobal(u.name, v);
        if (u.type == GL_FLOAT)
            glUniform1f(u.location, v.x);
        else
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
    }
    return true;
}

} // namespace engine
