/*
 * Builds the grouped list of review actions from the server's answer, keeps at most one of them
 * chosen and submits it for the current work. The answer makes one block per group from a
 * template; each block makes its action rows and works out its own height, which the panel adds up
 * to place the next block. A click on a row goes to the panel's SelectItem, which holds the choice
 * that Submit reads. The answer to a submit is handled apart from the panel, because the panel
 * closes as soon as the request is out.
 */
#include "player/comments/WorkProcessSelectPanel.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/TextExtension.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr {

ENGINE_COMPONENT(WorkProcessChildItem)
ENGINE_COMPONENT(WorkProcessParentItem)
ENGINE_COMPONENT(WorkProcessSelectPanel)

namespace {
// The measure an action takes: "no measure" leaves the work where it is.
constexpr int kNoMeasure = 0;

// A shown copy of a row template, named by its place ("1", "2", ...) so each row has a path of its own.
engine::SceneObject* Stamp(engine::SceneObject* tmpl, engine::SceneObject* parent, int place) {
    // A missing template or parent yields null, and the callers then skip that row instead of
    // failing.
    if (!tmpl || !parent)
        return nullptr;
    auto* copy = engine::Instantiate(*tmpl, parent);
    if (copy) {
        copy->SetName(std::to_string(place));
        // A template may be switched off, as the block template is in the panel's Awake, so the
        // copy is switched on explicitly.
        copy->SetActive(true);
    }
    return copy;
}
} // namespace

// Besides 0 to 3, -1 is a known code. A key without a text in the language table gives an empty
// string, just as an unknown code does.
std::string WorkProcessChildItem::MeasureText(int forbidType) {
    const char* key = nullptr;
    switch (forbidType) {
    case 0:
        key = "nop";
        break;
    case 1:
        key = "no_rec";
        break;
    case 2:
        key = "delete_work";
        break;
    case 3:
        key = "ban_device";
        break;
    case -1:
        key = "ban_account";
        break;
    default:
        return {};
    }
    return LauguageMgr::GetInstance().ShowText(key).value_or("");
}

void WorkProcessChildItem::Awake() {
    // An assigned button wins; otherwise the one on the same object is used.
    if (!button)
        button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (auto* b = button.get())
        b->onClick.Add(this, [this] { OnClick(); });
}

// The links to block and panel are set even when there is no action. Such a row can still be
// clicked, but Submit refuses it because its action is empty.
void WorkProcessChildItem::SetData(const std::optional<QHWorkProcesslevel2>& value,
                                   WorkProcessParentItem* block, WorkProcessSelectPanel* panel) {
    processParentItem = engine::Ref<WorkProcessParentItem>(block);
    processSelectPanel = engine::Ref<WorkProcessSelectPanel>(panel);
    action = value;
    if (!value)
        return;
    // The server's text is escaped so that markup in a name shows as characters. An action "Spam"
    // with code 2 reads "Spam - " followed by the text for "delete_work".
    if (auto* l = label.get())
        l->SetText(TextExtension::EscapeRichText(value->name + " - " + MeasureText(value->forbidType)));
    ChangeSelectState(false);
}

// The row does not colour itself: only the panel knows which other row has to lose its mark first.
void WorkProcessChildItem::OnClick() {
    if (auto* panel = processSelectPanel.get())
        panel->SelectItem(this);
}

// Red marks the chosen row, half-transparent white the others. The selected colour differs between
// the two sets, so the button's own focus does not make an unchosen row look chosen.
void WorkProcessChildItem::ChangeSelectState(bool chosen) {
    auto* b = button.get();
    if (!b)
        return;
    engine::StateColors c;
    if (chosen) {
        c.normal = c.highlighted = c.selected = engine::Color{1, 0, 0, 1};
        c.pressed = c.disabled = engine::Color{0, 0, 0, 0};
    } else {
        c.normal = c.highlighted = engine::Color{1, 1, 1, 0.5f};
        c.pressed = c.selected = c.disabled = engine::Color{0, 0, 0, 0};
    }
    b->colors = c;
    // the look shows at once, not at the next pointer change
    if (auto* g = b->targetGraphic.get())
        g->color = c.normal;
    else if (auto* image = GetComponent<engine::Image>())
        image->color = c.normal;
}

