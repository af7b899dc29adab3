// The answer envelope of the demo's stateful endpoints: code "0" with a body, or a refusal with its message.
#pragma once

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace vidro::server {

inline nlohmann::ordered_json Ok(nlohmann::ordered_json body = nlohmann::ordered_json::object()) {
    return nlohmann::ordered_json{{"code", "0"}, {"msg", ""}, {"body", std::move(body)}};
}

inline nlohmann::ordered_json Refuse(const std::string& code, const std::string& message) {
    return nlohmann::ordered_json{
        {"code", code}, {"msg", message}, {"body", nlohmann::ordered_json::object()}};
}

// Ok(body) as the text an endpoint answers.
inline std::string EnvelopeText(const nlohmann::ordered_json& body) {
    return Ok(body).dump();
}

// A line on the server's output under the part's name; the text is also what a control line answers.
inline std::string SayAs(const char* part, const std::string& text) {
    fmt::print("{}: {}\n", part, text);
    std::fflush(stdout);
    return text;
}

// A request's field from its query, else from its JSON body (strings as they are, other values as JSON).
inline std::string QueryOrBodyParam(const std::multimap<std::string, std::string>& query,
                                    const std::string& body, const std::string& key) {
    if (auto it = query.find(key); it != query.end())
        return it->second;
    auto j = nlohmann::ordered_json::parse(body, nullptr, false);
    if (j.is_object() && j.contains(key))
        return j[key].is_string() ? j[key].get<std::string>() : j[key].dump();
    return {};
}

} // namespace vidro::server
