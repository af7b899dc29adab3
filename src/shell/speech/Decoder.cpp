/*
 * Keeps dictation results in numbered slots; toString joins those not deleted in slot order, and
 * discard empties the slots but keeps their count.
 */
#include "shell/speech/Decoder.h"

#include <algorithm>

namespace vr {

bool Decoder::decode(const Text& text) {
    if (text.sn < 0 || text.sn > kMaxResultNumber)
        return false;
    size_t need = static_cast<size_t>(text.sn);
    size_t size = std::max<size_t>(texts.size(), 1);
    // Doubles until the number fits: result 25 with 10 slots gives 20, then 40.
    while (need >= size)
        size *= 2;
    texts.resize(size);
    if (text.pgs == "rpl") {
        int32_t from = std::max(0, text.rg[0]);
        int32_t to = std::min(text.rg[1], static_cast<int32_t>(texts.size()) - 1);
        for (int32_t i = from; i <= to; ++i)
            if (texts[static_cast<size_t>(i)])
                texts[static_cast<size_t>(i)]->deleted = true;
    }
    // Stored after the marking, so a range that covers its own number does not delete the new
    // result.
    texts[need] = text;
    return true;
}

std::string Decoder::toString() const {
    std::string out;
    for (const auto& t : texts)
        if (t && !t->deleted)
            out += t->text;
    return out;
}

void Decoder::discard() {
    for (auto& t : texts)
        t.reset();
}

} // namespace vr
