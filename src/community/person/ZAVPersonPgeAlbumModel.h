// The phone's videos, or videos and photos, newest first, for the media centre: storage access first,
// then the gallery's list. Every request ends in exactly one answer: the list (empty too) or a failure.
#pragma once

#include "create/UAlbumInfo.h"
#include "engine/core/Delegate.h"

#include <optional>
#include <string>
#include <vector>

namespace vr {

class ZAVPersonPgeAlbumModel final {
public:
    using Success = engine::Delegate<void(const std::vector<UAlbumInfo>& entries)>;
    using Failure = engine::Delegate<void(const std::string& message)>;

    static void GetAllAlbumModels(Success success, Failure failure, bool isGetPhoto);

    // The gallery's JSON text as entries, newest first; none when it is no list. Entries that cannot be
    // read are left out with a log line.
    static std::optional<std::vector<UAlbumInfo>> ReadEntries(const std::string& text);
};

} // namespace vr
