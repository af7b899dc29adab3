/*
 * Each showing asks for the messages anew, keeps the answer in messages, and lets the grid fetch
 * rows from it by index through ProvideRow. m_display numbers the showings: Display and OnDisable
 * both raise it, so an answer that arrives after the form was hidden or shown again is dropped.
 * Awake hands the grid its row callback, which has to be in place before an answer can fill the
 * list.
 */
#include "community/person/ZAVPersonPageMessageListController.h"

#include "community/person/ZAVPersonPageModels.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/ZAVAnimationManager.h"
#include "widgets/images/NetTexture.h"

#include <ctime>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageMessageListController)

std::string ZAVPersonPageMessageListController::TimeText(std::int64_t sendTime) {
    // The value is read as whole seconds since the epoch: 0 gives "1970/01/01 00:00:00" on a
    // device set to UTC.
    std::time_t t = static_cast<std::time_t>(sendTime);
    std::tm local{};
    // localtime_r returns null when the year does not fit; the row then shows the sender with an
    // empty time.
    if (!localtime_r(&t, &local))
        return {};
    // A four-digit year needs 19 characters and the terminator, so 32 leaves room for longer
    // years.
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

void ZAVPersonPageMessageListController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    if (mGridView)
        mGridView->InitGridView(
            0, [this](RecyclingGridView& grid, int index) { return ProvideRow(grid, index); });
}

void ZAVPersonPageMessageListController::Start() {
    if (CloseButton)
        EventTriggerListener::BindClick(CloseButton.get(), this, [this] { CloseUiFormWithModel(false); });
}

void ZAVPersonPageMessageListController::Display() {
    BaseUIForm::Display();
    ZAVAnimationManager::Instance().SetPushAnimationWithScale(transform(), {1.5f, 1.5f, 1});
    int display = ++m_display;
    // With no failure callback, a failed request leaves the grid as it was.
    ZAVPersonPageMessageListModel::GetMessageLists(ZAVUserSessionManager::CurUser().userId,
                                                   {this,
                                                    [this, display](const ZAVUserMsgResp& answer) {
                                                        if (display != m_display)
                                                            return;
                                                        messages = answer;
                                                        if (mGridView) {
                                                            // The count is set after messages is replaced,
                                                            // because ProvideRow checks each index against the
                                                            // new list.
                                                            mGridView->SetListItemCount(
                                                                static_cast<int>(messages.list.size()), true);
                                                            mGridView->RefreshAllShownItem();
                                                        }
                                                    }},
                                                   nullptr);
}

void ZAVPersonPageMessageListController::OnDisable() {
    ++m_display;
    // The form can be disabled before its grid is set up, hence the second check.
    if (mGridView && mGridView->IsInitialised())
        mGridView->SetListItemCount(0, true);
}

engine::SceneObject* ZAVPersonPageMessageListController::ProvideRow(RecyclingGridView& grid, int index) {
    if (index >= static_cast<int>(messages.list.size()))
        return nullptr;
    const ZAVUserMsg& message = messages.list[index];
    // The row template depends on whether the message has a picture; both are filled by the same
    // code below.
    engine::SceneObject* row = grid.NewListViewItem(message.img.empty() ? "ItemKitform1" : "ItemKitform0");
    if (!row)
        return nullptr;
    // A node or text component the template lacks is skipped, so the two templates may differ.
    auto text = [row](const char* name, const std::string& value) {
        if (auto* o = row->FindDescendant(name))
            if (auto* t = o->GetComponentInChildren<engine::Text>(true))
                t->SetText(value);
    };
    if (!message.avatar.empty())
        if (auto* o = row->FindDescendant("UserImage"))
            if (auto* raw = o->GetComponent<engine::RawImage>())
                NetTexture::Create(raw, message.avatar);
    text("MessageText", message.content);
    text("TitleText", message.sendUser + " | " + TimeText(message.sendTime));
    return row;
}

} // namespace vr
