#include "player/comments/WorkProcessSelectPanel.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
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

engine::SceneObject* Stamp(engine::SceneObject* tmpl, engine::SceneObject* parent) {
    if (!tmpl || !parent)
        return nullptr;
    auto* copy = engine::Instantiate(*tmpl, parent);
    if (copy)
        copy->SetActive(true);
    return copy;
}
} // namespace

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
    if (!button)
        button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (auto* b = button.get())
        b->onClick.Add(this, [this] { OnClick(); });
}

void WorkProcessChildItem::SetData(const std::optional<QHWorkProcesslevel2>& value,
                                   WorkProcessParentItem* block, WorkProcessSelectPanel* panel) {
    processParentItem = engine::Ref<WorkProcessParentItem>(block);
    processSelectPanel = engine::Ref<WorkProcessSelectPanel>(panel);
    action = value;
    if (!value)
        return;
    if (auto* l = label.get())
        l->SetText(TextExtension::EscapeRichText(value->name + " - " + MeasureText(value->forbidType)));
    ChangeSelectState(false);
}

void WorkProcessChildItem::OnClick() {
    if (auto* panel = processSelectPanel.get())
        panel->SelectItem(this);
}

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

void WorkProcessParentItem::SetData(const QHWorkProcessResult& group, WorkProcessSelectPanel* panel) {
    ResultData = group;
    if (auto* t = Tital.get())
        t->SetText(TextExtension::EscapeRichText(group.level1));
    for (const auto& entry : group.level2)
        if (auto* copy = Stamp(Item.get(), ItemParent.get()))
            if (auto* item = copy->GetComponent<WorkProcessChildItem>())
                item->SetData(entry, this, panel);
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

void WorkProcessSelectPanel::OnEnable() {
    if (auto* s = scrollRect.get())
        s->SetNormalizedPosition({0, 1});
}

void WorkProcessSelectPanel::GetWorkProcessInfo() {
    if (m_loaded)
        return;
    m_loaded = true;
    QHUserAPI::GetWorkProcess(
        ZAVUserSessionManager::CurUser().userId,
        OnRequestSuccessDelegate<std::vector<QHWorkProcessResult>>(
            this, [this](const std::vector<QHWorkProcessResult>& groups) { SetData(groups); }),
        OnRequestFailDelegate(this, [](const std::string& message) {
            engine::Log::Info("[Review]: the review actions did not load: " + message);
        }));
}

void WorkProcessSelectPanel::SetData(const std::vector<QHWorkProcessResult>& groups) {
    for (const auto& group : groups)
        if (auto* copy = Stamp(ParentItemObj.get(), ItemParent.get()))
            if (auto* block = copy->GetComponent<WorkProcessParentItem>())
                block->SetData(group, this);
    StartCoroutine(ReflashUI());
}

engine::Coroutine WorkProcessSelectPanel::ReflashUI() {
    co_await engine::EndOfFrame();
    if (auto* o = ItemParent.get())
        o->SetActive(false);
    co_await engine::EndOfFrame();
    if (auto* o = ItemParent.get())
        o->SetActive(true);
    co_await engine::EndOfFrame();
    if (auto* s = scrollRect.get()) {
        s->SetNormalizedPosition({0, 1.2f});
        s->StopMovement();
    }
}

void WorkProcessSelectPanel::SelectItem(WorkProcessChildItem* item) {
    if (auto* previous = currentSelectItem.get())
        previous->ChangeSelectState(false);
    currentSelectItem = engine::Ref<WorkProcessChildItem>(item);
    if (item)
        item->ChangeSelectState(true);
}

void WorkProcessSelectPanel::Submit() {
    auto* item = currentSelectItem.get();
    if (!item || !item->action)
        return;
    item->ChangeSelectState(false);
    std::string group = item->processParentItem ? item->processParentItem->ResultData.level1 : std::string();
    std::string actionMsg = group + "-" + item->action->name;
    int measure = item->action->forbidType;
    auto& lists = MainVideoPlayListController::GetInstance();
    // The answer is applied to the work reviewed, whatever plays when it comes.
    auto entry = lists.GetCurrentPlayVidroItemInfo();
    if (!entry)
        return;
    QHUserAPI::CommitWorkProcess(
        ZAVUserSessionManager::CurUser().userId, entry->author.userId, entry->workId, actionMsg,
        OnRequestSuccessDelegate<Json>(
            &lists,
            [entry, measure, actionMsg](const Json&) {
                engine::Log::Info("[Review]: work " + entry->workId + ": " + actionMsg);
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

void WorkProcessSelectPanel::ClosePanel() {
    if (auto* item = currentSelectItem.get())
        item->ChangeSelectState(false);
    CloseUIForm();
}

} // namespace vr
