/*
 * Fetches the language code afresh on each call, caching nothing here.
 */
#include "net/records/CurrentLanguage.h"

#include "shell/localization/LauguageMgr.h"

namespace vr {

std::string CurrentLanguageCode() {
    return LauguageMgr::GetInstance().GetCurrentType();
}

} // namespace vr
