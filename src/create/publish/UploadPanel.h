// The editor's last step: the clip's cover, the title and the topics of the work, and the post button
// that hands the work to the publisher.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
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
    engine::Ref<engine::Text> topicsText; // the chosen topics, "#" before each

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
            .Field("topicsText", &UploadPanel::topicsText);
    }

private:
    void Post();
    void ShowCover();
    void ShowTopics();
    bool m_coverWired{false};
    std::shared_ptr<platform::GalleryTask> m_coverTask;
};

} // namespace vr
