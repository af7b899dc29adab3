/*
 * Finds the keyboard by scene name in Awake, then works from two pointer events that share
 * cacheText and the label references. A press empties the labels only while cacheText is empty,
 * then fills it as a marker, so later presses keep what was typed. A release passes on only the
 * labels that are set, leaving the keyboard's other target unchanged.
 */
#include "widgets/input/TextHandler.h"

#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/ImeManager.h"

namespace vr {

ENGINE_COMPONENT(TextHandler)

void TextHandler::Describe(engine::TypeBuilder<TextHandler>& b) {
    b.Field("mInputType", &TextHandler::mInputType)
        .Field("mTextType", &TextHandler::mTextType)
        .Field("mtext", &TextHandler::mtext)
        .Field("tmpText", &TextHandler::tmpText);
}

void TextHandler::Awake() {
    if (auto* o = engine::SceneObject::Find("ImeManager"))
        mManager = o->GetComponent<ImeManager>();
    if (auto* o = engine::SceneObject::Find("KeyBoard-LAYOUT"))
        kbd = o->GetComponent<ImeDelegateImpl_kbd>();
}

void TextHandler::OnPointerDown(const engine::PointerEvent&) {
    if (!cacheText.empty())
        return;
    if (auto* t = mtext.get())
        t->SetText({});
    if (auto* t = tmpText.get(); t && !t->text().empty())
        t->SetText({});
    cacheText = "cleared";
}

void TextHandler::OnPointerUp(const engine::PointerEvent&) {
    auto* keyboard = kbd.get();
    if (!keyboard)
        return;
    if (mtext)
        keyboard->mText = mtext;
    if (tmpText)
        keyboard->tmpText = tmpText;
}

} // namespace vr
