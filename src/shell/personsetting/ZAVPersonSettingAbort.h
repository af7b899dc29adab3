// The about page of the VR settings: the version, and the policy pages in the web-view panel.
#pragma once

#include "community/ZAVPersonSettingWebView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace vr {

// Holds the about page's version label, three page buttons and web-view panel as references, and
// publishes them to the engine by name through Describe. Three click handlers stand beside
// ClickTab, and the private Open takes an address together with a title id, so one routine can
// serve more than one page.
class ZAVPersonSettingAbort final : public engine::Component {
public:
    // Going from hidden to shown lowers x by 194, from 388 to 194.
    static constexpr float kHiddenX = 388;
    static constexpr float kShownX = 194;

    engine::Ref<engine::Text> VersionText;
    engine::Ref<ZAVPersonSettingWebView> SettingWebView;
    engine::Ref<engine::SceneObject> webViewObj;
    engine::Ref<engine::Button> privacyButton;
    engine::Ref<engine::Button> userProtocolButton;
    engine::Ref<engine::Button> openSourceButton;

    // Slides the web-view panel in.
    void ClickTab();
    void OnClickPrivacyPolicy();
    void OnClickUserProtocol();
    void OnClickOpenSourceCode();

    void Start() override;

    // The string is the key, not the member name: renaming a member leaves its key as it was.
    static void Describe(engine::TypeBuilder<ZAVPersonSettingAbort>& b) {
        b.Field("VersionText", &ZAVPersonSettingAbort::VersionText)
            .Field("SettingWebView", &ZAVPersonSettingAbort::SettingWebView)
            .Field("webViewObj", &ZAVPersonSettingAbort::webViewObj)
            .Field("privacyButton", &ZAVPersonSettingAbort::privacyButton)
            .Field("userProtocolButton", &ZAVPersonSettingAbort::userProtocolButton)
            .Field("openSourceButton", &ZAVPersonSettingAbort::openSourceButton);
    }

private:
    void Open(const std::string& address, const char* titleId);
};

} // namespace vr
