/*
 * Lets the user pick one of three gender options and keeps the choice in ZAVLoginHelper, where the
 * later steps find it. Start wires the options and replays a choice already held, through the same
 * handler a tap uses. That handler moves the tick and stores the option's own code; Next stores
 * the code again, by slot, and pushes the avatar step.
 */
#include "net/login/ZAVLoginGenderPannel.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "net/login/ZAVLoginHelper.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoginGender)
ENGINE_COMPONENT(ZAVLoginGenderPannel)

namespace {

void ShowTick(engine::SceneObject* icon, const char* sprite) {
    if (auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr)
        image->sprite = engine::Resources::LoadSprite(sprite);
}

ZAVLoginGender* OptionOf(engine::SceneObject* object) {
    return object ? object->GetComponent<ZAVLoginGender>() : nullptr;
}

} // namespace

void ZAVLoginGender::OnSelected() {
    ShowTick(selectIcon.get(), "gender_selected");
}

void ZAVLoginGender::OnDeselected() {
    ShowTick(selectIcon.get(), "gender_unselected");
}

void ZAVLoginGenderPannel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVLoginGenderPannel::Start() {
    for (auto* option : {male.get(), female.get(), other.get()}) {
        if (!option)
            continue;
        // The listener holds a Ref and tests it at the tap, since the option may be gone by then.
        engine::Ref<engine::SceneObject> ref(option);
        if (auto* button = option->GetComponent<engine::Button>())
            button->onClick.Add(this, [this, ref] {
                if (ref)
                    OnGenderKitformClick(ref.get());
            });
    }
    if (nextButton)
        nextButton->onClick.Add(this, [this] { OnNextButtonClick(); });
    if (forwardButton)
        forwardButton->onClick.Add(this, [this] { OnForwardButtonClick(); });
    // A held choice is replayed as a tap, so 3 ticks the female option; -1 matches no case and
    // leaves all options unticked.
    switch (ZAVLoginHelper::Helper().gender) {
    case 1:
        OnGenderKitformClick(other.get());
        break;
    case 2:
        OnGenderKitformClick(male.get());
        break;
    case 3:
        OnGenderKitformClick(female.get());
        break;
    default:
        break;
    }
}

void ZAVLoginGenderPannel::OnGenderKitformClick(engine::SceneObject* option) {
    auto* chosen = OptionOf(option);
    if (!chosen)
        return;
    // The old tick goes before the new one is set. In the other order, a second tap on the same
    // option would end with it unticked.
    if (auto* previous = OptionOf(selectedGender.get()))
        previous->OnDeselected();
    selectedGender = option;
    chosen->OnSelected();
    ZAVLoginHelper::Helper().gender = chosen->gender;
}

void ZAVLoginGenderPannel::OnNextButtonClick() {
    if (!selectedGender)
        return;
    engine::SceneObject* chosen = selectedGender.get();
    // The slot decides here, not the option's gender field: the male object gives 2, the female 3
    // and whatever else is selected 1.
    ZAVLoginHelper::Helper().gender = chosen == male.get() ? 2 : chosen == female.get() ? 3 : 1;
    UIManager* ui = UIManager::GetInstance();
    ui->Push(ui->CreateUiForm(PanelName::ZAV_LOGIN_HEADER_PANEL));
}

void ZAVLoginGenderPannel::OnForwardButtonClick() {
    CloseUIForm();
}

} // namespace vr