// Keeps a copy of the group, because Submit later reads its title from ResultData, then makes one
// row per action. It expects to run once on a fresh block: rows already there are not removed.
void WorkProcessParentItem::SetData(const QHWorkProcessResult& group, WorkProcessSelectPanel* panel) {
    ResultData = group;
    if (auto* t = Tital.get())
        t->SetText(TextExtension::EscapeRichText(group.level1));
    int place = 0;
    // The number rises even when a copy fails, so a row's name matches its position in the
    // server's list.
    for (const auto& entry : group.level2)
        if (auto* copy = Stamp(Item.get(), ItemParent.get(), ++place))
            if (auto* item = copy->GetComponent<WorkProcessChildItem>())
                item->SetData(entry, this, panel);
    Layout();
}

// Rows stack downwards from the top: the title, then the actions one under the other.
float WorkProcessParentItem::Layout() {
    // Takes y as a distance downwards and negates it for the anchored position; x and width stay
    // as they are.
    auto place = [](engine::SceneObject* o, float y, float height) {
        if (auto* rt = o ? engine::RectTransform::Of(o) : nullptr) {
            rt->SetAnchoredPosition({rt->anchoredPosition().x, -y});
            rt->SetSizeDelta({rt->sizeDelta().x, height});
        }
    };
    float titleHeight = Tital ? engine::RectTransform::Of(Tital->sceneObject())->sizeDelta().y : 0;
    float itemHeight = Item ? engine::RectTransform::Of(Item.get())->sizeDelta().y : 0;
    float y = 0;
    if (auto* parent = ItemParent.get())
        for (const auto& child : parent->children())
            if (child.get() != Item.get() && child->activeSelf()) {
                place(child.get(), y, itemHeight);
                y += itemHeight + kGap;
            }
    // With a title of 40, rows of 30 and two actions, y ends at 72: the row area starts 46 down
    // and is 72 high, and the block comes to 40 + 6 + 72 + 6 = 124.
    place(ItemParent.get(), titleHeight + kGap, y);
    float height = titleHeight + kGap + y + kGap;
    // Only the height is meant to change here. The block's own y is negated because place negates
    // it again, so the position the panel gave it is kept.
    place(sceneObject(), engine::RectTransform::Of(sceneObject())->anchoredPosition().y * -1, height);
    return height;
}

void WorkProcessSelectPanel::Describe(engine::TypeBuilder<WorkProcessSelectPanel>& b) {
    b.Field("ParentItemObj", &WorkProcessSelectPanel::ParentItemObj)
        .Field("scrollRect", &WorkProcessSelectPanel::scrollRect)
        .Field("ItemParent", &WorkProcessSelectPanel::ItemParent)
        .Field("SubmitBtn", &WorkProcessSelectPanel::SubmitBtn)
        .Field("CloseBtn", &WorkProcessSelectPanel::CloseBtn);
}

void WorkProcessSelectPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    CurrentUIType().PauseVideo = true;
    // The template only serves for copying and must not show as an empty block of its own.
    if (auto* tmpl = ParentItemObj.get())
        tmpl->SetActive(false);
}

void WorkProcessSelectPanel::Start() {
    if (auto* b = SubmitBtn.get())
        b->onClick.Add(this, [this] { Submit(); });
    if (auto* b = CloseBtn.get())
        b->onClick.Add(this, [this] { ClosePanel(); });
    GetWorkProcessInfo();
}

// A panel shown again starts from the top of the list, not from where it was last scrolled to.
void WorkProcessSelectPanel::OnEnable() {
    if (auto* s = scrollRect.get())
        s->SetNormalizedPosition({0, 1});
}

void WorkProcessSelectPanel::GetWorkProcessInfo() {
    if (m_loaded)
        return;
    // Set before the answer arrives, so another call while the request is under way cannot load
    // the groups twice and stack a second set of blocks.
    m_loaded = true;
    QHUserAPI::GetWorkProcess(
        ZAVUserSessionManager::CurUser().userId,
        OnRequestSuccessDelegate<std::vector<QHWorkProcessResult>>(
            this, [this](const std::vector<QHWorkProcessResult>& groups) { SetData(groups); }),
        OnRequestFailDelegate(this, [](const std::string& message) {
            engine::Log::Info("[Review]: the review actions did not load: " + message);
        }));
}

