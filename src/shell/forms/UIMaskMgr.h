// The scene's one pop-up mask: an image over the view placed directly behind the pop-up that shows.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "shell/forms/UIType.h"

namespace vr {

class UIMaskMgr final : public engine::Component {
public:
    // The scene's mask manager; made on an object "_UIMaskMgr" when the scene has none.
    static UIMaskMgr* GetInstance();

    void SetMaskWindow(engine::SceneObject* form, UIFormLucenyType type);
    void CancelMaskWindow();

    engine::Ref<engine::SceneObject> GoCanvasRoot;
    engine::Ref<engine::SceneObject> TraUIScriptsNode;
    engine::Ref<engine::SceneObject> GoTopPanel;
    engine::Ref<engine::SceneObject> GoMaskPanel;

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowMask(const engine::Color& color);
};

} // namespace vr
