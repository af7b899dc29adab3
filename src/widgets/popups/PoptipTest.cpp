/*
 * Shows the shared tip just above its own object.
 */
#include "widgets/popups/PoptipTest.h"

#include "widgets/popups/Poptip.h"

namespace vr {

ENGINE_COMPONENT(PoptipTest)

void PoptipTest::showPopTipOverObj(const std::string& text) {
    engine::Vec3 p = transform().position();
    // Together with the 1 that ShowPoptip_Static adds to y, the tip lands 0.4 above the object.
    Poptip::ShowPoptip_Static(text, {p.x, p.y - 0.6f, p.z});
}

} // namespace vr
