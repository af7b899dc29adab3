// The update notice's request: the new version's name and release notes.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/ConfigRecords.h"

#include <string>

namespace vr {

class VESKUpdateCheckModel final {
public:
    static inline const std::string VERSION_POPUP = "/vr/business/optionConfig/versionPopUps";

    static void GETVersionPopUps(OnRequestSuccessDelegate<VersionPopUpModel> success,
                                 OnRequestFailDelegate failure);
};

} // namespace vr
