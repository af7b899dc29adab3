// One row of the phone's area chooser: an area with its calling code, or a group title.
#pragma once

#include <string>

namespace vr {

struct PhoneAreaValue {
    std::string type{"C"}; // "C" an area, "T" a title
    std::string zh;
    std::string code{"86"}; // without "+"
    std::string locale;     // the shown name
    std::string en;
    std::string tw;
    std::string sort{"A"};
};

} // namespace vr
