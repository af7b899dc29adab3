/*
 * Shows or hides three buttons over the player according to the feed entry that is playing. Awake
 * wires the buttons; Start shows the current entry and listens for index changes, and each change
 * runs ShowEntry again. The style starts as first screen and moves to feed once, by timer or by
 * skip, and no method here moves it back. currentAD holds the advert whose page the centre button
 * opens.
 */
#include "shell/services/ZAVADCanvasScript.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/services/ZAVADManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVADCanvasScript)

namespace {

// Leaves a missing button alone and skips SetActive when the state already fits, so repeated calls
// cost no change.
void Show(const engine::Ref<engine::SceneObject>& button, bool shown) {
    if (button && button->activeSelf() != shown)
        button->SetActive(shown);
}

bool Shown(const engine::Ref<engine::SceneObject>& button) {
    return button && button->activeSelf();
}

} // namespace

void ZAVADCanvasScript::Describe(engine::TypeBuilder<ZAVADCanvasScript>& b) {
    b.Field("CenterButton", &ZAVADCanvasScript::CenterButton)
        .Field("PreLoadButton", &ZAVADCanvasScript::PreLoadButton)
        .Field("SkipADButton", &ZAVADCanvasScript::SkipADButton);
}

void ZAVADCanvasScript::Awake() {
    if (auto* center = CenterButton ? CenterButton->GetComponent<engine::Button>() : nullptr)
        center->onClick.Add(this, [this] { JumpToADPage(); });
    if (auto* skip = SkipADButton ? SkipADButton->GetComponent<engine::Button>() : nullptr)
        skip->onClick.Add(this, [this] { SkipAD(); });
}

void ZAVADCanvasScript::Start() {
    // Hidden first, so that a list without a current entry leaves no button on the screen.
    NormalVideo();
    auto& lists = MainVideoPlayListController::GetInstance();
    auto entry = lists.GetCurrentPlayVidroItemInfo();
    if (!entry)
        engine::Log::Info("广告接口失败");
    else
        ShowEntry(entry);
    // An advert joins the feed after the overlay starts: each work that opens is looked at again.
    m_lists = &lists;
    // The handler ignores the index it is given and asks the lists for the current entry instead.
    // m_lists must be set before this, as the handler reads through it.
    m_playIndexListener = lists.AddOnPlayIndexChangeAction(
        {this, [this](int) { ShowEntry(m_lists->GetCurrentPlayVidroItemInfo()); }});
}

void ZAVADCanvasScript::OnDestroy() {
    // the lists may be gone first when the scene closes; a new one is not made for this
    if (m_lists)
        m_lists->RemoveOnPlayIndexChangeAction(m_playIndexListener);
}

void ZAVADCanvasScript::ShowEntry(const std::shared_ptr<VidroVideoItemInfo>& entry) {
    // Only an entry whose vtype is 2 is treated as an advert. Moving on to a normal video hides
    // the buttons but does not stop a running first-screen wait.
    if (!entry || entry->vtype != 2) {
        NormalVideo();
        return;
    }
    if (entry->adInfo) {
        if (!Shown(CenterButton)) {
            Show(CenterButton, true);
            Show(PreLoadButton, true);
            Show(SkipADButton, true);
        }
        // A copy, so the centre button's page does not depend on the entry staying in the feed.
        currentAD = *entry->adInfo;
        if (auto* label =
                ZentraHelper::GetTheChildNodeComponetScripts<engine::Text>(CenterButton.get(), "TextTMP"))
            label->SetText(currentAD->buttonText);
    } else {
        currentAD.reset();
    }
    if (currentStyle == ZAVADCanvasType::FirstScreen) {
        Show(CenterButton, true);
        Show(PreLoadButton, true);
        Show(SkipADButton, true);
        // The wait counts from the first advert shown; another advert opened within the 3 s does
        // not start it again.
        if (!m_later.IsRunning())
            m_later = StartCoroutine(FeedStyleLater());
    } else {
        Show(CenterButton, true);
        Show(PreLoadButton, false);
        Show(SkipADButton, false);
    }
    // This last call decides the centre button in both styles, whatever was set above: it shows
    // only when the entry has adTopViewStyle set and brought advert data.
    Show(CenterButton, entry->adTopViewStyle && currentAD.has_value());
    ZAVADManager::Instance().ADPlayed(entry->workId);
}

void ZAVADCanvasScript::NormalVideo() {
    Show(CenterButton, false);
    Show(PreLoadButton, false);
    Show(SkipADButton, false);
}

engine::Coroutine ZAVADCanvasScript::FeedStyleLater() {
    co_await engine::Seconds(kFirstScreenSeconds);
    ToFeedStyle();
}

void ZAVADCanvasScript::ToFeedStyle() {
    // Makes a second change harmless, whether the timer or the skip button comes first.
    if (currentStyle == ZAVADCanvasType::Feed)
        return;
    currentStyle = ZAVADCanvasType::Feed;
    Show(PreLoadButton, false);
    Show(SkipADButton, false);
}

void ZAVADCanvasScript::SkipAD() {
    // Ends the wait early; the centre button stays as ShowEntry left it.
    StopCoroutine(m_later);
    ToFeedStyle();
}

void ZAVADCanvasScript::JumpToADPage() {
    if (!currentAD)
        return;
    // The log gets at most the first 200 characters of the address, while the browser gets all of
    // it.
    engine::Log::Info("[AD]: the advertiser's page: " + currentAD->adSite.substr(0, 200));
    engine::Application::OpenURL(currentAD->adSite);
}

// Finds the overlay by its name, so callers need no reference, and does nothing in a scene without
// one. currentAD and the style are kept, so the next advert opened shows as usual.
void ZAVADCanvasScript::GetADFailed() {
    engine::SceneObject* canvas = engine::SceneObject::Find(kObjectName);
    if (auto* script = canvas ? canvas->GetComponent<ZAVADCanvasScript>() : nullptr)
        script->NormalVideo();
}

} // namespace vr
