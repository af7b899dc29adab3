/*
 * Swaps two children of each arrow as the pointer comes and goes: "arrow_bg" at rest and "text_bg"
 * while pointed at. Start finds the four children and binds the handlers, which then only switch
 * the children on and off. An arrow or child that is absent from the scene is passed over.
 */
#include "player/menus/ZAVClickPlayVideoSwitch.h"

#include "shell/framework/EventTriggerListener.h"

namespace vr {

ENGINE_COMPONENT(ZAVClickPlayVideoSwitch)

namespace {
void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    // Lets the handlers run without checks when a child was not found.
    if (auto* object = o.get())
        object->SetActive(on);
}
engine::SceneObject* Child(const engine::Ref<engine::SceneObject>& arrow, const char* name) {
    return arrow ? arrow->FindDescendant(name) : nullptr;
}
} // namespace

void ZAVClickPlayVideoSwitch::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Fixed;
    CurrentUIType().PauseVideo = false;
}

void ZAVClickPlayVideoSwitch::Start() {
    // The children are looked up before binding because the handlers work on these fields. No look
    // is set here, so until the first pointer visit the arrows show what the scene gives them.
    upArrowBg = Child(topArrow, "arrow_bg");
    upTextBg = Child(topArrow, "text_bg");
    downArrowBg = Child(downArrow, "arrow_bg");
    downTextBg = Child(downArrow, "text_bg");
    auto bind = [this](const engine::Ref<engine::SceneObject>& arrow,
                       void (ZAVClickPlayVideoSwitch::*enter)(), void (ZAVClickPlayVideoSwitch::*exit)(),
                       void (ZAVClickPlayVideoSwitch::*click)()) {
        auto* l = EventTriggerListener::Get(arrow.get());
        if (!l)
            return;
        // The handlers sit on the arrow objects, not on this form, so they hold a reference and
        // test it at each call.
        engine::Ref<ZAVClickPlayVideoSwitch> self(this);
        l->onEnter = [self, enter](engine::SceneObject*) {
            if (self)
                (self.get()->*enter)();
        };
        l->onExit = [self, exit](engine::SceneObject*) {
            if (self)
                (self.get()->*exit)();
        };
        l->onClick = [self, click](engine::SceneObject*) {
            if (self)
                (self.get()->*click)();
        };
    };
    bind(topArrow, &ZAVClickPlayVideoSwitch::OnUpBtnEnterPressHandler,
         &ZAVClickPlayVideoSwitch::OnUpBtnExitPressHandler, &ZAVClickPlayVideoSwitch::PlayPreVideo);
    bind(downArrow, &ZAVClickPlayVideoSwitch::OnDownEnterBtnPressHandler,
         &ZAVClickPlayVideoSwitch::OnDownExitBtnPressHandler, &ZAVClickPlayVideoSwitch::PlayNextVideo);
}

void ZAVClickPlayVideoSwitch::OnUpBtnEnterPressHandler() {
    SetActive(upArrowBg, false);
    SetActive(upTextBg, true);
}
void ZAVClickPlayVideoSwitch::OnUpBtnExitPressHandler() {
    SetActive(upArrowBg, true);
    SetActive(upTextBg, false);
}
void ZAVClickPlayVideoSwitch::OnDownEnterBtnPressHandler() {
    SetActive(downArrowBg, false);
    SetActive(downTextBg, true);
}
void ZAVClickPlayVideoSwitch::OnDownExitBtnPressHandler() {
    SetActive(downArrowBg, true);
    SetActive(downTextBg, false);
}

} // namespace vr
