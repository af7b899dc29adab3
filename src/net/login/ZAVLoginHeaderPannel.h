// The second onboarding step: one of the server's default avatars, or none.
#pragma once

#include "engine/ui/Button.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>

namespace vr {

// A cell of the avatar list (template "LoginHeaderCell"); a tap selects it, a tap on the chosen one
// withdraws the choice.
class ZAVLoginHeaderCell final : public engine::Component {
public:
    using CellAction = std::function<void(engine::SceneObject* cell)>;

    engine::Ref<engine::SceneObject> headerSprite;
    engine::Ref<engine::SceneObject> icon;
    HeaderData headerData;
    CellAction OnSelectHeader;
    CellAction OnDeselectHeader;
    bool isSelected{false};

    void OnHeaderCellClicked();
    void OnSelect();
    void OnDeselect();
    void ConfigHeaderData(const HeaderData& data);

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVLoginHeaderCell>& b) {
        b.Field("headerSprite", &ZAVLoginHeaderCell::headerSprite).Field("icon", &ZAVLoginHeaderCell::icon);
    }

private:
    void SetTickAlpha(float alpha);
};

class ZAVLoginHeaderPannel final : public BaseUIForm {
public:
    static constexpr const char* kCellTemplate = "LoginHeaderCell";

    engine::Ref<engine::SceneObject> headContainer;
    engine::Ref<engine::SceneObject> selectedHeader;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> forwardButton;

    void OnNextButtonClick();
    void OnForwardButtonClick();
    void SaveHeaderId();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVLoginHeaderPannel>& b) {
        DescribeForm(b);
        b.Field("headContainer", &ZAVLoginHeaderPannel::headContainer)
            .Field("nextButton", &ZAVLoginHeaderPannel::nextButton)
            .Field("forwardButton", &ZAVLoginHeaderPannel::forwardButton);
    }

private:
    void ShowHeaders(const std::vector<HeaderData>& headers);
};

} // namespace vr
