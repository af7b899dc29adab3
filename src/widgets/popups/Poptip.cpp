/*
 * Shows one shared tip at a given position and fits its background to its text. The component
 * registers itself in g_instance when it awakes, and the static calls reach it there, doing
 * nothing while no tip is registered. Awake also deactivates the object, so the tip stays hidden
 * until a show call.
 */
#include "widgets/popups/Poptip.h"

#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(Poptip)

namespace {
engine::Ref<Poptip> g_instance;
}

Poptip* Poptip::instance() {
    return g_instance.get();
}

void Poptip::Awake() {
    g_instance = this;
    poptipText = ZentraHelper::GetTheChildNodeComponetScripts<engine::Text>(sceneObject(), "Text (KRL)");
    backgroundRectTransform =
        ZentraHelper::GetTheChildNodeComponetScripts<engine::RectTransform>(sceneObject(), "background");
    sceneObject()->SetActive(false);
}

void Poptip::OnDestroy() {
    // A newer tip may have taken over g_instance; the check keeps the end of an older one from
    // unregistering it.
    if (g_instance == this)
        g_instance.reset();
}

void Poptip::ShowPoptip(const std::string& text, engine::Vec3 position) {
    sceneObject()->SetActive(true);
    if (poptipText) {
        poptipText->SetText(text);
        // A preferred text size of 200 by 40 gives a background of 32 by 12: a tenth of each, plus
        // 12 and 8 as margin.
        if (backgroundRectTransform)
            backgroundRectTransform->SetSizeDelta(
                {poptipText->preferredWidth() / 10 + 12, poptipText->preferredHeight() / 10 + 8});
    }
    transform().SetPosition(position);
}

void Poptip::HidePoptip() {
    sceneObject()->SetActive(false);
}

void Poptip::ShowPoptip_Static(const std::string& text, engine::Vec3 position) {
    if (Poptip* tip = instance())
        tip->ShowPoptip(text, {position.x, position.y + 1, position.z});
}

void Poptip::HidePoptip_Static() {
    if (Poptip* tip = instance())
        tip->HidePoptip();
}

} // namespace vr
