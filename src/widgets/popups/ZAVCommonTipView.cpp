/*
 * Shows a tip that closes by itself and then runs an optional action. OpenTipViewWithText obtains
 * the form, fills it and pushes it, so text and action are in place before it is displayed.
 * Display and Redisplay start CloseLater, which waits, closes the form and calls onClose.
 */
#include "widgets/popups/ZAVCommonTipView.h"

#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/VESKTextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVCommonTipView)

void ZAVCommonTipView::OpenTipViewWithText(const std::string& text, std::function<void()> close,
                                           bool isLauguageKey) {
    std::string shown = text;
    // When the lookup yields no text the tip is shown empty, not with its key.
    if (isLauguageKey)
        shown = LauguageMgr::GetInstance().ShowText(text).value_or(std::string());
    UIManager* manager = UIManager::GetInstance();
    auto* tip = dynamic_cast<ZAVCommonTipView*>(manager->CreateUiForm(PanelName::ZAV_COMMON_TIP_VIEW));
    if (!tip)
        return;
    tip->SetContent(VESKTextExtension::InsertFormat(shown, 100, "\n"));
    // An empty action is stored too, so a form handed out again does not keep the one from its
    // last use.
    tip->onClose = std::move(close);
    manager->PushWithStyle(tip, PushStyle::Scale);
}

void ZAVCommonTipView::SetContent(std::string text) {
    content = std::move(text);
    if (Text_)
        Text_->SetText(content);
}

void ZAVCommonTipView::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().IsCanPauseVideo = false;
}

void ZAVCommonTipView::Display() {
    BaseUIForm::Display();
    StartCoroutine(CloseLater());
}

void ZAVCommonTipView::Redisplay() {
    BaseUIForm::Redisplay();
    StartCoroutine(CloseLater());
}

engine::Coroutine ZAVCommonTipView::CloseLater() {
    co_await engine::Seconds(3);
    // read when it closes: a tip opened again meanwhile runs only its newest action
    auto action = onClose;
    // The action runs from a local copy after the close, so it may open another tip and set a new
    // onClose without altering the function being run.
    CloseUIForm();
    if (action)
        action();
}

} // namespace vr
