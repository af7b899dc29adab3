// A toast with a close button; its message is cut to 29 visible characters.
#pragma once

#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

class ZAVCommonToastView : public BaseUIForm {
public:
    static void ShowToastViewWithText(const std::string& text);

    engine::Ref<engine::SceneObject> CloseButton;
    engine::Ref<engine::Text> MessageText;

    void Awake() override;
    void Start() override;

    template <typename B> static void DescribeToastView(B& b) {
        b.Field("CloseButton", &ZAVCommonToastView::CloseButton)
            .Field("MessageText", &ZAVCommonToastView::MessageText);
    }
    static void Describe(engine::TypeBuilder<ZAVCommonToastView>& b) { DescribeToastView(b); }

protected:
    // Fills the form of that path and pushes it with the pop-in.
    static void Open(const char* path, const std::string& text);
    virtual void OnClose();
};

} // namespace vr
