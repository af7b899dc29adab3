// The current language code as the records see it ("zh_CN", "en_US", ...).
#pragma once

#include <string>

namespace vr {

// Kept apart from the localisation manager so the records do not depend on it; the manager answers
// for it once it exists.
std::string CurrentLanguageCode();

} // namespace vr
