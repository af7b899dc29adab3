// The work being edited: what the editor's steps write and the publisher turns into a published work.
#pragma once

#include "engine/core/Math.h"
#include "engine/media/Texture2D.h"
#include "net/records/SearchRecords.h"
#include "net/records/WorkAnswerRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

struct ParamsBean {
    std::shared_ptr<engine::Texture2D> CoverTexture2D;
    std::string videoPath;
    // Empty for no music.
    std::string audioPath;
    std::int32_t startMs{0};  // whole seconds
    std::int32_t duration{0}; // whole seconds
    std::string coverPath;
    std::string workName;
    engine::Vec3 eulerAngles{};
    std::int32_t visualType{111};
    std::optional<SongListItemInfo> songListItemInfo;
    // In the order chosen, at most 3.
    std::vector<TopicInfo> topicList;
    // 1: the published work drops the source video's own sound.
    std::int32_t isVideoSoundMute{0};
};

} // namespace vr
