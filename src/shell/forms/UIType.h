// How a form is shown: its layer, show mode, pop-up mask, and what it does to the main video.
#pragma once

namespace vr {

enum class UIFormType { Normal = 0, Fixed = 1, PopUp = 2, Other = 3 };
enum class UIFormShowMode { Normal = 0, ReverseChange = 1, HideOther = 2, Navigation = 3 };
enum class UIFormLucenyType { Lucency = 0, Translucence = 1, ImPenetrable = 2, Pentrate = 3 };
// How a pushed form appears (UIManager::PushStyle).
enum class PushStyle { Scale = 0 };

struct UIType {
    // Pushing the form empties the ReverseChange stack first.
    bool IsClearStack{false};
    UIFormType UIForms_Type{UIFormType::Normal};
    UIFormShowMode UIForms_ShowMode{UIFormShowMode::Normal};
    UIFormLucenyType UIForm_LucencyType{UIFormLucenyType::Lucency};
    // The main video stays paused while the form shows.
    bool PauseVideo{true};
    // The form touches the main video at all.
    bool IsCanPauseVideo{true};
};

} // namespace vr
