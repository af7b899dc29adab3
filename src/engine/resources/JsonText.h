// JSON text from files and answers, parsed without exceptions and refused when it nests too deep.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper than any file or answer of ours. Copying, comparing or printing a tree recurses once per level,
// so a hostile file of a few kilobytes of brackets would otherwise run the stack out.
constexpr int kMaxJsonDepth = 128;

// Whether the brackets of the text (outside strings) nest deeper than kMaxJsonDepth.
bool JsonTextNestsTooDeep(std::string_view text);

// Whether a tree made in memory nests deeper than kMaxJsonDepth; looks no deeper than that itself.
template <typename J> bool JsonNestsTooDeep(const J& json, int depth = 0) {
    if (!json.is_structured())
        return false;
    if (++depth > kMaxJsonDepth)
        return true;
    for (const auto& item : json)
        if (JsonNestsTooDeep(item, depth))
            return true;
    return false;
}

// The tree of the text; nullopt with the reason in *error when it is not JSON or nests too deep.
template <typename J = nlohmann::json> std::optional<J> ParseJson(std::string_view text, std::string* error) {
    if (JsonTextNestsTooDeep(text)) {
        *error = "the text nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    J j = J::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        *error = "the text is not valid JSON";
        return std::nullopt;
    }
    return j;
}

} // namespace engine
