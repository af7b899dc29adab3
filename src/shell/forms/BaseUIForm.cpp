/*
 * Carries out a form's showing and hiding on its scene object, and forwards its opening and
 * closing requests to UIManager. The manager decides by show mode what a request means and calls
 * back Display, Hiding, Redisplay or Freeze. Those calls switch the object on or off, handle the
 * pop-up mask and keep the manager's visible-forms record in step; showing also pauses or resumes
 * the video.
 */
#include "shell/forms/BaseUIForm.h"

#include "engine/core/Log.h"
#include "player/core/MediaController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/forms/UIManager.h"
#include "shell/forms/UIMaskMgr.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/state/StateManager.h"
#include "shell/state/ZAVStatusManager.h"

namespace vr {

ENGINE_COMPONENT(BaseUIForm)

void BaseUIForm::OnRefresh() {
    engine::Log::Info("BaseUIForm OnRefresh");
}

// The video and the record are updated between the two possible posts. A listener that counts
// visible forms thus finds a recorded form included after Display, while on Redisplay a form that
// had been hidden is not yet counted.
void BaseUIForm::ShowForm(bool eventFirst) {
    sceneObject()->SetActive(true);
    if (m_currentUIType.UIForms_Type == UIFormType::PopUp)
        UIMaskMgr::GetInstance()->SetMaskWindow(sceneObject(), m_currentUIType.UIForm_LucencyType);
    if (eventFirst)
        EventDispatcher::Instance().dispatchEvent("DisplayUIForm");
    MediaPlayOrPause();
    AddCurrentUiForms();
    if (!eventFirst)
        EventDispatcher::Instance().dispatchEvent("DisplayUIForm");
}

void BaseUIForm::Display() {
    ShowForm(false);
}

void BaseUIForm::Redisplay() {
    ShowForm(true);
}

void BaseUIForm::Hiding() {
    sceneObject()->SetActive(false);
    if (m_currentUIType.UIForms_Type == UIFormType::PopUp)
        UIMaskMgr::GetInstance()->CancelMaskWindow();
    RemoveCurrentUiForms();
    EventDispatcher::Instance().dispatchEvent("HidingUIForm");
}

// Called on the ReverseChange form that a new one covers: it stays active beneath and keeps its
// place in the visible-forms record.
void BaseUIForm::Freeze() {
    sceneObject()->SetActive(true);
}

void BaseUIForm::MediaPlayOrPause() {
    // Returning here leaves both the player and UIPanelPauseVideo as an earlier form set them.
    if (StateManager::GetInstance()->GetCurrentState() == States::Liveing || !m_currentUIType.IsCanPauseVideo)
        return;
    UIManager* manager = UIManager::GetInstance();
    MediaController* player = MediaController::Instance();
    if (player)
        player->Pause();
    manager->UIPanelPauseVideo = true;
    // With PauseVideo true the player stays paused and the flag stays set. With it false the flag
    // is cleared in any case, but Play is skipped while MediaPlayStatus is 2.
    if (!m_currentUIType.PauseVideo) {
        if (player && ZAVStatusManager::Instance().MediaPlayStatus != 2)
            player->Play();
        manager->UIPanelPauseVideo = false;
    }
}

// Forms of type Other and forms without a name are kept out of the record, so CloseAndClearAllUIs
// does not hide them through it.
void BaseUIForm::AddCurrentUiForms() {
    if (m_currentUIType.UIForms_Type != UIFormType::Other && !m_currentUiFormName.empty())
        UIManager::GetInstance()->AddCurrentUiForms(m_currentUiFormName, this);
}

void BaseUIForm::RemoveCurrentUiForms() {
    if (m_currentUIType.UIForms_Type != UIFormType::Other && !m_currentUiFormName.empty())
        UIManager::GetInstance()->RemoveCurrentUiForms(m_currentUiFormName);
}

void BaseUIForm::Push() {
    UIManager::GetInstance()->Push(this);
}

void BaseUIForm::PushWithModel() {
    if (m_currentPanelModel)
        UIManager::GetInstance()->Push(m_currentPanelModel);
}

void BaseUIForm::PushWithStyle(PushStyle style) {
    UIManager::GetInstance()->PushWithStyle(this, style);
}

void BaseUIForm::CloseUIForm() {
    UIManager::GetInstance()->CloseUIForms(m_currentUiFormName, false);
}

void BaseUIForm::CloseUiFormWithModel(bool clear) {
    if (m_currentPanelModel)
        UIManager::GetInstance()->CloseUIForms(*m_currentPanelModel, clear);
}

// Closing comes first, so the new form goes on top of whatever the closing brings back. With
// Navigation forms A, B stacked, B closes, A is displayed, then C hides A and the stack is A, C.
void BaseUIForm::CloseAndOpenNewUiForm(const std::string& path, const std::any& parameters) {
    CloseUIForm();
    UIManager::GetInstance()->ShowUIForms(path, parameters);
}

void BaseUIForm::OpenUIForm(const std::string& path) {
    UIManager::GetInstance()->ShowUIForms(path);
}

void BaseUIForm::RigisterButtonObjectEvent(const std::string& childName,
                                           std::function<void(engine::SceneObject*)> onClick) {
    if (engine::Transform* child = ZentraHelper::FindTheChildNode(sceneObject(), childName))
        EventTriggerListener::Get(&child->sceneObject())->onClick = std::move(onClick);
}

std::optional<std::string> BaseUIForm::Show(const std::string& textId) {
    return LauguageMgr::GetInstance().ShowText(textId);
}

void BaseUIForm::SendMessage(const std::string& messageType, const std::string& messageName,
                             std::any content) {
    MessageCenter::SendMessage(messageType, KeyValuesUpdate{messageName, std::move(content)});
}

void BaseUIForm::ReceiveMessage(const std::string& messageType, MessageCenter::DelMessageDelivery handler) {
    MessageCenter::AddMsgListener(messageType, std::move(handler));
}

} // namespace vr
