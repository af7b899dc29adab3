// Sizes a layout should use for this object instead of what its other components say; values below
// 0 leave that size to them.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// Answers the layout pass with the stored numbers as they are. The pass skips a negative answer,
// so each size can be overridden alone while the other sources still decide the rest.
class LayoutOverride final : public Component, public LayoutSource {
public:
    // Separate from the sizes: none of the getters below looks at it.
    bool ignoreLayout{false};
    // Writing these fields marks nothing; code that changes one while enabled must call
    // LayoutSystem::MarkForRebuild itself.
    float minWidthValue{-1};
    float minHeightValue{-1};
    float preferredWidthValue{-1};
    float preferredHeightValue{-1};
    float flexibleWidthValue{-1};
    float flexibleHeightValue{-1};

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    // Beats sources at the default 0, even with a smaller value: a preferred width of 50 here wins
    // over 80 there, while -1 leaves the 80.
    int layoutPriority() const override { return 1; }

    void OnEnable() override;
    void OnDisable() override;

    template <typename B> static void Describe(B& b) {
        b.Field("ignoreLayout", &LayoutOverride::ignoreLayout)
            .Field("minWidth", &LayoutOverride::minWidthValue)
            .Field("minHeight", &LayoutOverride::minHeightValue)
            .Field("preferredWidth", &LayoutOverride::preferredWidthValue)
            .Field("preferredHeight", &LayoutOverride::preferredHeightValue)
            .Field("flexibleWidth", &LayoutOverride::flexibleWidthValue)
            .Field("flexibleHeight", &LayoutOverride::flexibleHeightValue);
    }
};

} // namespace engine
