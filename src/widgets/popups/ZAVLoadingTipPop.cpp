/*
 * Shows a tip naming a level, slides its text in and closes when SWITCH_RATIO_SUCCESS is
 * dispatched. Awake adds the listener, Display restarts the slide each time it runs, and
 * RefreshText sets the wording independently of both.
 */
#include "widgets/popups/ZAVLoadingTipPop.h"

#include "engine/tween/Tweens.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/localization/LauguageMgr.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoadingTipPop)

namespace {
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so the loop ends even when the replacement
    // contains the searched text. An empty search text would match forever and must not be passed.
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}
} // namespace

void ZAVLoadingTipPop::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    EventDispatcher::Instance().addEventListener(EventName::SWITCH_RATIO_SUCCESS, this,
                                                 &ZAVLoadingTipPop::OnSwitchRatioSuccess);
}

void ZAVLoadingTipPop::OnSwitchRatioSuccess(const std::any&) {
    CloseUIForm();
}

void ZAVLoadingTipPop::Display() {
    BaseUIForm::Display();
    if (!TipTextContent)
        return;
    engine::Transform& t = TipTextContent->transform();
    engine::Vec3 p = t.localPosition();
    // The text is put back to x 200 first, so a repeated display slides in again; y and z are
    // kept.
    t.SetLocalPosition({200, p.y, p.z});
    engine::Tweens::LocalMoveX(t, 0, 1);
}

void ZAVLoadingTipPop::RefreshText(const std::string& text) {
    std::string name = text;
    // The match is case-sensitive: "Auto" becomes "auto", while a name such as "720P" passes
    // unchanged.
    ReplaceAll(name, "Smoothly", "smooth");
    ReplaceAll(name, "Auto", "auto");
    // Without a localised text the bare name is shown.
    std::string shown = LauguageMgr::GetInstance().ShowText("ratio_switch", {name}).value_or(name);
    if (label)
        label->SetText(shown);
}

} // namespace vr
