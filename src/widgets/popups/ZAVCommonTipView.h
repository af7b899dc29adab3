// The self-closing tip: closes 3 s after it is displayed, then runs its close action.
#pragma once

#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <string>

namespace vr {

class ZAVCommonTipView final : public BaseUIForm {
public:
    // With isLauguageKey the text is a localisation id. A line break follows every 100 characters.
    static void OpenTipViewWithText(const std::string& text, std::function<void()> onClose,
                                    bool isLauguageKey);

    const std::string& Content() const { return content; }
    void SetContent(std::string text);

    engine::Ref<engine::Text> Text_;
    std::string content;
    std::function<void()> onClose;

    void Awake() override;
    void Display() override;
    // Hiding ended the closing routine; a tip shown again must close again.
    void Redisplay() override;

    static void Describe(engine::TypeBuilder<ZAVCommonTipView>& b) {
        b.Field("Text_", &ZAVCommonTipView::Text_);
    }

private:
    engine::Coroutine CloseLater();
};

} // namespace vr
