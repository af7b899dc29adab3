#include "create/editor/EditController.h"

namespace vr {

ENGINE_COMPONENT(EditController)

namespace {
engine::Ref<EditController> g_editController;
}

EditController& EditController::GetInstance() {
    if (!g_editController)
        if (auto* found = engine::SceneObject::Find(kObjectName))
            g_editController = found->GetComponent<EditController>();
    if (!g_editController)
        g_editController = engine::SceneObject::Create(kObjectName)->AddComponent<EditController>();
    return *g_editController;
}

void EditController::OnDestroy() {
    if (g_editController == this)
        g_editController.reset();
}

void EditController::AddTopicObj(engine::SceneObject* tag) {
    if (tag)
        topicObjs.emplace_back(tag);
}

void EditController::RemoveTopicObj(engine::SceneObject* tag) {
    std::erase_if(topicObjs,
                  [tag](const engine::Ref<engine::SceneObject>& o) { return !o || o.get() == tag; });
    if (tag)
        engine::Destroy(tag);
}

void EditController::ClearTopicObjs() {
    for (auto& tag : topicObjs)
        if (tag)
            engine::Destroy(tag.get());
    topicObjs.clear();
}

} // namespace vr
