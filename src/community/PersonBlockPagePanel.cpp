/*
 * Fills a grid with one row per blocked user when the page is enabled and empties it when the page
 * is disabled. LoadData asks the server, and the answer builds the rows from a template, giving
 * each row its user and a handler that leads back to RefreshView. A row's unblock button sends its
 * own request and calls that handler on success, so the list is asked for again instead of being
 * edited in place. The m_showing counter ties answers to requests, so a late one cannot fill the
 * grid.
 */
#include "community/PersonBlockPagePanel.h"

#include "community/person/ZAVPersonPageController.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "widgets/PointerHover.h"
#include "widgets/TextExtension.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr {

ENGINE_COMPONENT(PersonBlockPagePanel)
ENGINE_COMPONENT(PersonBlockItem)

void PersonBlockPagePanel::Start() {
    if (returnButton)
        returnButton->onClick.Add(this, [this] {
            // The object goes inactive when the one-second slide completes, not at the click, so
            // the rows stay in view while the page moves out.
            engine::Tweens::LocalMoveX(transform(), kHiddenX, 1).OnComplete([this] {
                sceneObject()->SetActive(false);
            });
        });
}

void PersonBlockPagePanel::OnEnable() {
    LoadData();
}

void PersonBlockPagePanel::OnDisable() {
    // An answer still on its way now fails the comparison in LoadData and cannot add rows to a
    // hidden page.
    ++m_showing;
    ClearData();
}

void PersonBlockPagePanel::RefreshView() {
    ClearData();
    LoadData();
}

void PersonBlockPagePanel::LoadData() {
    // Counted before the login check, so even a load that asks for nothing voids the earlier ones.
    // If the first request holds 1 and a refresh raises the counter to 2, the answer carrying 1 is
    // dropped.
    int showing = ++m_showing;
    // The settings page goes back to its first tab as it closes after a logout: no one's list to ask for.
    if (!ZAVUserSessionManager::IsLogin())
        return;
    QHUserAPI::GetBlackList(1, kPageSize, ZAVUserSessionManager::CurUser().userId,
                            {this,
                             [this, showing](const QHUserListResult& answer) {
                                 if (showing != m_showing || !grid)
                                     return;
                                 UserLists = answer.list;
                                 if (UserLists.empty())
                                     return;
                                 // LoadData can also run without RefreshView, so rows from an
                                 // earlier answer are cleared here to keep users from being listed
                                 // twice.
                                 ClearData();
                                 auto row = engine::Resources::LoadTemplate(kRowTemplate);
                                 if (!row)
                                     return;
                                 for (const auto& user : UserLists) {
                                     auto* object = engine::Instantiate(row, grid.get());
                                     auto* item = object ? object->GetComponent<PersonBlockItem>() : nullptr;
                                     if (!item)
                                         continue;
                                     // Init adds click listeners, so it must run once per row; a
                                     // second run would send the unblock request twice per click.
                                     if (!item->IsInitialised())
                                         item->Init();
                                     // The refresh switches off and destroys the very row whose
                                     // callback is running. That works because the row is only
                                     // freed at the end of the frame.
                                     item->BlockSuccessHandler = [this] { RefreshView(); };
                                     item->UpdateItemWithData(user);
                                 }
                             }},
                            {this, [](const std::string&) { engine::Log::Info("获取黑名单列表失败"); }});
}

void PersonBlockPagePanel::ClearData() {
    if (!grid)
        return;
    // The rows are gathered first, so switching them off and destroying them does not happen while
    // the grid's child list is being walked.
    std::vector<engine::SceneObject*> rows;
    for (auto& child : grid->children())
        rows.push_back(child.get());
    // Switched off and freed at the end of the frame, left where they are: the page also empties as the
    // app shuts down, when moving objects about would keep the teardown going.
    for (auto* row : rows) {
        row->SetActive(false);
        engine::Destroy(row);
    }
}

engine::SceneObject* PersonBlockItem::Obj(const char* name) const {
    return sceneObject()->FindDescendant(name);
}

// A row can be switched off while pointed at, with its highlight on or its button part way to 1.2,
// so each enabling puts both back to the resting look.
void PersonBlockItem::OnEnable() {
    if (auto* select = Obj("SelectArea"))
        select->SetActive(false);
    if (auto* button = Obj("BlockBtn"))
        button->transform().SetLocalScale({1, 1, 1});
}

void PersonBlockItem::Init() {
    // The listeners below read _user and BlockSuccessHandler when they fire, not when they are
    // added, so Init may run before either is set.
    m_initialised = true;
    if (auto* o = Obj("BlockBtn")) {
        if (auto* button = o->GetComponent<engine::Button>())
            button->onClick.Add(this, [this] {
                QHUserAPI::UnBlockUser(_user.userId,
                                       {this,
                                        [this](const QHEmptyBody&) {
                                            if (BlockSuccessHandler)
                                                BlockSuccessHandler();
                                        }},
                                       {this, [](const std::string& message) {
                                            ZAVCommonTipView::OpenTipViewWithText(message, nullptr, false);
                                        }});
            });
        auto* hover = PointerHover::Get(o);
        hover->onEnter = [o] { engine::Tweens::Scale(o->transform(), 1.2f, 0.5); };
        hover->onExit = [o] { engine::Tweens::Scale(o->transform(), 1.0f, 0.5); };
    }
    auto* row = PointerHover::Get(sceneObject());
    row->onClick = [this] {
        // The id is empty until UpdateItemWithData has run, and a click before that does nothing.
        if (!_user.userId.empty())
            ZAVPersonPageController::OpenPersonPage(_user.userId);
    };
    row->onEnter = [this] {
        if (auto* select = Obj("SelectArea"))
            select->SetActive(true);
    };
    row->onExit = [this] {
        if (auto* select = Obj("SelectArea"))
            select->SetActive(false);
    };
}

void PersonBlockItem::UpdateItemWithData(const User& user) {
    // The reference points into the panel's list, which the next answer replaces, so the row keeps
    // its own copy for later clicks.
    _user = user;
    if (auto* o = Obj("HeadImage"))
        if (auto* raw = o->GetComponent<engine::RawImage>())
            NetTexture::Create(raw, ZAVCommonImageUnit::GetHeadImageUrl(
                                        user.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::MID));
    // Nicknames are free text, so they are escaped before they reach the label, which would
    // otherwise read tags in them as formatting.
    if (auto* o = Obj("NameText"))
        TextExtension::SetTextWithEllipsis(o->GetComponentInChildren<engine::Text>(true),
                                           TextExtension::EscapeRichText(user.nickName), 10);
}

} // namespace vr
