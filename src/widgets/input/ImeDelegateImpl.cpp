/*
 * Start makes a 780 by 390 texture, puts it on the panel's image as a sprite and hides the panel;
 * after that Update asks the manager each frame to bring the texture up to date. The show and hide
 * callbacks switch the panel on and off. Pointer down, drag and up go through Touch, which
 * converts the position with CorrectPos before the manager gets it, while the other pointer events
 * are only logged. Commits and keys edit the label alone.
 */
#include "widgets/input/ImeDelegateImpl.h"

#include "engine/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/LabelEdit.h"
#include "widgets/input/SGImeTypes.h"

namespace vr {

ENGINE_COMPONENT(ImeDelegateImpl)

void ImeDelegateImpl::Describe(engine::TypeBuilder<ImeDelegateImpl>& b) {
    b.Field("mText", &ImeDelegateImpl::mText)
        .Field("mPanel", &ImeDelegateImpl::mPanel)
        .Field("mManager", &ImeDelegateImpl::mManager);
}

void ImeDelegateImpl::Start() {
    mTexture = engine::Texture2D::Create(780, 390);
    mTexture->filterMode = engine::FilterMode::Point;
    mTexture->Apply();
    if (auto* panel = mPanel.get()) {
        if (auto* image = panel->GetComponent<engine::Image>())
            image->sprite = engine::Sprite::Create(mTexture, {0, 0, 780, 390}, {0, 0});
        panel->SetActive(false);
    }
}

void ImeDelegateImpl::Update() {
    if (auto* m = mManager.get())
        m->Draw(mTexture.get());
}

void ImeDelegateImpl::OnIMEShow(engine::Vec2 size) {
    mTextureSize = size;
    // Drawing before the panel is switched on lets it open with the fresh picture if the service
    // has a newer one.
    if (auto* m = mManager.get())
        m->Draw(mTexture.get());
    if (auto* panel = mPanel.get())
        panel->SetActive(true);
}

void ImeDelegateImpl::OnIMEHide() {
    if (auto* panel = mPanel.get())
        panel->SetActive(false);
}

void ImeDelegateImpl::OnIMECommit(const std::string& text) {
    AppendToLabel(mText.get(), text);
}

void ImeDelegateImpl::OnIMEKey(int32_t key) {
    // Enter empties the label and Delete takes off its last character; other key codes are
    // ignored.
    if (key == KEYCODE_ENTER) {
        if (auto* label = mText.get())
            label->SetText({});
    } else if (key == KEYCODE_DEL) {
        RemoveLastFromLabel(mText.get());
    }
}

void ImeDelegateImpl::CorrectPos(float& x, float& y) const {
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // A screen without a size would mean dividing by zero, so the point is left as it came.
    if (w <= 0 || h <= 0)
        return;
    x = x * mTextureSize.x / w;
    // The subtraction turns y over. With a 1560 by 780 screen and a 780 by 390 picture, (390, 195)
    // becomes (195, 292.5).
    y = (h - y) * mTextureSize.y / h;
}

void ImeDelegateImpl::Touch(const engine::PointerEvent& e, int32_t type) {
    auto* m = mManager.get();
    if (!m)
        return;
    float x = e.position.x, y = e.position.y;
    CorrectPos(x, y);
    m->OnTouch(x, y, type);
}

void ImeDelegateImpl::OnPointerDown(const engine::PointerEvent& e) {
    Touch(e, ACTION_DOWN);
}
void ImeDelegateImpl::OnDrag(const engine::PointerEvent& e) {
    Touch(e, ACTION_MOVE);
}
void ImeDelegateImpl::OnPointerUp(const engine::PointerEvent& e) {
    Touch(e, ACTION_UP);
}
void ImeDelegateImpl::OnBeginDrag(const engine::PointerEvent&) {
    engine::Log::Info("[ImeDelegateImpl]: begin drag");
}
void ImeDelegateImpl::OnEndDrag(const engine::PointerEvent&) {
    engine::Log::Info("[ImeDelegateImpl]: end drag");
}
void ImeDelegateImpl::OnPointerClick(const engine::PointerEvent&) {
    engine::Log::Info("[ImeDelegateImpl]: click");
}
void ImeDelegateImpl::OnPointerEnter(const engine::PointerEvent&) {
    engine::Log::Info("[ImeDelegateImpl]: enter");
}
void ImeDelegateImpl::OnPointerExit(const engine::PointerEvent&) {
    engine::Log::Info("[ImeDelegateImpl]: exit");
}

} // namespace vr
