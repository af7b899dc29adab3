#include "net/records/CurrentLanguage.h"

#include "engine/app/Settings.h"

namespace vr {

std::string CurrentLanguageCode() {
    return engine::Settings::GetString("Language", "zh_CN");
}

} // namespace vr
