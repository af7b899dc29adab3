// The small pages around the person page: the publish-album frame around the local album grid, the
// upload rules, and a page that shows a title and a text handed to it.
#pragma once

#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

// The outer page of the publish album: its "CloseButton" closes it.
class ZAVPersonPublishAlbumPanel final : public BaseUIForm {
public:
    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPublishAlbumPanel>& b) { DescribeForm(b); }
};

// The inner form of the publish album: close, the rules, and the album grid reloaded at every display.
class ZAVPersonPublishAlbumController final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> closeBtn;
    engine::Ref<engine::SceneObject> ruleIcon;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPublishAlbumController>& b) {
        DescribeForm(b);
        b.Field("closeBtn", &ZAVPersonPublishAlbumController::closeBtn)
            .Field("ruleIcon", &ZAVPersonPublishAlbumController::ruleIcon);
    }
};

class ZAVPersonPageVideoUpRuleController final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> CloseButton;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageVideoUpRuleController>& b) {
        DescribeForm(b);
        b.Field("CloseButton", &ZAVPersonPageVideoUpRuleController::CloseButton);
    }
};

// Pushed with a message {"TitleText": ..., "Content": ...}; a key left out keeps its label.
class ZAVPersonRichTextController final : public BaseUIForm {
public:
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> ContentText;
    engine::Ref<engine::SceneObject> BackButton;

    void Awake() override;
    void Start() override;
    void Display() override;
    void Back();

    static void Describe(engine::TypeBuilder<ZAVPersonRichTextController>& b) {
        DescribeForm(b);
        b.Field("TitleText", &ZAVPersonRichTextController::TitleText)
            .Field("ContentText", &ZAVPersonRichTextController::ContentText)
            .Field("BackButton", &ZAVPersonRichTextController::BackButton);
    }
};

} // namespace vr
