#include "create/publish/UploadPanel.h"

#include "create/editor/EditController.h"
#include "create/publish/FileUtils.h"
#include "create/publish/UploadScript.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "platform/Services.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(UploadPanel)

namespace {

ParamsBean& Work() {
    return EditController::GetInstance().paramsBean;
}

void SetOpacity(engine::SceneObject* o, float alpha) {
    if (auto* group = o->GetComponent<engine::CanvasGroup>())
        group->alpha = alpha;
}

// One eye of a stereo frame: the left half of left-right types, the top half of top-bottom ones.
std::shared_ptr<engine::Texture2D> OneEye(const engine::Texture2D& frame, int type) {
    int w = frame.width(), h = frame.height();
    if (type == 111 || type == 121 || type == 131)
        w /= 2;
    else if (type == 112 || type == 122 || type == 132)
        h /= 2;
    auto eye = engine::Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        std::copy_n(frame.pixels().begin() + static_cast<size_t>(y) * frame.width() * 4,
                    static_cast<size_t>(w) * 4, eye->pixels().begin() + static_cast<size_t>(y) * w * 4);
    eye->Apply();
    return eye;
}

} // namespace

void UploadPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
}

void UploadPanel::Start() {
    if (postButton)
        postButton->onClick.Add(this, [this] { Post(); });
}

void UploadPanel::Display() {
    BaseUIForm::Display();
    SetOpacity(sceneObject(), 1);
    if (!m_coverWired && ChangeCoverBtn) {
        m_coverWired = true;
        ChangeCoverBtn->onClick.Add(this, [] {
            UIManager::GetInstance()->ShowUIForms(
                PanelName::m_ZAV_VIDEO_EDITOR_VIDEO_COVER_IMAGE_SELECTOR_PANEL);
        });
    }
}

void UploadPanel::OnEnable() {
    SetOpacity(sceneObject(), 1);
    if (workNameInputField)
        workNameInputField->SetTextWithoutNotify(Work().workName);
    ShowCover();
    ShowTopics();
}

void UploadPanel::OnDisable() {
    SetOpacity(sceneObject(), 0);
}

void UploadPanel::Update() {
    if (workNameInputField)
        Work().workName = workNameInputField->text();
    if (m_coverTask && m_coverTask->IsCompleted()) {
        auto task = std::move(m_coverTask);
        if (auto frame = task->result()) {
            auto cover = FileUtils::ScaleTexture(*OneEye(*frame, Work().visualType), 480, 270);
            Work().CoverTexture2D = cover;
            if (coverImage)
                coverImage->texture = cover;
        }
    }
}

void UploadPanel::ShowCover() {
    ParamsBean& work = Work();
    if (work.CoverTexture2D) {
        if (coverImage)
            coverImage->texture = work.visualType >= 130
                                      ? FileUtils::ScaleTexture(*work.CoverTexture2D, 480, 270)
                                      : work.CoverTexture2D;
        return;
    }
    // The frame at the trim start, as the editor's player shows it.
    if (!work.videoPath.empty())
        m_coverTask =
            platform::Services::gallery().GetVideoThumbnail(work.videoPath, 4096, work.startMs, false);
}

void UploadPanel::ShowTopics() {
    if (!topicsText)
        return;
    std::string text;
    for (const auto& t : Work().topicList)
        text += (text.empty() ? "#" : "  #") + t.topic;
    topicsText->SetText(text);
}

void UploadPanel::Post() {
    // What was typed in this frame counts, not only what the last frame copied.
    if (workNameInputField)
        Work().workName = workNameInputField->text();
    UploadScript::GetInstance()->CheckWorkTitle(engine::Delegate<void(bool)>(this, [this](bool pass) {
        if (!pass) {
            ZAVToastPanel::Show(
                LauguageMgr::GetInstance().ShowText("Check_Work_Title").value_or("Check_Work_Title"));
            return;
        }
        if (UploadScript::GetInstance()->Upload())
            CloseUIForm();
    }));
}

} // namespace vr
