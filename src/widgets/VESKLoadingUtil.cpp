/*
 * Switches the content object on and off; while none is set, both calls do nothing.
 */
#include "widgets/VESKLoadingUtil.h"

namespace vr {

ENGINE_COMPONENT(VESKLoadingUtil)

void VESKLoadingUtil::Show() {
    if (auto* content = Content.get())
        content->SetActive(true);
}

void VESKLoadingUtil::Hide() {
    if (auto* content = Content.get())
        content->SetActive(false);
}

} // namespace vr
