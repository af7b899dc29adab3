// What the in-VR keyboards do to a plain label they type into.
#pragma once

#include "engine/ui/Text.h"
#include "widgets/input/InputFieldLayout.h"

#include <string>

namespace vr {

inline void AppendToLabel(engine::Text* label, const std::string& text) {
    if (label)
        label->SetText(label->text() + text);
}

// Drops the last character with its marks; an empty label stays empty.
inline void RemoveLastFromLabel(engine::Text* label) {
    if (!label || label->text().empty())
        return;
    std::u32string chars = engine::DecodeUtf8(label->text());
    chars.resize(static_cast<size_t>(PreviousBoundary(chars, static_cast<int>(chars.size()))));
    label->SetText(engine::EncodeUtf8(chars));
}

} // namespace vr
