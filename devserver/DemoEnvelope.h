// The answer envelope of the demo's stateful endpoints: code "0" with a body, or a refusal with its message.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace vidro::server {

inline nlohmann::ordered_json Ok(nlohmann::ordered_json body = nlohmann::ordered_json::object()) {
    return nlohmann::ordered_json{{"code", "0"}, {"msg", ""}, {"body", std::move(body)}};
}

inline nlohmann::ordered_json Refuse(const std::string& code, const std::string& message) {
    return nlohmann::ordered_json{
        {"code", code}, {"msg", message}, {"body", nlohmann::ordered_json::object()}};
}

} // namespace vidro::server
