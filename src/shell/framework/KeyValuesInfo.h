// The shape of the JSON key-value tables: {"ConfigInfo": [{"Key": ..., "Value": ...}, ...]}.
#pragma once

#include <string>
#include <vector>

namespace vr {

struct KeyValuesNode {
    std::string Key;
    std::string Value;
};

struct KeyValuesInfo {
    std::vector<KeyValuesNode> ConfigInfo;
};

} // namespace vr
