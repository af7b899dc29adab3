/*
 * Builds a list of topic tags from the server's answer and passes the tapped one to whoever opened
 * the list. Show makes the object and stores the callback; Start then sends the request, and a
 * timer repeats it until an answer has been handled. The first answer is kept in TopicListResult
 * and turned into cells, each of which knows only its index in that list. A tap travels from the
 * cell's button through its listener to Select, which looks the topic up by index, destroys the
 * list and calls the opener.
 */
#include "create/editor/ZAVTopicSelectListController.h"

#include "create/editor/EditController.h"
#include "create/editor/EditControllerPanel.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVTopicSelectCell)
ENGINE_COMPONENT(ZAVTopicSelectListController)
ENGINE_COMPONENT(TopicScript)

void ZAVTopicSelectCell::Describe(engine::TypeBuilder<ZAVTopicSelectCell>& b) {
    b.Field("TopicName", &ZAVTopicSelectCell::TopicName);
}

void ZAVTopicSelectCell::Awake() {
    // The label's parent carries the button. m_wired is set only once that parent exists, and it
    // keeps a second Awake from adding a second click handler.
    if (m_wired || !TopicName || !TopicName->sceneObject()->parent())
        return;
    m_wired = true;
    if (auto* button = TopicName->sceneObject()->parent()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { OnClick(); });
}

void ZAVTopicSelectCell::Setup(const std::string& name, int index) {
    if (TopicName)
        TopicName->SetText(name);
    Index = index;
}

void ZAVTopicSelectListController::Describe(engine::TypeBuilder<ZAVTopicSelectListController>& b) {
    b.Field("ItemPrefeb", &ZAVTopicSelectListController::ItemPrefeb)
        .Field("contentTran", &ZAVTopicSelectListController::contentTran);
}

ZAVTopicSelectListController*
ZAVTopicSelectListController::Show(const std::string& TopicListPrefeb, engine::RectTransform* parent,
                                   std::function<void(const TopicInfo&)> callback) {
    auto tmpl = engine::Resources::LoadTemplate(TopicListPrefeb);
    auto* list = tmpl ? engine::Instantiate(tmpl, parent ? parent->sceneObject() : nullptr) : nullptr;
    auto* controller = list ? list->GetComponent<ZAVTopicSelectListController>() : nullptr;
    if (!controller) {
        engine::Log::Error("[Topics]: cannot make the topic list from " + TopicListPrefeb);
        // An object made from a template without the controller would otherwise stay in the scene
        // with nobody to close it.
        if (list)
            engine::Destroy(list);
        return nullptr;
    }
    controller->Callback = std::move(callback);
    return controller;
}

void ZAVTopicSelectListController::Awake() {
    isResultSuccess = false;
}

void ZAVTopicSelectListController::Start() {
    Load();
}

void ZAVTopicSelectListController::Load() {
    // The retry is set before the request goes out and does not depend on the failure handler,
    // which only logs. With no answer, requests leave at about 0, 2 and 4 s, and so on until
    // isResultSuccess is set.
    Invoke(
        "CheckTopics",
        [this] {
            if (!isResultSuccess)
                Load();
        },
        kRetrySeconds);
    ++requests;
    WorkAPI::GetTopicList(ZAVUserSessionManager::CurUser().userId,
                          {this,
                           [this](const QHListResult<TopicInfo>& answer) {
                               // A repeated request may answer too; the cells are built once.
                               if (isResultSuccess)
                                   return;
                               TopicListResult = answer;
                               BuildCells();
                               // Set for an empty list too: it counts as an answer, gives no cells
                               // and ends the retries.
                               isResultSuccess = true;
                           }},
                          {this, [](const std::string& message) {
                               engine::Log::Info("[Topics]: topic list failed, " + message);
                           }});
}

void ZAVTopicSelectListController::BuildCells() {
    if (!TopicListResult || TopicListResult->list.empty())
        return;
    auto tmpl = engine::Resources::LoadTemplate(ItemPrefeb);
    if (!tmpl)
        return;
    const auto& chosen = EditController::GetInstance().ParamsBean().topicList;
    engine::SceneObject* parent = contentTran ? contentTran->sceneObject() : sceneObject();
    const auto& topics = TopicListResult->list;
    for (size_t i = 0; i < topics.size(); ++i) {
        auto* object = engine::Instantiate(tmpl, parent);
        auto* cell = object ? object->GetComponent<ZAVTopicSelectCell>() : nullptr;
        if (!cell)
            continue;
        object->SetName("Topic" + std::to_string(i));
        // The cell keeps its position in the server's list, so Select finds the right topic even
        // when an earlier cell could not be made. Topic "cats" at position 2 becomes the object
        // Topic2 with the text "#cats".
        cell->Setup("#" + topics[i].topic, static_cast<int>(i));
        cell->SetDidSelectListener([self = engine::Ref<ZAVTopicSelectListController>(this)](int index) {
            if (self)
                self->Select(index);
        });
        // Matched by id, so the wording of the topic plays no part in the highlight.
        bool has = std::any_of(chosen.begin(), chosen.end(),
                               [&](const TopicInfo& t) { return t.topicId == topics[i].topicId; });
        engine::SceneObject* holder = cell->TopicName ? cell->TopicName->sceneObject()->parent() : nullptr;
        if (auto* button = holder ? holder->GetComponent<engine::Button>() : nullptr) {
            engine::Color clear{0, 0, 0, 0};
            button->colors = {has ? ChosenColour() : OtherColour(), clear, clear, clear, clear};
            button->transition = engine::TransitionKind::ColorTint;
            // The runtime does not draw state tints, so the tag's own picture takes the colour.
            if (auto* graphic = button->targetGraphic ? button->targetGraphic.get()
                                                      : holder->GetComponent<engine::Graphic>())
                graphic->color = button->colors.normal;
        }
    }
}

void ZAVTopicSelectListController::Select(int index) {
    if (!TopicListResult || index < 0 || index >= static_cast<int>(TopicListResult->list.size()))
        return;
    // Topic and callback are copied out first because both belong to the component that goes away
    // with the destroyed object. The callback runs last and works from these copies.
    TopicInfo topic = TopicListResult->list[static_cast<size_t>(index)];
    auto callback = Callback;
    if (auto* bridge = ZAVVideoEditorBridge::instance.get())
        if (auto* panel = bridge->editContPanel.get())
            if (panel->preBtn)
                panel->preBtn->SetActive(true);
    engine::Destroy(sceneObject());
    if (callback)
        callback(topic);
}

// Enter and exit may call this repeatedly; only a tag without an image gets one.
void TopicScript::EnsureImage() {
    if (!GetComponent<engine::Image>())
        sceneObject()->AddComponent<engine::Image>();
}

} // namespace vr
