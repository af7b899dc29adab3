/*
 * Flips the layout's enabled flag on each tick of a repeating timer, skipping ticks while the
 * reference is empty.
 */
#include "widgets/ReflashLayout.h"

#include "engine/ui/HorizontalLayoutGroup.h"

namespace vr {

ENGINE_COMPONENT(ReflashLayout)

void ReflashLayout::Start() {
    InvokeRepeating(
        "Flip",
        [this] {
            if (auto* layout = horizontal.get())
                layout->SetEnabled(!layout->enabled());
        },
        0.01, 0.2);
}

} // namespace vr
