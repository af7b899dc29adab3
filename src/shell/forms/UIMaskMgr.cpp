/*
 * Keeps one mask panel in step with the pop-up that is in front. Awake finds the canvas by tag and
 * the panel below it by name; SetMaskWindow and CancelMaskWindow then recolour, switch and reorder
 * those objects, layering them through sibling order alone. The one instance is shared through
 * g_instance, which Awake fills and OnDestroy clears.
 */
#include "shell/forms/UIMaskMgr.h"

#include "engine/ui/Image.h"
#include "shell/framework/SysDefine.h"
#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(UIMaskMgr)

namespace {
engine::Ref<UIMaskMgr> g_instance;

engine::SceneObject* Descendant(engine::SceneObject* root, const char* name) {
    engine::Transform* t = ZentraHelper::FindTheChildNode(root, name);
    return t ? &t->sceneObject() : nullptr;
}
} // namespace

UIMaskMgr* UIMaskMgr::GetInstance() {
    // The new component is not stored here: Awake sets g_instance, and the return below relies on
    // that.
    if (!g_instance)
        engine::SceneObject::Create("_UIMaskMgr")->AddComponent<UIMaskMgr>();
    return g_instance.get();
}

void UIMaskMgr::Awake() {
    if (!g_instance)
        g_instance = this;
    engine::SceneObject* canvas = engine::SceneObject::FindWithTag(SysDefine::SYS_TAG_CANVAS);
    GoCanvasRoot = canvas;
    GoTopPanel = canvas;
    // With no canvas the references stay null, and SetMaskWindow then returns without moving the
    // form either.
    if (!canvas)
        return;
    TraUIScriptsNode = Descendant(canvas, SysDefine::SYS_SCRIPTMANAGER_NODE);
    if (TraUIScriptsNode)
        ZentraHelper::AddChildNodeToParentNode(&TraUIScriptsNode->transform(), &transform());
    GoMaskPanel = Descendant(canvas, "_UIMaskPanel");
}

void UIMaskMgr::OnDestroy() {
    // A second manager never replaces the first in Awake, so its end must not clear the first
    // one's registration.
    if (g_instance == this)
        g_instance.reset();
}

void UIMaskMgr::ShowMask(const engine::Color& color) {
    GoMaskPanel->SetActive(true);
    if (auto* image = GoMaskPanel->GetComponent<engine::Image>())
        image->color = color;
}

void UIMaskMgr::SetMaskWindow(engine::SceneObject* form, UIFormLucenyType type) {
    if (GoTopPanel)
        GoTopPanel->transform().SetAsLastSibling();
    if (!GoMaskPanel)
        return;
    switch (type) {
    case UIFormLucenyType::Lucency:
        ShowMask({SysDefine::SYS_UIMASK_LUCENCY_COLOR_RGB, SysDefine::SYS_UIMASK_LUCENCY_COLOR_RGB,
                  SysDefine::SYS_UIMASK_LUCENCY_COLOR_RGB, SysDefine::SYS_UIMASK_LUCENCY_COLOR_RGB_A});
        break;
    case UIFormLucenyType::Translucence:
        ShowMask(
            {SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB, SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB,
             SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB, SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB_A});
        break;
    case UIFormLucenyType::ImPenetrable:
        ShowMask({SysDefine::SYS_UIMASK_IMPENETRABLE_COLOR_RGB, SysDefine::SYS_UIMASK_IMPENETRABLE_COLOR_RGB,
                  SysDefine::SYS_UIMASK_IMPENETRABLE_COLOR_RGB,
                  SysDefine::SYS_UIMASK_IMPENETRABLE_COLOR_RGB_A});
        break;
    // The panel is switched off here, while Lucency keeps it active with an alpha of 0.
    case UIFormLucenyType::Pentrate:
        if (GoMaskPanel->activeSelf())
            GoMaskPanel->SetActive(false);
        break;
    }
    // Order matters: the mask goes last, then the form goes last after it, so under a shared
    // parent the mask ends directly before the form.
    GoMaskPanel->transform().SetAsLastSibling();
    if (form)
        form->transform().SetAsLastSibling();
}

void UIMaskMgr::CancelMaskWindow() {
    if (GoTopPanel)
        GoTopPanel->transform().SetAsFirstSibling();
    if (GoMaskPanel && GoMaskPanel->activeSelf())
        GoMaskPanel->SetActive(false);
}

} // namespace vr
