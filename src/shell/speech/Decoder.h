// Merges the dictation service's progressive results into one text: each result fills the slot of its
// number, and a replacing result first marks the range of results it corrects as deleted.
#pragma once

#include "shell/speech/SpeechRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace vr {

class Decoder final {
public:
    static constexpr size_t defc = 10;
    // Result numbers beyond this are the service's error, not a reason to grow without bound.
    static constexpr int32_t kMaxResultNumber = 4096;

    // False (and nothing changed) for a result number outside 0..kMaxResultNumber.
    bool decode(const Text& text);
    std::string toString() const;
    void discard();
    size_t slots() const { return texts.size(); }

    std::vector<std::optional<Text>> texts = std::vector<std::optional<Text>>(defc);
};

} // namespace vr
