// The VR settings page of a logged-in user: the account, general, about and log-out tabs.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/ZAVPageViewController.h"

#include <vector>

namespace vr {

// The tab logic sits in the two controllers below; the form itself declares just its close button
// and its start-up hooks.
class ZAVPersonSettingPagePanel final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> CloseBtn;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingPagePanel>& b) {
        // Describe is static and does not chain by itself, so the base form's description has to
        // be added by this call.
        DescribeForm(b);
        b.Field("CloseBtn", &ZAVPersonSettingPagePanel::CloseBtn);
    }
};

// Turns clicks and hovers on the tabs into an index and passes it to a shared handler:
// ClickAboutTab becomes PointerClickTab(2). Log-out differs, with a click handler of its own, but
// its hover still uses index 3. Reordering TabsBg therefore means changing the indices in these
// handlers too.
class ZAVPersonSettingPageController final : public engine::Component {
public:
    // Tab order: 0 account, 1 general, 2 about, 3 log-out.
    std::vector<engine::Ref<engine::Image>> TabsBg;
    engine::Ref<ZAVPageViewController> PageViewController;
    // Starts on the account tab. It is left out of Describe, so it is runtime state and not a
    // described field.
    int CurrentSelectIndex{0};

    void ClickAccountTab() { PointerClickTab(0); }
    void ClickGeneralTab() { PointerClickTab(1); }
    void ClickAboutTab() { PointerClickTab(2); }
    // A second click while the first logout is under way does nothing.
    void ClickLogOutTab();
    void PointerEnterAccountTab() { PointerEnterFixTabBg(0); }
    void PointerEnterGeneralTab() { PointerEnterFixTabBg(1); }
    void PointerEnterAboutTab() { PointerEnterFixTabBg(2); }
    void PointerEnterLogOutTab() { PointerEnterFixTabBg(3); }
    // One exit handler serves all tabs, because it clears every background and needs no index.
    void PointerExitTabs() { ClearAllBg(); }
    void ClearAllBg();
    void ClickCancelButton();
    void PointerClickTab(int index);
    void PointerEnterFixTabBg(int index);

    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingPageController>& b) {
        b.Field("TabsBg", &ZAVPersonSettingPageController::TabsBg)
            .Field("PageViewController", &ZAVPersonSettingPageController::PageViewController);
    }

private:
    void LoggedOut();
    // Starts true so that the first log-out click is accepted. The flag belongs to this component,
    // so a new instance starts with it open again.
    bool _isCanClickLogout{true};
};

class ZAVPersonSettingAccountPageController final : public engine::Component {
public:
    static constexpr float kHiddenX = 388;

    engine::Ref<engine::Text> IDText;
    engine::Ref<engine::Text> MobilePhoneNumberText;
    engine::Ref<engine::SceneObject> PersonBlockPagePanel;
    engine::Ref<engine::Button> blockListButton;
    engine::Ref<engine::Button> destroyButton;
    engine::Ref<engine::Button> changePhoneButton;

    void ClickBlockListButton();
    void ClickAccountDestroyButton();
    void ClickChangPhoneNumber();

    void Start() override;
    void OnEnable() override;

    // The keys are plain strings that repeat the member names. The compiler does not keep them in
    // step, so renaming a member means editing its key by hand.
    static void Describe(engine::TypeBuilder<ZAVPersonSettingAccountPageController>& b) {
        b.Field("IDText", &ZAVPersonSettingAccountPageController::IDText)
            .Field("MobilePhoneNumberText", &ZAVPersonSettingAccountPageController::MobilePhoneNumberText)
            .Field("PersonBlockPagePanel", &ZAVPersonSettingAccountPageController::PersonBlockPagePanel)
            .Field("blockListButton", &ZAVPersonSettingAccountPageController::blockListButton)
            .Field("destroyButton", &ZAVPersonSettingAccountPageController::destroyButton)
            .Field("changePhoneButton", &ZAVPersonSettingAccountPageController::changePhoneButton);
    }
};

} // namespace vr
