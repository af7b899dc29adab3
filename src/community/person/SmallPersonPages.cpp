/*
 * Drives four forms that share one navigation setup and differ in how they close and what they
 * show. The two publish-album forms work as a pair: the outer one has its own close button, while
 * the inner one looks for the outer form above it and closes that, and asks for fresh album data
 * whenever it is enabled. The rules page and the text page are closed by panel name through the UI
 * manager; the text page fills its labels from the data it was pushed with.
 */
#include "community/person/SmallPersonPages.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/TextExtension.h"

#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPublishAlbumPanel)
ENGINE_COMPONENT(ZAVPersonPublishAlbumController)
ENGINE_COMPONENT(ZAVPersonPageVideoUpRuleController)
ENGINE_COMPONENT(ZAVPersonRichTextController)

namespace {

void NavigationForm(BaseUIForm& form) {
    form.CurrentUIType().UIForms_Type = UIFormType::Normal;
    form.CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void OpenRules() {
    auto* ui = UIManager::GetInstance();
    if (auto* rules = ui->CreateUiForm(PanelName::ZAV_PERSON_PAGE_VIDEO_UP))
        ui->PushWithStyle(rules, PushStyle::Scale);
}

} // namespace

void ZAVPersonPublishAlbumPanel::Awake() {
    NavigationForm(*this);
}

void ZAVPersonPublishAlbumPanel::Start() {
    auto* close = sceneObject()->FindDescendant("CloseButton");
    if (!close)
        return;
    // a fresh button: whatever the template wired to it goes
    if (auto* old = close->GetComponent<engine::Button>())
        old->onClick.Clear();
    auto* button = close->GetComponent<engine::Button>();
    if (!button)
        button = close->AddComponent<engine::Button>();
    button->onClick.Add(this, [this] { CloseUiFormWithModel(false); });
}

void ZAVPersonPublishAlbumController::Awake() {
    NavigationForm(*this);
}

void ZAVPersonPublishAlbumController::Start() {
    if (closeBtn) {
        // Click handlers already on this button stay, unlike in the outer page; a button is added
        // only where the object has none.
        auto* button = closeBtn->GetComponent<engine::Button>();
        if (!button)
            button = closeBtn->AddComponent<engine::Button>();
        button->onClick.Add(this, [this] {
            // the inner form closes with the page it lives in
            if (auto* outer = GetComponentInParent<ZAVPersonPublishAlbumPanel>())
                outer->CloseUiFormWithModel(false);
            else
                CloseUiFormWithModel(false);
        });
    }
    EventTriggerListener::BindClick(ruleIcon.get(), this, [] { OpenRules(); });
}

void ZAVPersonPublishAlbumController::OnEnable() {
    // it lives inside the page's template: each display of the page is one of its own
    EventDispatcher::Instance().dispatchEvent(EventName::IS_REFRESH_ALBUM_DATA);
}

void ZAVPersonPageVideoUpRuleController::Awake() {
    NavigationForm(*this);
}

void ZAVPersonPageVideoUpRuleController::Start() {
    EventTriggerListener::BindClick(CloseButton.get(), this, [] {
        UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_PERSON_PAGE_VIDEO_UP);
    });
}

void ZAVPersonRichTextController::Awake() {
    NavigationForm(*this);
}

void ZAVPersonRichTextController::Start() {
    EventTriggerListener::BindClick(BackButton.get(), this, [this] { Back(); });
}

void ZAVPersonRichTextController::Display() {
    BaseUIForm::Display();
    if (!UiFormData.has_value())
        return;
    // The pointer form of any_cast yields null for another type instead of throwing, so the data
    // must be exactly a std::map of strings. An unordered map, for example, is logged as an error
    // and both labels stay as they are.
    const auto* message = std::any_cast<std::map<std::string, std::string>>(&UiFormData);
    if (!message) {
        engine::Log::Error("[Rich Text]: the message is not a text table");
        return;
    }
    // The title is escaped so that markup in it shows as plain characters, while the content below
    // is set as it stands and may carry markup.
    if (auto it = message->find("TitleText"); it != message->end() && TitleText)
        TitleText->SetText(TextExtension::EscapeRichText(it->second));
    if (auto it = message->find("Content"); it != message->end() && ContentText)
        ContentText->SetText(it->second);
}

void ZAVPersonRichTextController::Back() {
    UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_PERSON_RICH_TEXT_PANEL, false);
}

} // namespace vr
