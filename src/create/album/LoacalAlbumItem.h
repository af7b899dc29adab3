// One tile of the local album grid: the cover, the length of a video and the highlight frame; a tap
// plays the file with the album menu (or, on the publish album page, shows the publish notice).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct VidroVideoItemInfo;
class ZAVImageView;

class LoacalAlbumItem final : public engine::Component {
public:
    static constexpr double kRatioLimit = 19046400;

    // "hh:mm:ss" of a length in milliseconds; whole days are dropped.
    static std::string LengthText(std::int64_t milliseconds);

    void SetData(std::shared_ptr<VidroVideoItemInfo> info, int index, bool publish);
    void OnClick();

    engine::Ref<ZAVImageView> ImageView;
    engine::Ref<engine::SceneObject> TimeTag;
    engine::Ref<engine::Image> IconBoard;
    std::shared_ptr<VidroVideoItemInfo> albumInfo;
    double ratioLimit{kRatioLimit};
    std::int32_t itemIndex{0};
    bool isPublish{false};

    void Awake() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<LoacalAlbumItem>& b);

private:
    void PointerEnter();
    void PointerExit();
};

} // namespace vr