// Stacks the blocks by their real heights, as groups have different numbers of actions. Blocks 124
// and 88 high land at 0 and -130, and the content becomes 224 high, including the gap after the
// last one.
void WorkProcessSelectPanel::SetData(const std::vector<QHWorkProcessResult>& groups) {
    float y = 0;
    int place = 0;
    for (const auto& group : groups)
        if (auto* copy = Stamp(ParentItemObj.get(), ItemParent.get(), ++place))
            if (auto* block = copy->GetComponent<WorkProcessParentItem>()) {
                block->SetData(group, this);
                auto* rt = engine::RectTransform::Of(copy);
                rt->SetAnchoredPosition({rt->anchoredPosition().x, -y});
                // Layout runs again here for its return value; with the same rows it gives the
                // same placing.
                y += block->Layout() + WorkProcessParentItem::kGap;
            }
    if (auto* content = ItemParent ? engine::RectTransform::Of(ItemParent.get()) : nullptr)
        content->SetSizeDelta({content->sizeDelta().x, y});
    StartCoroutine(ReflashUI());
}

// The rows are placed as they are made, so the list needs no rebuild: no switching the rows off and on,
// which leaves them without a pointer for as long as the app rests between frames.
engine::Coroutine WorkProcessSelectPanel::ReflashUI() {
    co_await engine::EndOfFrame();
    if (auto* s = scrollRect.get()) {
        // The position is set first and the movement stopped after it, so speed left from an
        // earlier drag does not carry the list on.
        s->SetNormalizedPosition({0, 1.2f});
        s->StopMovement();
    }
}

// The old row is cleared before the new one is marked, so clicking the chosen row again leaves it
// chosen. Null clears the choice.
void WorkProcessSelectPanel::SelectItem(WorkProcessChildItem* item) {
    if (auto* previous = currentSelectItem.get())
        previous->ChangeSelectState(false);
    currentSelectItem = engine::Ref<WorkProcessChildItem>(item);
    if (item)
        item->ChangeSelectState(true);
}

void WorkProcessSelectPanel::Submit() {
    auto* item = currentSelectItem.get();
    // Nothing chosen, or a row without an action: the panel stays open and nothing is sent.
    if (!item || !item->action)
        return;
    item->ChangeSelectState(false);
    std::string group = item->processParentItem ? item->processParentItem->ResultData.level1 : std::string();
    // The message joins group title and action name with a hyphen, so group "Content" and action
    // "Spam" give "Content-Spam".
    std::string actionMsg = group + "-" + item->action->name;
    int measure = item->action->forbidType;
    auto& lists = MainVideoPlayListController::GetInstance();
    // The answer is applied to the work reviewed, whatever plays when it comes.
    auto entry = lists.GetCurrentPlayVidroItemInfo();
    if (!entry)
        return;
    // The handlers are tied to the play list, not to this panel, and capture what they need by
    // value, since the panel closes right after this call.
    QHUserAPI::CommitWorkProcess(
        ZAVUserSessionManager::CurUser().userId, entry->author.userId, entry->workId, actionMsg,
        OnRequestSuccessDelegate<Json>(
            &lists,
            [entry, measure, actionMsg](const Json&) {
                engine::Log::Info("[Review]: work " + entry->workId + ": " + actionMsg);
                // A measure other than 0, including -1, takes the work out of the play list; 0
                // only confirms with a tip.
                if (measure != kNoMeasure)
                    MainVideoPlayListController::GetInstance().DeleteWork(entry);
                else
                    ZAVCommonTipView::OpenTipViewWithText("操作成功", nullptr, false);
            }),
        OnRequestFailDelegate(&lists, [workId = entry->workId](const std::string& message) {
            engine::Log::Info("[Review]: the review of work " + workId + " failed: " + message);
        }));
    ClosePanel();
}

// The mark is removed so the row does not look chosen when the panel is shown again.
void WorkProcessSelectPanel::ClosePanel() {
    if (auto* item = currentSelectItem.get())
        item->ChangeSelectState(false);
    CloseUIForm();
}

} // namespace vr
