// The play-list model behind the main player: which kind of list is playing.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

enum class PlayingListType { recomend = 0, ualbum = 1, userwork = 2, editor = 3, search = 4 };

class MainVideoPlayListController final : public engine::Component {
public:
    static constexpr const char* kObjectName = "MainVideoPlayListController";

    // The one model, made on an object of its own on first use.
    static MainVideoPlayListController& GetInstance();

    void OnDestroy() override;

    PlayingListType currentPlayType{PlayingListType::recomend};
};

} // namespace vr
