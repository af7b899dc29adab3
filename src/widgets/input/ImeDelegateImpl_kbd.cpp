/*
 * Update refreshes the picture and then runs TouchCheck, which casts a ray from the head through
 * the pointer object, turns the hit into picture pixels and lets the tracker decide whether the
 * manager gets a touch. The service's answers come back through the OnIME callbacks: showing makes
 * the texture on first use and arranges the pads, while commits and keys go to the input field and
 * two labels. ChooseHand picks the tracking origin and the interactor from the device model, at
 * start and whenever the application regains focus.
 */
#include "widgets/input/ImeDelegateImpl_kbd.h"

#include "engine/app/SystemInfo.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/XRDevice.h"
#include "engine/input/XRTracking.h"
#include "engine/media/Physics.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/LabelEdit.h"
#include "widgets/input/SGImeTypes.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/input/ZAVInputFieldHander.h"

namespace vr {

ENGINE_COMPONENT(ImeDelegateImpl_kbd)

void ImeDelegateImpl_kbd::Describe(engine::TypeBuilder<ImeDelegateImpl_kbd>& b) {
    b.Field("LeftHandInteractor", &ImeDelegateImpl_kbd::LeftHandInteractor)
        .Field("RightHandInteractor", &ImeDelegateImpl_kbd::RightHandInteractor)
        .Field("m_Pointer", &ImeDelegateImpl_kbd::m_Pointer)
        .Field("Head", &ImeDelegateImpl_kbd::Head)
        .Field("mKbdViews", &ImeDelegateImpl_kbd::mKbdViews)
        .Field("mManager", &ImeDelegateImpl_kbd::mManager)
        .Message("ServiceStartSuccess", &ImeDelegateImpl_kbd::ServiceStartSuccess)
        .Message("ControllerStateListener", &ImeDelegateImpl_kbd::ControllerStateListener)
        .Message("CheckDeselectInputFile", &ImeDelegateImpl_kbd::CheckDeselectInputFile);
}

void ImeDelegateImpl_kbd::Start() {
    auto child = [this](const char* name) -> engine::SceneObject* {
        auto* t = transform().Find(name);
        // A child that isn't found gives null, which CheckInputType tests for before it touches a
        // pad.
        return t ? &t->sceneObject() : nullptr;
    };
    mABC_Kbd = child("polySurface8");
    mContr_Kbd = child("polySurface6");
    mNum_Kbd = child("polySurface7");
    // This has to come before ChooseHand, which may replace it with one hand.
    m_DomainHand = HandControl::Both;
    mKbdView = SGViewGather(mKbdViews);
    ChooseHand();
}

void ImeDelegateImpl_kbd::OnApplicationFocus(bool focused) {
    if (focused)
        ChooseHand();
}

void ImeDelegateImpl_kbd::ChooseHand() {
    const std::string& model = engine::SystemInfo::deviceModel();
    // Models with "G2" in their name get the device origin and the left hand. A MacBookPro only
    // has its XR devices logged and keeps its origin; everything else gets the floor origin.
    if (model.find("G2") != std::string::npos) {
        engine::XRTracking::SetOrigin(engine::TrackingOrigin::Device);
        m_DomainHand = HandControl::LeftHand;
    } else if (model.find("MacBookPro") != std::string::npos) {
        for (const auto& d : engine::XRDevices::GetDevices())
            engine::Log::Info("[ImeDelegateImpl_kbd]: XR device " + d.name());
    } else {
        engine::XRTracking::SetOrigin(engine::TrackingOrigin::Floor);
    }
    // With Both, neither branch runs, so the interactor and the node keep the values they had.
    if (m_DomainHand == HandControl::LeftHand) {
        CurrentRayInteractor = LeftHandInteractor;
        currentnode = kLeftHandNode;
    } else if (m_DomainHand == HandControl::RightHand) {
        CurrentRayInteractor = RightHandInteractor;
        currentnode = kRightHandNode;
    }
}

void ImeDelegateImpl_kbd::Update() {
    if (auto* m = mManager.get())
        m->Draw(mTexture.get());
    TouchCheck();
}

void ImeDelegateImpl_kbd::TouchCheck() {
    if (!m_Pointer || !Head)
        return;
    engine::Vec3 from = Head->transform().position();
    // The ray starts at the head, not at the pointer: the pointer object only marks a place the
    // ray passes through.
    engine::Ray ray{from, (m_Pointer->transform().position() - from).Normalized()};
    engine::PhysicsHit hit;
    // A miss, or a hit on an object whose name isn't among the keyboard views, counts as outside,
    // and no touch is sent this frame.
    if (!engine::Physics::Raycast(ray, hit) || !hit.object || !mKbdView.FindName(hit.object->name())) {
        mTracker.TrackOuter();
        return;
    }
    // Texture coordinates count v from the bottom and the picture counts y from the top, hence 1 -
    // v. For a 780 by 390 picture, (0.5, 0.25) becomes (390, 292.5).
    mPtKbd = {hit.textureCoord.x * mTextureSize.x, (1 - hit.textureCoord.y) * mTextureSize.y};
    bool down = engine::Input::GetMouseButton(0);
    // The tracker sees the position on every hit, but the manager is called only when Track
    // returns true, with the tracker's own point and event.
    if (mTracker.Track(mPtKbd.x, mPtKbd.y, down))
        if (auto* m = mManager.get())
            m->OnTouch(mTracker.GetPoint().x, mTracker.GetPoint().y, mTracker.GetEvent());
}

void ImeDelegateImpl_kbd::OnIMEShow(engine::Vec2 size) {
    if (auto* canvas = transform().Find("KeyBoardCanvas"))
        canvas->sceneObject().SetActive(true);
    mTextureSize = size;
    // The texture is made on the first show, in the size the service gave, and later shows reuse
    // it. Until then Update passes null, which ImeManager::Draw ignores.
    if (!mTexture) {
        mTexture = engine::Texture2D::Create(static_cast<int>(size.x), static_cast<int>(size.y));
        mTexture->filterMode = engine::FilterMode::Trilinear;
        mTexture->Apply();
        mKbdView.SetTexture(mTexture);
    }
    if (auto* m = mManager.get()) {
        m->Draw(mTexture.get());
        m->isKbdActived = true;
    }
    mKbdView.SetActive(true);
    // Coming after the views are switched on, this has the last word on which pads are visible.
    CheckInputType();
}

void ImeDelegateImpl_kbd::OnIMEHide() {
    if (auto* canvas = transform().Find("KeyBoardCanvas"))
        canvas->sceneObject().SetActive(false);
    if (auto* m = mManager.get()) {
        // Cleared before the handler is called, so whatever OnDeselect reaches already finds the
        // keyboard inactive.
        m->isKbdActived = false;
        if (auto* h = m->currentInputHander.get())
            h->OnDeselect();
    }
    mKbdView.SetActive(false);
}

void ImeDelegateImpl_kbd::CheckInputType() {
    auto* field = inputField.get();
    if (!field)
        return;
    auto place = [](engine::SceneObject* pad, engine::Vec3 position, engine::Vec3 euler) {
        if (!pad)
            return;
        pad->transform().SetLocalPosition(position);
        pad->transform().SetLocalEulerAngles(euler);
        pad->SetActive(true);
    };
    // For an integer field the letters are hidden and the two other pads move in and tilt: the
    // number pad goes from x 25.99 to -1.4, the control pad from -26.07 to -2.5. Other fields get
    // the outer places without rotation, and the letters between them.
    bool integer = field->contentType() == ZAVInputField::ContentType::IntegerNumber;
    place(mNum_Kbd.get(), integer ? mNum_KbdPos2 : mNum_KbdPos1, integer ? mNum_KbdRot2 : engine::Vec3{});
    place(mContr_Kbd.get(), integer ? mContr_KbdPos2 : mContr_KbdPos1,
          integer ? mCOntr_KbdRot2 : engine::Vec3{});
    if (auto* letters = mABC_Kbd.get())
        letters->SetActive(!integer);
}

void ImeDelegateImpl_kbd::OnIMECommit(const std::string& text) {
    // Field and labels are independent targets, and a missing one doesn't keep the text from the
    // others.
    if (auto* field = inputField.get())
        field->Append(text);
    AppendToLabel(mText.get(), text);
    AppendToLabel(tmpText.get(), text);
}

void ImeDelegateImpl_kbd::OnIMEKey(int32_t key) {
    if (key == KEYCODE_ENTER) {
        for (auto* label : {mText.get(), tmpText.get()})
            if (label)
                label->SetText({});
        // Enter in a field without new lines is the Return key (submit and end editing), not a line feed.
        if (auto* field = inputField.get()) {
            if (field->lineType() == ZAVInputField::LineType::MultiLineNewline)
                field->Append(std::string("\n"));
            else
                field->ProcessKeyEvents({engine::KeyEvent::Key(engine::KeyCode::Return)});
        }
    } else if (key == KEYCODE_DEL) {
        RemoveLastFromLabel(mText.get());
        RemoveLastFromLabel(tmpText.get());
        if (auto* field = inputField.get())
            field->Backspace();
    }
}

void ImeDelegateImpl_kbd::CheckDeselectInputFile() {
    auto* manager = ImeManager::instance();
    // While the pointer is on the keyboard the field stays selected, as otherwise pressing a key
    // could end the typing it was meant for.
    if (isPointerOnKeyBoard || !manager)
        return;
    if (auto* h = manager->currentInputHander.get())
        h->OnDeselect();
}

void ImeDelegateImpl_kbd::OpenVoiceInput() {
    auto* m = mManager.get();
    if (!m)
        return;
    // Imitates a tap on the voice key: down now, up after a delay of 0.1. The position is already
    // in picture pixels, so it goes straight to the manager without the ray or the tracker.
    m->OnTouch(kVoiceKey.x, kVoiceKey.y, ACTION_DOWN);
    Invoke(
        "DelayClick",
        [this] {
            // The manager is fetched again because it may have gone during the delay.
            if (auto* manager = mManager.get())
                manager->OnTouch(kVoiceKey.x, kVoiceKey.y, ACTION_UP);
        },
        0.1);
}

} // namespace vr
