// Loads, caches, places, shows and closes the VR forms of a scene, by resource path and show mode.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "shell/forms/BaseUIForm.h"
#include "shell/forms/NavigationModel.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class UIManager final : public engine::Component {
public:
    using PushStyle = vr::PushStyle;
    using FormRef = engine::Ref<BaseUIForm>;

    // The scene's manager; made on an object "_UIManager" when the scene has none.
    static UIManager* GetInstance();

    BaseUIForm* CreateUiForm(const std::string& path);
    BaseUIForm* CreateUiForm(const std::shared_ptr<NavigationModel>& model);
    void ShowUIForms(const std::string& path, const std::any& parameter = {});
    void Push(BaseUIForm* form);
    void Push(std::shared_ptr<NavigationModel> model);
    void PushWithStyle(BaseUIForm* form, PushStyle style);
    void CloseUIForms(const std::string& name, bool clear = false);
    void CloseUIForms(const NavigationModel& model, bool clear = false);
    BaseUIForm* GetBaseUIFormWithName(const std::string& name) const;
    void DestoryUIForm(const std::string& name);
    void CloseAndClearAllUIs();
    int ShowCurrentUIFormsCount() const { return static_cast<int>(SceneCurrentShowUIForms.size()); }
    int CurrentNavigationUIFormCount() const { return static_cast<int>(NavigationStackUIForms.size()); }
    void RemoveCurrentUiForms(const std::string& name);
    void AddCurrentUiForms(const std::string& name, BaseUIForm* form);

    std::map<std::string, std::string> DicFormsPaths;
    std::map<std::string, FormRef> DicALLUIForms;
    std::map<std::string, FormRef> DicCurrentShowUIForms;
    std::map<std::string, FormRef> SceneCurrentShowUIForms;
    // Top at the back.
    std::vector<FormRef> StaCurrentUIForms;
    std::vector<std::shared_ptr<NavigationModel>> NavigationStackUIForms;
    engine::Ref<engine::SceneObject> TraCanvasTransfrom;
    engine::Ref<engine::SceneObject> TraNormal;
    engine::Ref<engine::SceneObject> TraFixed;
    engine::Ref<engine::SceneObject> TraPopUp;
    engine::Ref<engine::SceneObject> TraOther;
    // Set while a shown form holds the main video paused.
    bool UIPanelPauseVideo{false};

    // The phone's Back (Escape): closes the form on top, as its own back or close button does.
    void BackToLastForm();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    BaseUIForm* LoadFormToAllUIFormsCatch(const std::string& name);
    void ShowForm(BaseUIForm& form, const std::shared_ptr<NavigationModel>& model);
    void CloseForm(BaseUIForm& form, const NavigationModel& model, bool clear);
    // Hiding or Redisplay of every form counted as shown and of every form on the ReverseChange stack.
    void ForShownAndStacked(void (BaseUIForm::*step)());
    bool ClearStackArray();
    bool ClearNavigationStack();
    BaseUIForm* Loaded(const std::string& name) const;
};

} // namespace vr
