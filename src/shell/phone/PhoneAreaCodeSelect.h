// The phone's area chooser: the session's area list as group titles and areas; a tap on an area makes it
// the SMS login's area and steps back to the login.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/panels/Home_PanelBase.h"
#include "shell/phone/PhoneAreaValue.h"

#include <vector>

namespace vr {

struct QHPhoneAreaResult;

class PhoneAreaContentCell final : public engine::Component {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> valueText;
    PhoneAreaValue phoneAreaValue;
    engine::Ref<engine::Button> sesectBtn;
    void Start() override;
    static void Describe(engine::TypeBuilder<PhoneAreaContentCell>& b);
};

class PhoneAreaTitleCell final : public engine::Component {
public:
    engine::Ref<engine::Text> titleText;
    static void Describe(engine::TypeBuilder<PhoneAreaTitleCell>& b);
};

class PhoneAreaCodeSelect final : public engine::Component {
public:
    std::vector<PhoneAreaValue> AreaValueGroups;
    // The list's content node and the two row templates.
    engine::Ref<engine::SceneObject> GridView;
    std::string titleCell{"MobileHome/TitleCell"};
    std::string contentCell{"MobileHome/ContentCell"};

    // The values of a server list, titles first in each group, empty groups left out.
    static std::vector<PhoneAreaValue> Values(const QHPhoneAreaResult& list);

    void GetPhoneAreaCodes();
    engine::SceneObject* OnGetItemByRowColumn(int index);

    void Start() override;
    static void Describe(engine::TypeBuilder<PhoneAreaCodeSelect>& b);
};

class Home_SelectPhoneAreaPanel final : public Home_PanelBase {
public:
    engine::Ref<engine::Button> backBtn;
    void Start() override;
    static void Describe(engine::TypeBuilder<Home_SelectPhoneAreaPanel>& b);
};

} // namespace vr
