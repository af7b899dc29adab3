// Base of every VR form: its display settings, name and opening data, and what showing, hiding, showing
// again and freezing do (activation, pop-up mask, the main video, the visible-forms record, the events).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "shell/forms/NavigationModel.h"
#include "shell/forms/UIType.h"
#include "shell/framework/MessageCenter.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vr {

class BaseUIForm : public engine::Component {
public:
    virtual void OnRefresh();
    virtual void Display();
    virtual void Hiding();
    virtual void Redisplay();
    virtual void Freeze();

    // Pauses the main video for the form, and resumes it at once when the form does not hold it paused.
    void MediaPlayOrPause();
    void AddCurrentUiForms();
    void RemoveCurrentUiForms();

    void Push();
    void PushWithModel();
    void PushWithStyle(PushStyle style);
    void CloseUIForm();
    void CloseUiFormWithModel(bool clear);
    void CloseAndOpenNewUiForm(const std::string& path, const std::any& parameters = {});

    UIType& CurrentUIType() { return m_currentUIType; }
    const std::string& CurrentUiFormName() const { return m_currentUiFormName; }
    void SetCurrentUiFormName(std::string name) { m_currentUiFormName = std::move(name); }
    std::any& data() { return m_data; }
    const std::shared_ptr<NavigationModel>& CurrentPanelModel() const { return m_currentPanelModel; }
    void SetCurrentPanelModel(std::shared_ptr<NavigationModel> model) {
        m_currentPanelModel = std::move(model);
    }
    const std::shared_ptr<NavigationModel>& GetCurrentPanelModel() const { return m_currentPanelModel; }

    std::any UiFormData;

    // Templates of simple forms may state their display settings instead of a derived class.
    template <typename B> static void DescribeForm(B& b) {
        b.Custom("formType",
                 [](auto& f, const nlohmann::json& j, engine::FieldContext& ctx) {
                     return engine::FieldValue<UIFormType>::Read(f.CurrentUIType().UIForms_Type, j, ctx);
                 })
            .Custom("showMode",
                    [](auto& f, const nlohmann::json& j, engine::FieldContext& ctx) {
                        return engine::FieldValue<UIFormShowMode>::Read(f.CurrentUIType().UIForms_ShowMode, j,
                                                                        ctx);
                    })
            .Custom("lucencyType",
                    [](auto& f, const nlohmann::json& j, engine::FieldContext& ctx) {
                        return engine::FieldValue<UIFormLucenyType>::Read(
                            f.CurrentUIType().UIForm_LucencyType, j, ctx);
                    })
            .Custom("isClearStack",
                    [](auto& f, const nlohmann::json& j, engine::FieldContext& ctx) {
                        return engine::FieldValue<bool>::Read(f.CurrentUIType().IsClearStack, j, ctx);
                    })
            .Custom("pauseVideo",
                    [](auto& f, const nlohmann::json& j, engine::FieldContext& ctx) {
                        return engine::FieldValue<bool>::Read(f.CurrentUIType().PauseVideo, j, ctx);
                    })
            .Custom("isCanPauseVideo", [](auto& f, const nlohmann::json& j, engine::FieldContext& ctx) {
                return engine::FieldValue<bool>::Read(f.CurrentUIType().IsCanPauseVideo, j, ctx);
            });
    }
    static void Describe(engine::TypeBuilder<BaseUIForm>& b) { DescribeForm(b); }

protected:
    void OpenUIForm(const std::string& path);
    // Binds a click callback to the named child, when there is one.
    void RigisterButtonObjectEvent(const std::string& childName,
                                   std::function<void(engine::SceneObject*)> onClick);
    std::optional<std::string> Show(const std::string& textId);
    void SendMessage(const std::string& messageType, const std::string& messageName, std::any content);
    void ReceiveMessage(const std::string& messageType, MessageCenter::DelMessageDelivery handler);

private:
    // The part of showing that Display and Redisplay share; they differ only in when the event is posted.
    void ShowForm(bool eventFirst);

    UIType m_currentUIType;
    std::any m_data;
    std::string m_currentUiFormName;
    std::shared_ptr<NavigationModel> m_currentPanelModel;
};

} // namespace vr
