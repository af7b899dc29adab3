// One item of the work operations menu: its title and the kind of operation it stands for.
#pragma once

#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace vr {

enum class ZAVWorkPanelMenuType { like = 1, collect = 2, report = 3, delete_ = 4, share = 5 };

class ZAVWorkOperateInfoCell final : public engine::Component {
public:
    engine::Ref<engine::Text> nameTextKRL;
    ZAVWorkPanelMenuType menuType{ZAVWorkPanelMenuType::share};
    std::function<void()> clickToTellParent;

    void ClickToJump();
    void SetTitle(const std::string& text);
    std::string Title() const { return nameTextKRL ? nameTextKRL->text() : std::string(); }

    void Awake() override;
};

} // namespace vr
