/*
 * Loads a form once per resource path, keeps it for reuse, and shows or closes it by its show
 * mode. ShowUIForms finds or loads the form, stores its data and pushes it; ShowForm and CloseForm
 * then update the tables and call the form's Display, Hiding, Freeze or Redisplay.
 * DicCurrentShowUIForms keeps a form that a HideOther form has hidden, whereas
 * SceneCurrentShowUIForms, filled by the forms themselves, drops it. StaCurrentUIForms and
 * NavigationStackUIForms keep the order for going back. Push and CloseUIForms act only on forms
 * already loaded.
 */
#include "shell/forms/UIManager.h"

#include "engine/core/Log.h"
#include "shell/framework/ResourcesMgr.h"
#include "shell/framework/SysDefine.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/ZAVAnimationManager.h"

namespace vr {

ENGINE_COMPONENT(UIManager)

namespace {
engine::Ref<UIManager> g_instance;

engine::SceneObject* LayerNode(engine::SceneObject* canvas, const char* name) {
    engine::Transform* t = ZentraHelper::FindTheChildNode(canvas, name);
    return t ? &t->sceneObject() : nullptr;
}
} // namespace

UIManager* UIManager::GetInstance() {
    // one per scene: the manager dies with its scene and the next scene builds its own over its canvas
    if (!g_instance)
        engine::SceneObject::Create("_UIManager")->AddComponent<UIManager>();
    // Nothing in this function assigns g_instance; Awake of the new component does, so it has to
    // have run by now.
    return g_instance.get();
}

// The first manager to wake is the one GetInstance returns. The canvas and its layers are looked
// up just once, here, and loading a form fails while TraCanvasTransfrom is empty.
void UIManager::Awake() {
    if (!g_instance)
        g_instance = this;
    engine::SceneObject* canvas = engine::SceneObject::FindWithTag(SysDefine::SYS_TAG_CANVAS);
    TraCanvasTransfrom = canvas;
    if (canvas) {
        TraNormal = LayerNode(canvas, SysDefine::SYS_NORMAL_NODE);
        TraFixed = LayerNode(canvas, SysDefine::SYS_FIXED_NODE);
        TraPopUp = LayerNode(canvas, SysDefine::SYS_POPUP_NODE);
        TraOther = LayerNode(canvas, SysDefine::SYS_OTHER_NODE);
    }
    LauguageMgr::GetInstance();
}

void UIManager::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

BaseUIForm* UIManager::Loaded(const std::string& name) const {
    auto it = DicALLUIForms.find(name);
    return it == DicALLUIForms.end() ? nullptr : it->second.get();
}

BaseUIForm* UIManager::GetBaseUIFormWithName(const std::string& name) const {
    return Loaded(name);
}

BaseUIForm* UIManager::CreateUiForm(const std::string& path) {
    return CreateUiForm(std::make_shared<NavigationModel>(path, std::any{}));
}

// Name, data and model are written again even for a form found in the cache, so they describe its
// latest opening, not its first.
BaseUIForm* UIManager::CreateUiForm(const std::shared_ptr<NavigationModel>& model) {
    if (!model || model->panelName.empty())
        return nullptr;
    BaseUIForm* form = Loaded(model->panelName);
    if (!form)
        form = LoadFormToAllUIFormsCatch(model->panelName);
    if (!form)
        return nullptr;
    form->SetCurrentUiFormName(model->panelName);
    form->UiFormData = model->msgContent;
    form->SetCurrentPanelModel(model);
    return form;
}

BaseUIForm* UIManager::LoadFormToAllUIFormsCatch(const std::string& name) {
    if (name.empty())
        return nullptr;
    // Made hidden: a form is enabled once per showing, so what it asks for in OnEnable goes out once.
    engine::SceneObject* made =
        TraCanvasTransfrom ? ResourcesMgr::GetInstance()->LoadAsset(name, false, true) : nullptr;
    if (!TraCanvasTransfrom || !made) {
        engine::Log::Error(
            "baseUiForm==null! ,请先确认窗体预设对象上是否加载了baseUIForm的子类脚本！ 或者 BaseUIForm "
            "没有绑定在ui的根节点 参数 uiFormName=" +
            name);
        engine::Log::Error("出现不可以预估的错误，请检查，参数 uiFormName=" + name);
        if (made)
            engine::DestroyImmediate(made);
        return nullptr;
    }
    auto* form = made->GetComponent<BaseUIForm>();
    if (!form) {
        engine::Log::Error(
            "baseUiForm==null! ,请先确认窗体预设对象上是否加载了baseUIForm的子类脚本！ 参数 uiFormName=" +
            name);
        // an object nobody can address would stay in the scene for good
        engine::DestroyImmediate(made);
        return nullptr;
    }
    form->SetCurrentUiFormName(name);
    engine::SceneObject* layer = nullptr;
    switch (form->CurrentUIType().UIForms_Type) {
    case UIFormType::Normal:
        layer = TraNormal.get();
        break;
    case UIFormType::Fixed:
        layer = TraFixed.get();
        break;
    case UIFormType::PopUp:
        layer = TraPopUp.get();
        break;
    case UIFormType::Other:
        layer = TraOther.get();
        break;
    }
    // The layer is chosen only at loading, so a later change of UIForms_Type does not move a
    // cached form. Without a layer the form stays where LoadAsset put it.
    if (layer)
        made->transform().SetParent(&layer->transform(), false);
    made->SetActive(false);
    // Entered only after the checks above have passed, so a failed load is tried afresh next time.
    DicALLUIForms[name] = form;
    return form;
}

void UIManager::ShowUIForms(const std::string& path, const std::any& parameter) {
    BaseUIForm* form = CreateUiForm(path);
    if (!form)
        return;
    // An empty parameter leaves data() from the previous opening in place: open with 5, then with
    // nothing, and the form still holds 5 unless something else changed it.
    if (parameter.has_value())
        form->data() = parameter;
    Push(form);
}

void UIManager::Push(BaseUIForm* form) {
    if (!form)
        return;
    auto model = form->CurrentPanelModel();
    Push(model ? model : std::make_shared<NavigationModel>(form->CurrentUiFormName(), std::any{}));
}

void UIManager::Push(std::shared_ptr<NavigationModel> model) {
    if (!model)
        return;
    if (BaseUIForm* form = Loaded(model->panelName))
        ShowForm(*form, model);
}

void UIManager::PushWithStyle(BaseUIForm* form, PushStyle style) {
    if (!form)
        return;
    Push(form);
    if (style == PushStyle::Scale)
        ZAVAnimationManager::Instance().SetPushAnimationWithScale(form->transform(), {1.5f, 1.5f, 1});
}

void UIManager::ShowForm(BaseUIForm& form, const std::shared_ptr<NavigationModel>& model) {
    const std::string& name = model->panelName;
    const UIType& type = form.CurrentUIType();
    if (type.IsClearStack)
        ClearStackArray();
    switch (type.UIForms_ShowMode) {
    case UIFormShowMode::Normal:
        // Forms of type Other are not entered as shown, so each push displays them again; the rest
        // display once until closed.
        if (type.UIForms_Type == UIFormType::Other) {
            form.Display();
        } else if (!DicCurrentShowUIForms.contains(name)) {
            DicCurrentShowUIForms[name] = &form;
            form.Display();
        }
        break;
    case UIFormShowMode::ReverseChange:
        // With A on the stack, pushing B freezes A and leaves A, B; closing then hides B and
        // redisplays A.
        if (!StaCurrentUIForms.empty())
            if (BaseUIForm* top = StaCurrentUIForms.back().get())
                top->Freeze();
        form.Display();
        StaCurrentUIForms.emplace_back(&form);
        break;
    case UIFormShowMode::HideOther: {
        if (name.empty() || DicCurrentShowUIForms.contains(name))
            break;
        // Hiding runs before the new form is entered, so it does not hide itself. The hidden forms
        // keep their entries, which is how closing finds them again.
        ForShownAndStacked(&BaseUIForm::Hiding);
        DicCurrentShowUIForms[name] = &form;
        form.Display();
        break;
    }
    case UIFormShowMode::Navigation:
        // Only the top Navigation form counts as shown: pushing B over A hides A and drops its
        // entry, while A's model waits on the stack.
        if (!NavigationStackUIForms.empty()) {
            const std::string& topName = NavigationStackUIForms.back()->panelName;
            if (BaseUIForm* top = Loaded(topName))
                top->Hiding();
            DicCurrentShowUIForms.erase(topName);
        }
        DicCurrentShowUIForms[name] = &form;
        NavigationStackUIForms.push_back(model);
        form.Display();
        break;
    }
}

void UIManager::CloseUIForms(const std::string& name, bool clear) {
    BaseUIForm* form = name.empty() ? nullptr : Loaded(name);
    if (!form)
        return;
    auto model = form->CurrentPanelModel();
    CloseForm(*form, model ? *model : NavigationModel(name, std::any{}), clear);
}

void UIManager::CloseUIForms(const NavigationModel& model, bool clear) {
    if (BaseUIForm* form = model.panelName.empty() ? nullptr : Loaded(model.panelName))
        CloseForm(*form, model, clear);
}

void UIManager::CloseForm(BaseUIForm& form, const NavigationModel& model, bool clear) {
    const std::string& name = model.panelName;
    const UIType& type = form.CurrentUIType();
    // For Navigation the clearing waits until the top is popped; done here, it would empty the
    // stack and the form would not be hidden.
    if (clear && type.UIForms_ShowMode != UIFormShowMode::Navigation)
        ClearNavigationStack();
    switch (type.UIForms_ShowMode) {
    case UIFormShowMode::Normal:
        if (type.UIForms_Type == UIFormType::Other)
            form.Hiding();
        if (auto it = DicCurrentShowUIForms.find(name); it != DicCurrentShowUIForms.end()) {
            DicCurrentShowUIForms.erase(it);
            form.Hiding();
        }
        break;
    case UIFormShowMode::ReverseChange: {
        // whichever ReverseChange form was named, the top one closes
        if (StaCurrentUIForms.empty())
            break;
        // Copied and popped first, so the form's own Hiding already sees the stack without it.
        FormRef top = StaCurrentUIForms.back();
        StaCurrentUIForms.pop_back();
        if (top)
            top->Hiding();
        if (!StaCurrentUIForms.empty())
            if (BaseUIForm* below = StaCurrentUIForms.back().get())
                below->Redisplay();
        break;
    }
    case UIFormShowMode::HideOther: {
        if (name.empty() || !DicCurrentShowUIForms.contains(name))
            break;
        form.Hiding();
        DicCurrentShowUIForms.erase(name);
        // The closing form is off the table by now, or this would show it again.
        ForShownAndStacked(&BaseUIForm::Redisplay);
        break;
    }
    case UIFormShowMode::Navigation: {
        if (NavigationStackUIForms.empty())
            break;
        // The top entry closes here too, whichever Navigation form was named, and its own
        // isDisplayLastPanel decides about the one below.
        auto popped = NavigationStackUIForms.back();
        NavigationStackUIForms.pop_back();
        if (BaseUIForm* top = Loaded(popped->panelName))
            top->Hiding();
        DicCurrentShowUIForms.erase(popped->panelName);
        // With A, B, C stacked, clear drops A and B as well and nothing is shown; without clear, B
        // comes back.
        if (clear)
            ClearNavigationStack();
        if (!NavigationStackUIForms.empty() && popped->isDisplayLastPanel) {
            const auto& entry = NavigationStackUIForms.back();
            if (BaseUIForm* below = Loaded(entry->panelName)) {
                // One instance serves all entries of a path. Open A with 1, then B, then A with 2,
                // and the form holds 2; closing back to the first entry has to put 1 back.
                below->UiFormData = entry->msgContent;
                DicCurrentShowUIForms[entry->panelName] = below;
                below->Display();
            }
        }
        break;
    }
    }
}

void UIManager::ForShownAndStacked(void (BaseUIForm::*step)()) {
    // over copies: a form's own step may change the tables
    auto shown = DicCurrentShowUIForms;
    for (auto& [key, form] : shown)
        if (form)
            (form.get()->*step)();
    auto stacked = StaCurrentUIForms;
    for (auto& form : stacked)
        if (form)
            (form.get()->*step)();
}

bool UIManager::ClearStackArray() {
    if (StaCurrentUIForms.empty())
        return false;
    StaCurrentUIForms.clear();
    return true;
}

// The forms are not hidden here; their entries only stop counting as shown.
bool UIManager::ClearNavigationStack() {
    if (NavigationStackUIForms.empty())
        return false;
    for (auto& entry : NavigationStackUIForms)
        DicCurrentShowUIForms.erase(entry->panelName);
    NavigationStackUIForms.clear();
    return true;
}

void UIManager::DestoryUIForm(const std::string& name) {
    BaseUIForm* form = Loaded(name);
    if (!form)
        return;
    DicCurrentShowUIForms.erase(name);
    // a destroyed form must not stay counted among the visible ones
    SceneCurrentShowUIForms.erase(name);
    // With the cache entry gone, the next CreateUiForm of this path loads a new instance.
    DicALLUIForms.erase(name);
    engine::Destroy(form->sceneObject());
}

void UIManager::CloseAndClearAllUIs() {
    // Names are collected first because Hiding erases from the very map being walked. Each is
    // looked up again below, as hiding one form may have removed another.
    std::vector<std::string> names;
    for (auto& [name, form] : SceneCurrentShowUIForms)
        names.push_back(name);
    for (auto& name : names) {
        auto it = SceneCurrentShowUIForms.find(name);
        if (it == SceneCurrentShowUIForms.end())
            continue;
        FormRef form = it->second;
        if (form)
            form->Hiding();
        SceneCurrentShowUIForms.erase(name);
        DicCurrentShowUIForms.erase(name);
    }
    // forms an earlier HideOther hid stay recorded as shown; dropping them lets the next show display them
    std::erase_if(DicCurrentShowUIForms, [](const auto& entry) {
        return !entry.second || !entry.second->sceneObject()->activeSelf();
    });
    ClearStackArray();
    ClearNavigationStack();
}

void UIManager::RemoveCurrentUiForms(const std::string& name) {
    SceneCurrentShowUIForms.erase(name);
}

// A name already present keeps its entry, so redisplaying a form that was only frozen does not
// count it twice.
void UIManager::AddCurrentUiForms(const std::string& name, BaseUIForm* form) {
    if (form && !SceneCurrentShowUIForms.contains(name))
        SceneCurrentShowUIForms[name] = form;
}

} // namespace vr
