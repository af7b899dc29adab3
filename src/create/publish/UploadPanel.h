// The editor's last step: the clip's cover, the title and the topics of the work, and the post button
// that hands the work to the publisher.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/records/SearchRecords.h"
#include "platform/Gallery.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

class UploadPanel final : public BaseUIForm {
public:
    engine::Ref<engine::RawImage> coverImage;
    engine::Ref<engine::Button> ChangeCoverBtn;
    engine::Ref<ZAVInputField> workNameInputField;
    engine::Ref<engine::Button> postButton;
    engine::Ref<engine::SceneObject> infoPanel;
    // Templates by resource path: the topic list, and one topic tag (label "Text", remove "Button").
    std::string topicSelectPrefeb{"VideoEditor/TopicSelectList"};
    std::string topicSelectItemPPrefeb{"VideoEditor/TopicTag"};

    // The add-topic control: opens the topic list unless the work has three topics.
    void showTrend();

    void Awake() override;
    void Start() override;
    void Display() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<UploadPanel>& b) {
        b.Field("coverImage", &UploadPanel::coverImage)
            .Field("ChangeCoverBtn", &UploadPanel::ChangeCoverBtn)
            .Field("workNameInputField", &UploadPanel::workNameInputField)
            .Field("postButton", &UploadPanel::postButton)
            .Field("infoPanel", &UploadPanel::infoPanel)
            .Field("topicSelectPrefeb", &UploadPanel::topicSelectPrefeb)
            .Field("topicSelectItemPPrefeb", &UploadPanel::topicSelectItemPPrefeb);
    }

private:
    void Post();
    void ShowCover();
    // A tag for each of the work's topics, in its order (the tags of an earlier work go).
    void ShowTopics();
    void AddTag(const TopicInfo& topic);
    engine::SceneObject* TrendPanel() const;
    bool m_coverWired{false};
    std::shared_ptr<platform::GalleryTask> m_coverTask;
};

} // namespace vr
