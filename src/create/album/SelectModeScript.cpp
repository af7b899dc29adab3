/*
 * Lets the user pick how the current video is projected, one button per type code. Opening the
 * form, pressing the panel or pressing a button all lead to Choose, which updates the highlight,
 * the player, the edit parameters and the current play list entry before telling the listeners.
 * Closing reports the last chosen code to a second set of listeners, and hiding has the form
 * destroyed.
 */
#include "create/album/SelectModeScript.h"

#include "create/editor/EditController.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "player/core/MediaController.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/vr/VRInputController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"

namespace vr {

ENGINE_COMPONENT(SelectModeScript)

namespace {

// Matched by position with Buttons(): index 0 is 110 for m_180_PanBtn, index 6 is 130 for
// m_NormalBtn. Changing one order without the other would give buttons the wrong type.
constexpr std::array<std::int32_t, 9> kCodes{110, 111, 112, 120, 121, 122, 130, 131, 132};
const engine::Color kChosen{0.16f, 0.55f, 0.95f, 1.0f};
const engine::Color kOther{1, 1, 1, 0.12f};

} // namespace

void SelectModeScript::Describe(engine::TypeBuilder<SelectModeScript>& b) {
    using S = SelectModeScript;
    DescribeForm(b);
    b.Field("m_CloseBtn", &S::m_CloseBtn)
        .Field("m_180_PanBtn", &S::m_180_PanBtn)
        .Field("m_180_RLBtn", &S::m_180_RLBtn)
        .Field("m_180_TBBtn", &S::m_180_TBBtn)
        .Field("m_360_PanBtn", &S::m_360_PanBtn)
        .Field("m_360_RLBtn", &S::m_360_RLBtn)
        .Field("m_360_TBBtn", &S::m_360_TBBtn)
        .Field("m_NormalBtn", &S::m_NormalBtn)
        .Field("m_3D_RLBtn", &S::m_3D_RLBtn)
        .Field("m_3D_TBBtn", &S::m_3D_TBBtn)
        .Field("Panel", &S::Panel);
}

std::array<engine::SceneObject*, 9> SelectModeScript::Buttons() const {
    return {m_180_PanBtn.get(), m_180_RLBtn.get(), m_180_TBBtn.get(), m_360_PanBtn.get(), m_360_RLBtn.get(),
            m_360_TBBtn.get(),  m_NormalBtn.get(), m_3D_RLBtn.get(),  m_3D_TBBtn.get()};
}

void SelectModeScript::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::HideOther;
    CurrentUIType().PauseVideo = false;
    auto buttons = Buttons();
    engine::Ref<SelectModeScript> self(this);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (auto* l = EventTriggerListener::Get(buttons[i]))
            l->onDown = [self, code = kCodes[i]](engine::SceneObject*) {
                if (self)
                    self->Choose(code);
            };
    EventTriggerListener::BindClick(m_CloseBtn.get(), this, [this] { OnCloseBtnClick(); });
    // A press on the panel applies the current entry's type again, which brings back the highlight
    // and the selection.
    if (auto* l = EventTriggerListener::Get(Panel.get()))
        l->onDown = [self](engine::SceneObject*) {
            if (self)
                self->init();
        };
}

void SelectModeScript::Start() {}

void SelectModeScript::OnEnable() {
    // the joysticks switch no work while the picker shows
    VRInputController::isCanSwitchVideo = true;
    init();
}

void SelectModeScript::init() {
    auto entry = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    if (!entry)
        return;
    // A quality that is none of the nine codes chooses nothing, so the player and the highlight
    // stay as they are.
    for (std::int32_t code : kCodes)
        if (code == entry->quality) {
            Choose(code);
            return;
        }
}

// Also runs through init, so listeners of VideoTypeChangeAction hear the current type when the
// form opens, without a button press.
void SelectModeScript::Choose(std::int32_t code) {
    auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            if (auto* image = buttons[i]->GetComponent<engine::Image>())
                image->color = kCodes[i] == code ? kChosen : kOther;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (kCodes[i] == code)
            if (auto* events = engine::EventSystem::current())
                events->SetSelected(buttons[i]);
    if (MediaController* player = MediaController::Instance())
        player->SwitchVideoType(code);
    EditController::GetInstance().ParamsBean().visualType = code;
    // Written back to the entry because init reads quality to find the type when the picker opens
    // again.
    if (auto entry = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo())
        entry->quality = static_cast<std::int16_t>(code);
    // Stored before the listeners run, and handed to the enter listeners when the close button is
    // pressed.
    m_VideType = code;
    VideoTypeChangeAction.Invoke(code);
}

void SelectModeScript::OnCloseBtnClick() {
    // A listener's fault must not keep the picker open.
    try {
        VideoTypeChangeEnterAction.Invoke(m_VideType);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SelectModeScript: a close listener failed: ") + e.what());
    }
    CloseUIForm();
}

void SelectModeScript::Hiding() {
    // The base class finishes its hiding first, since the form is given up for destruction at the
    // end.
    BaseUIForm::Hiding();
    VRInputController::isCanSwitchVideo = false;
    if (auto* ui = UIManager::GetInstance())
        ui->DestoryUIForm(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL);
}

} // namespace vr
