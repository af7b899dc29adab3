/*
 * Turns a lens record into JSON text and back. ToJson writes all the fields, while FromJson checks
 * the types and reports a bad record as an empty optional, so HomeFacade can keep its current
 * profile.
 */
#include "shell/phone/GlassViewSeting.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vr {

std::string GlassViewSeting::ToJson() const {
    // The ordered type keeps insertion order; plain nlohmann::json would sort the keys.
    nlohmann::ordered_json j;
    j["index"] = index;
    j["glassName"] = glassName;
    j["separation"] = separation;
    j["offset"] = offset;
    j["screenDis"] = screenDis;
    j["distortionDis_w"] = distortionDis_w;
    j["distortionDis_h"] = distortionDis_h;
    j["fov"] = fov;
    return j.dump();
}

std::optional<GlassViewSeting> GlassViewSeting::FromJson(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is no object, so the next
    // test catches it as well as valid text such as "[1]".
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    GlassViewSeting g;
    auto number = [&j](const char* key, float& out) {
        auto it = j.find(key);
        if (it == j.end())
            return true; // a missing key keeps its default, as the engine's JSON reader does
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return false;
        out = it->get<float>();
        return true;
    };
    if (auto it = j.find("index"); it != j.end()) {
        if (!it->is_number_integer())
            return std::nullopt;
        g.index = it->get<int32_t>();
    }
    // A name of the wrong type is skipped and stays empty, whereas a bad number rejects the whole
    // record.
    if (auto it = j.find("glassName"); it != j.end() && it->is_string())
        g.glassName = it->get<std::string>();
    if (!number("separation", g.separation) || !number("offset", g.offset) ||
        !number("screenDis", g.screenDis) || !number("distortionDis_w", g.distortionDis_w) ||
        !number("distortionDis_h", g.distortionDis_h) || !number("fov", g.fov))
        return std::nullopt;
    return g;
}

} // namespace vr
