// Sizes its own rectangle to what its content asks for (a text's preferred size, a group's total).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter final : public Component, public LayoutController {
public:
    FitMode horizontalFit{FitMode::Unconstrained};
    FitMode verticalFit{FitMode::Unconstrained};

    void SetDirty();
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override { SetDirty(); }

    template <typename B> static void Describe(B& b) {
        b.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
            .Field("verticalFit", &ContentSizeFitter::verticalFit);
    }

private:
    void Fit(int axis);
};

} // namespace engine
