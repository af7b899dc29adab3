// The projection-type picker: nine buttons for the nine video type codes. A choice takes effect at once
// on the playing video, on the work being edited and on the play-list entry; closing confirms the last
// choice. Every opening builds a fresh picker.
#pragma once

#include "engine/core/Delegate.h"
#include "shell/forms/BaseUIForm.h"

#include <array>
#include <cstdint>

namespace vr {

class SelectModeScript final : public BaseUIForm {
public:
    using TypeListener = engine::Delegate<void(std::int32_t code)>;

    int addListenerVideoTypeChange(TypeListener listener) {
        return VideoTypeChangeAction.Add(std::move(listener));
    }
    void removeListenerVideoTypeChange(int id) { VideoTypeChangeAction.Remove(id); }
    int addListenerVideoTypeChangeEnter(TypeListener listener) {
        return VideoTypeChangeEnterAction.Add(std::move(listener));
    }
    void removeListenerVideoTypeChangeEnter(int id) { VideoTypeChangeEnterAction.Remove(id); }

    void OnVR180PanBtnClick() { Choose(110); }
    void OnVR180RLBtnClick() { Choose(111); }
    void OnVR180TBBtnClick() { Choose(112); }
    void OnVR360PanBtnClick() { Choose(120); }
    void OnVR360RLBtnClick() { Choose(121); }
    void OnVR360TBBtnClick() { Choose(122); }
    void OnNormalBtnClick() { Choose(130); }
    void On3DRLBtnClick() { Choose(131); }
    void On3DTBBtnClick() { Choose(132); }
    void OnCloseBtnClick();
    // Re-applies the type of the entry that plays.
    void init();

    engine::Ref<engine::SceneObject> m_CloseBtn;
    engine::Ref<engine::SceneObject> m_180_PanBtn, m_180_RLBtn, m_180_TBBtn;
    engine::Ref<engine::SceneObject> m_360_PanBtn, m_360_RLBtn, m_360_TBBtn;
    engine::Ref<engine::SceneObject> m_NormalBtn, m_3D_RLBtn, m_3D_TBBtn;
    engine::Ref<engine::SceneObject> Panel;
    std::int32_t m_VideType{111};
    engine::Event<std::int32_t> VideoTypeChangeAction;
    engine::Event<std::int32_t> VideoTypeChangeEnterAction;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Hiding() override;

    static void Describe(engine::TypeBuilder<SelectModeScript>& b);

private:
    void Choose(std::int32_t code);
    std::array<engine::SceneObject*, 9> Buttons() const;
};

} // namespace vr
