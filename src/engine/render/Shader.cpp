/*
 * Keeps two separate stores: a process-wide table of named shaders, seeded with the built-ins on
 * first use, and a table of global uniform values held by the current engine. Lookups and
 * registrations take the table's mutex. Global values take no lock and go through
 * Engine::Current() on every call.
 */
#include "engine/render/Shader.h"

#include "engine/core/Engine.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

const char* kCopy = R"(
void main() { fragColor = texture(_MainTex, vUv); }
)";

// Nine taps of a Gaussian (sigma about two taps) along one axis; the spread grows with _SampleCount.
std::string BlurPass(const char* axis) {
    // The weights, counting the outer four twice, sum to 1, so brightness is kept. With
    // _SampleCount 2 the farthest taps lie 4 * 2 = 8 texels away; at 0 or below all nine hit one
    // spot and the pass copies.
    return std::string(R"(
uniform float _SampleCount;
const float kWeights[5] = float[5](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
void main() {
    vec2 step = )") +
           axis + R"( * _MainTex_TexelSize.xy * max(_SampleCount, 0.0);
    vec4 sum = texture(_MainTex, vUv) * kWeights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(_MainTex, vUv + step * float(i)) * kWeights[i];
        sum += texture(_MainTex, vUv - step * float(i)) * kWeights[i];
    }
    fragColor = sum;
}
)";
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Shader>> shaders;
    // Needs no lock: it runs inside the initialization of R()'s static, which C++ makes
    // thread-safe.
    Registry() {
        shaders["Hidden/BlitCopy"] =
            std::make_shared<Shader>("Hidden/BlitCopy", std::vector<std::string>{kCopy});
        shaders["Custom/GaussianBlur"] = std::make_shared<Shader>(
            "Custom/GaussianBlur",
            std::vector<std::string>{BlurPass("vec2(1.0, 0.0)"), BlurPass("vec2(0.0, 1.0)")});
    }
};

Registry& R() {
    static Registry r;
    return r;
}

struct Globals {
    std::map<std::string, Vec4> values;
};

Globals& G() {
    return Engine::Current().Service<Globals>();
}

} // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    std::lock_guard lock(R().mutex);
    auto it = R().shaders.find(name);
    return it == R().shaders.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Register(const std::string& name, std::vector<std::string> passes) {
    auto s = std::make_shared<Shader>(name, std::move(passes));
    std::lock_guard lock(R().mutex);
    // Replacing an entry leaves earlier holders with the old shader, alive through their
    // shared_ptr.
    R().shaders[name] = s;
    return s;
}

void Shader::SetGlobalVector(const std::string& name, Vec4 value) {
    G().values[name] = value;
}
void Shader::SetGlobalFloat(const std::string& name, float value) {
    G().values[name] = {value, 0, 0, 0};
}

Vec4 Shader::GetGlobalVector(const std::string& name) {
    Vec4 v;
    FindGlobal(name, v);
    return v;
}

// Leaves value untouched on a miss, so GetGlobalVector then returns a default-constructed Vec4.
bool Shader::FindGlobal(const std::string& name, Vec4& value) {
    auto& values = G().values;
    auto it = values.find(name);
    if (it == values.end())
        return false;
    value = it->second;
    return true;
}

} // namespace engine
