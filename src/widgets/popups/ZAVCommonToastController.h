// The look of the sized toast without form behaviour: its text, and a height that grows with the text.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace vr {

class ZAVCommonToastController final : public engine::Component {
public:
    struct Parts {
        int minTextLength;
        float otherHeight;
        engine::Text* label;
        engine::RectTransform* container;
        engine::Image* background;
    };
    // Clears the background unless it is to stay black, sets the text, and grows the container by 16
    // for every minTextLength characters.
    static void Apply(const Parts& parts, const std::string& description, bool isSetBlackBackground);

    void RefreshView(const std::string& description, bool isSetBlackBackground);

    int minTextLength{24};
    float OtherHeight{40};
    float OneLineHeight{16};
    std::string m_Text;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::RectTransform> ContainerRectTransform;
    engine::Ref<engine::Image> BackGroundImage;

    static void Describe(engine::TypeBuilder<ZAVCommonToastController>& b) {
        b.Field("label", &ZAVCommonToastController::label)
            .Field("ContainerRectTransform", &ZAVCommonToastController::ContainerRectTransform)
            .Field("BackGroundImage", &ZAVCommonToastController::BackGroundImage);
    }
};

} // namespace vr
