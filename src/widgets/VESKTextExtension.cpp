#include "widgets/VESKTextExtension.h"

#include "engine/ui/TextGenerator.h"

#include <algorithm>

namespace vr {

std::string VESKTextExtension::InsertFormat(const std::string& text, int interval,
                                            const std::string& insert) {
    if (interval <= 0 || insert.empty())
        return text;
    std::u32string chars = engine::DecodeUtf8(text);
    std::u32string piece = engine::DecodeUtf8(insert);
    // each step passes the insert just placed: an insert longer than the interval would otherwise keep
    // the position behind the growing end for ever
    for (size_t pos = static_cast<size_t>(interval); pos < chars.size();
         pos += static_cast<size_t>(interval) + piece.size())
        chars.insert(pos, piece);
    return engine::EncodeUtf8(chars);
}

bool VESKTextExtension::EmailIsSure(std::string_view address) {
    if (address.empty())
        return false;
    if (std::count(address.begin(), address.end(), '@') != 1)
        return false;
    char first = address.front();
    char last = address.back();
    if (first == '@' || first == '.' || first == '+')
        return false;
    if (last == '@' || last == '.')
        return false;
    for (std::string_view bad : {"+@", ".@", "@."})
        if (address.find(bad) != std::string_view::npos)
            return false;
    return true;
}

} // namespace vr
