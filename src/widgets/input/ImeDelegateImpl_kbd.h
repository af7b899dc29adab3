// The in-VR keyboard model, the scene object "KeyBoard-LAYOUT": shows the service's keyboard picture on
// its surfaces, turns the pointing ray into touches in picture pixels, arranges its pads for the field
// being typed into, and hands committed text and keys to that field and to labels.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/Text.h"
#include "widgets/input/ImeDelegateBase.h"
#include "widgets/input/SGMouseTracker.h"
#include "widgets/input/SGViewGather.h"

#include <memory>
#include <vector>

namespace vr {

class ImeManager;
class ZAVInputField;

class ImeDelegateImpl_kbd final : public ImeDelegateBase {
public:
    enum class HandControl { LeftHand = 0, RightHand = 1, Both = 2 };
    static constexpr int kLeftHandNode = 4;
    static constexpr int kRightHandNode = 5;
    // Where the service's voice key sits in its picture.
    static constexpr engine::Vec2 kVoiceKey{605, 362};

    void OnIMEShow(engine::Vec2 size) override;
    void OnIMEHide() override;
    void OnIMECommit(const std::string& text) override;
    void OnIMEKey(int32_t key) override;
    void OnIMEError(int32_t, const std::string&) override {}

    void setPointerOnKeyBoard(bool on) { isPointerOnKeyBoard = on; }
    bool getPointerOnKeyBoard() const { return isPointerOnKeyBoard; }
    void CheckInputType();
    void CheckDeselectInputFile();
    void OpenVoiceInput();
    void ServiceStartSuccess() {}
    void ControllerStateListener(const std::string&) {}
    bool Point2UV(engine::Vec2, engine::Vec2&) const { return false; }

    HandControl m_DomainHand{HandControl::Both};
    bool isPointerOnKeyBoard{false};
    engine::Ref<engine::SceneObject> LeftHandInteractor;
    engine::Ref<engine::SceneObject> RightHandInteractor;
    engine::Ref<engine::SceneObject> CurrentRayInteractor;
    int currentnode{0};
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::Text> tmpText;
    engine::Ref<engine::SceneObject> m_Pointer;
    engine::Ref<engine::SceneObject> Head;
    engine::Ref<ZAVInputField> inputField;
    engine::Ref<engine::SceneObject> mNum_Kbd;
    engine::Ref<engine::SceneObject> mABC_Kbd;
    engine::Ref<engine::SceneObject> mContr_Kbd;
    engine::Vec3 mNum_KbdPos1{25.98885f, -13.5293f, 1.62216f};
    engine::Vec3 mNum_KbdPos2{-1.4f, -13.4f, 1.63f};
    engine::Vec3 mNum_KbdRot2{0, 17, -7};
    engine::Vec3 mContr_KbdPos1{-26.0727f, -13.5293f, 1.62216f};
    engine::Vec3 mContr_KbdPos2{-2.5f, -13.4f, 1.63f};
    engine::Vec3 mCOntr_KbdRot2{0, -17, 5.74f};
    std::vector<engine::Ref<engine::SceneObject>> mKbdViews;
    SGViewGather mKbdView;
    engine::Ref<ImeManager> mManager;
    std::shared_ptr<engine::Texture2D> mTexture;
    engine::Vec2 mTextureSize{780, 390};
    engine::Vec2 mPtKbd;
    SGMouseTracker mTracker;

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

    static void Describe(engine::TypeBuilder<ImeDelegateImpl_kbd>& b);

private:
    void ChooseHand();
    void TouchCheck();
};

} // namespace vr
