/*
 * Edits the title, cover and topics of the work held by EditController and starts its publishing.
 * Opening the panel fills its controls from that shared work; afterwards Update copies the title
 * back each frame and picks up a cover frame requested from the gallery. Topic tags are matched to
 * topics by object name, which lets the panel be reopened without doubling them. Post has the
 * title checked first, then hands over to UploadScript and closes the panel if the upload started.
 */
#include "create/publish/UploadPanel.h"

#include "create/editor/EditController.h"
#include "create/editor/EditControllerPanel.h"
#include "create/editor/ZAVTopicSelectListController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "create/publish/FileUtils.h"
#include "create/publish/UploadScript.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/Text.h"
#include "platform/Services.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(UploadPanel)

namespace {

// Returns a reference, so what the panel changes here is what UploadScript later reads.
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
    // Copied row by row, because a source row keeps its full width while the target's may be half.
    // A 4096 x 2048 frame of type 111 gives 2048 x 2048: each step skips 4096 texels in the source
    // and 2048 in the target.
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
    if (auto* add = sceneObject()->FindDescendant("AddTopicBtn"))
        if (auto* button = add->GetComponent<engine::Button>())
            button->onClick.Add(this, [this] { showTrend(); });
}

void UploadPanel::Display() {
    BaseUIForm::Display();
    SetOpacity(sceneObject(), 1);
    // Display can run more than once; the flag keeps a click from opening the selector once for
    // every time the panel was shown.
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
    if (auto* bridge = ZAVVideoEditorBridge::instance.get())
        if (bridge->isEditorState && bridge->VideoPlayer)
            bridge->VideoPlayer->Pause();
}

void UploadPanel::OnDisable() {
    SetOpacity(sceneObject(), 0);
}

void UploadPanel::Update() {
    if (workNameInputField)
        Work().workName = workNameInputField->text();
    if (m_coverTask && m_coverTask->IsCompleted()) {
        // Moving the task out empties the member, so a finished request is handled once. A request
        // without a frame leaves the cover as it was.
        auto task = std::move(m_coverTask);
        if (auto frame = task->result()) {
            // One eye is cut out before scaling, otherwise both views of a stereo frame would be
            // squeezed into the cover. The small picture becomes the work's cover as well as the
            // one shown.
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
        // For the types from 130 up a scaled copy is shown; the work keeps its picture at full
        // size.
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

engine::SceneObject* UploadPanel::TrendPanel() const {
    return sceneObject()->FindDescendant("TrendPanel");
}

void UploadPanel::ShowTopics() {
    auto& editor = EditController::GetInstance();
    const auto& topics = Work().topicList;
    // Tags whose topic the work no longer has (a new opening) go; the others stay.
    std::vector<engine::SceneObject*> stale;
    // The tags are gathered first and removed in a second loop, so topicObjs isn't being walked
    // while RemoveTopicObj is called.
    for (auto& tag : editor.topicObjs)
        if (tag && std::none_of(topics.begin(), topics.end(),
                                [&](const TopicInfo& t) { return tag->name() == "Topic-" + t.topicId; }))
            stale.push_back(tag.get());
    for (auto* tag : stale)
        editor.RemoveTopicObj(tag);
    // Adds just the missing tags. With topics 1 and 2 and a tag named Topic-1 present, one tag for
    // topic 2 is made.
    for (const auto& topic : topics)
        if (std::none_of(editor.topicObjs.begin(), editor.topicObjs.end(),
                         [&](const auto& tag) { return tag && tag->name() == "Topic-" + topic.topicId; }))
            AddTag(topic);
}

// Makes one tag and registers it; without the panel or the template it does nothing, and the topic
// stays in the work.
void UploadPanel::AddTag(const TopicInfo& topic) {
    auto* panel = TrendPanel();
    auto tmpl = engine::Resources::LoadTemplate(topicSelectItemPPrefeb);
    auto* tag = panel && tmpl ? engine::Instantiate(tmpl, panel) : nullptr;
    if (!tag)
        return;
    // This name is the key ShowTopics searches by, so both places must build it the same way.
    tag->SetName("Topic-" + topic.topicId);
    // Tags line up before the add-topic control.
    if (auto* add = panel->FindDescendant("AddTopicBtn"))
        tag->transform().SetSiblingIndex(add->transform().GetSiblingIndex());
    // Registered with the editor, whose list ShowTopics compares with the topics when the panel
    // opens again.
    EditController::GetInstance().AddTopicObj(tag);
    if (auto* label = tag->FindDescendant("Text"))
        if (auto* text = label->GetComponent<engine::Text>())
            text->SetText("#" + topic.topic);
    // Follows the label's text, because a longer topic can change the layout.
    if (auto* rect = engine::RectTransform::Of(sceneObject()))
        engine::LayoutSystem::ForceRebuild(*rect);
    if (auto* remove = tag->FindDescendant("Button"))
        if (auto* button = remove->GetComponent<engine::Button>())
            button->onClick.Add(tag, [tag, id = topic.topicId] {
                std::erase_if(Work().topicList, [&](const TopicInfo& t) { return t.topicId == id; });
                EditController::GetInstance().RemoveTopicObj(tag);
            });
}

void UploadPanel::showTrend() {
    // Two topics still leave room for a third; with three the tip is shown and the list isn't
    // opened. The key itself is shown when it has no translation.
    if (Work().topicList.size() > 2) {
        ZAVToastPanel::Show(LauguageMgr::GetInstance()
                                .ShowText("Editor_topicSelectLimet_tip")
                                .value_or("Editor_topicSelectLimet_tip"));
        return;
    }
    auto preBtn = [](bool shown) {
        if (auto* bridge = ZAVVideoEditorBridge::instance.get())
            if (auto* panel = bridge->editContPanel.get())
                if (panel->preBtn)
                    panel->preBtn->SetActive(shown);
    };
    // Hidden while the list is open. It comes back when a topic is chosen, or at once if the list
    // couldn't be shown.
    preBtn(false);
    // The choice may arrive after this panel is gone, so the callback holds a Ref and tests it.
    // The back button is restored before that test, since it belongs to another panel.
    engine::Ref<UploadPanel> self(this);
    auto* list = ZAVTopicSelectListController::Show(
        topicSelectPrefeb, engine::RectTransform::Of(sceneObject()), [self, preBtn](const TopicInfo& topic) {
            preBtn(true);
            if (!self)
                return;
            auto& topics = Work().topicList;
            // Choosing a topic the work already has changes nothing, which keeps the ids unique
            // for removal and for the tag names.
            if (std::any_of(topics.begin(), topics.end(),
                            [&](const TopicInfo& t) { return t.topicId == topic.topicId; }))
                return;
            topics.push_back(topic);
            self->AddTag(topic);
            // Switched off and on again 0.1 seconds later; the panel is tested once more, as it
            // can close in between.
            if (self->infoPanel) {
                self->infoPanel->SetActive(false);
                self->Invoke(
                    "ShowInfoPanel",
                    [self] {
                        if (self && self->infoPanel)
                            self->infoPanel->SetActive(true);
                    },
                    0.1);
            }
        });
    if (!list)
        preBtn(true);
}

void UploadPanel::Post() {
    // What was typed in this frame counts, not only what the last frame copied.
    if (workNameInputField)
        Work().workName = workNameInputField->text();
    // The answer may come later, so the upload starts inside the callback. An upload refused for
    // want of a topic returns false and the panel stays open.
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
