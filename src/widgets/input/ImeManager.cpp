/*
 * Start creates the bridge with the keyboard model as its delegate, and Update polls it, which is
 * when the delegate's callbacks run. The model is hidden by scaling it to zero, not by
 * deactivating it, so its own Update isn't switched off by hiding. Draw and OnTouch do nothing
 * until the bridge exists.
 */
#include "widgets/input/ImeManager.h"

#include "engine/core/LastInstance.h"
#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/SGIme.h"
#include "widgets/input/ZAVInputFieldHander.h"

namespace vr {

ENGINE_COMPONENT(ImeManager)

void ImeManager::Describe(engine::TypeBuilder<ImeManager>& b) {
    b.Field("mDelegate", &ImeManager::mDelegate);
}

ImeManager* ImeManager::instance() {
    return engine::LastInstance<ImeManager>().get();
}

void ImeManager::Awake() {
    engine::LastInstance<ImeManager>() = this;
}

void ImeManager::Start() {
    if (!mDelegate)
        return;
    auto ime = std::make_unique<SGIme>();
    ime->Create(mDelegate.get());
    bool connected = ime->connected();
    mIme = std::move(ime);
    // Without a service the model keeps its scale, and the bridge stays in place but ignores
    // calls.
    if (!connected)
        return;
    m_ModelScale = mDelegate->transform().localScale();
    ShowKeyboardModel(false);
}

void ImeManager::Update() {
    if (!mIme)
        return;
    auto* sg = dynamic_cast<SGIme*>(mIme.get());
    // The flag is read on both sides of the poll, so the model is rescaled only when it changed.
    bool wasShown = sg && sg->shown();
    mIme->UpdateData();
    if (sg && sg->shown() != wasShown)
        ShowKeyboardModel(sg->shown());
}

void ImeManager::ShowKeyboardModel(bool shown) {
    auto* model = mDelegate.get();
    if (!model)
        return;
    if (shown && m_ModelShrunk) {
        model->transform().SetLocalScale(m_ModelScale);
        m_ModelShrunk = false;
    } else if (!shown && !m_ModelShrunk) {
        // The scale is saved just before shrinking, so changes made while visible survive. The
        // m_ModelShrunk test keeps a second hide from saving the zero scale.
        m_ModelScale = model->transform().localScale();
        model->transform().SetLocalScale({0, 0, 0});
        m_ModelShrunk = true;
    }
}

void ImeManager::Draw(engine::Texture2D* texture) {
    if (texture && mIme)
        mIme->Draw(*texture);
}

void ImeManager::OnTouch(float x, float y, int32_t type) {
    if (mIme)
        mIme->OnTouch(x, y, type);
}

} // namespace vr
