// The media centre of the phone's album: the gallery entries, read once through the gallery reader and kept.
// Lives on the start-up's object "CenterController" for the whole run.
#pragma once

#include "create/UAlbumInfo.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"

#include <vector>

namespace vr {

class CenterController final : public engine::Component {
public:
    using AlbumSuccess = engine::Delegate<void(const std::vector<UAlbumInfo>& entries)>;
    using AlbumFailure = engine::Delegate<void()>;

    // The media centre of the loaded scenes, found on first use and kept; null when there is none.
    static CenterController* Instance();

    // The kept entries when there are any, else the gallery's (photos included when asked), newest first.
    // The failure runs when the gallery answers something that is no list of entries.
    void GetLocalAlbumDatas(AlbumSuccess success, AlbumFailure failure, bool isGetPhoto);

    std::vector<UAlbumInfo> albumInfos;

    void Awake() override;
};

} // namespace vr
