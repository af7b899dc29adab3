// The localisation tables, in their JSON and comma forms, and the composite formatter their texts go
// through, with numbers of any bit pattern (infinities and NaN included). First byte: which of the three.
#include "shell/framework/ConfigManagerByJson.h"
#include "shell/localization/TextFormat.h"
#include "shell/localization/ZAVLanguageCTL.h"
#include "support/FuzzRun.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

template <typename T> T Take(std::string_view& bytes) {
    T value{};
    size_t n = std::min(sizeof value, bytes.size());
    std::memcpy(&value, bytes.data(), n);
    bytes.remove_prefix(n);
    return value;
}

void FormatAll(const std::map<std::string, std::string>& table) {
    for (const auto& [key, text] : table)
        vr::TextFormat::Format(text, {1234.5, key, -0.0});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzing::FuzzRun run;
    switch (data[0] % 3) {
    case 0: {
        std::string reason;
        if (auto info = vr::ConfigManagerByJson::Parse(std::string(rest), reason)) {
            std::map<std::string, std::string> table;
            for (const auto& node : info->ConfigInfo)
                table.emplace(node.Key, node.Value);
            FormatAll(table);
        }
        break;
    }
    case 1:
        FormatAll(vr::ZAVLanguageCTL::ReadRows(std::string(rest)));
        break;
    default: {
        auto real = Take<double>(rest);
        auto whole = Take<int64_t>(rest);
        auto single = Take<float>(rest);
        std::string pattern(rest);
        vr::TextFormat::Format(pattern, {real, whole, "text", single, -real});
        break;
    }
    }
    return 0;
}
