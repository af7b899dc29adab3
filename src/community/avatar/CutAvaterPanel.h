// The crop panel of a new head photo: the chosen photo in a frame the user zooms with a slider or two
// buttons, a 256 x 256 capture of the crop square through an orthographic crop camera, the capture put
// into object storage with temporary credentials, and the head photo set to it.
#pragma once

#include "create/UploadRecords.h"
#include "engine/core/Math.h"
#include "engine/media/Camera.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "shell/forms/BaseUIForm.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vr {

// The layout rules of the crop panel, in the panel's units.
struct AvatarCropGeometry {
    static constexpr float kShortSide = 144; // the photo's shorter side at zoom 0, and the crop square's side
    static constexpr float kFrameExtraWidth = 220;
    static constexpr float kFrameExtraHeight = 52;
    static constexpr float kCameraSize = 0.26f; // the crop camera's orthographic size (half its height)
    static constexpr int kCaptureSide = 256;

    // The photo's size at zoom 0: its shorter side becomes kShortSide.
    static engine::Vec2 LaidOut(int width, int height);
    // The photo's size at a slider value, from its size at zoom 0.
    static engine::Vec2 Zoomed(engine::Vec2 original, float value);
    static engine::Vec2 FrameOf(engine::Vec2 image) {
        return {image.x + kFrameExtraWidth, image.y + kFrameExtraHeight};
    }
};

class CutAvaterPanel final : public BaseUIForm {
public:
    static constexpr const char* kPath = "MobileHome/CutAvaterPanel";
    static constexpr const char* kFileName = "avater.png";
    // Checks before the panel stops waiting for the upload.
    static constexpr int kMaxChecks = 17;

    engine::Ref<engine::RawImage> image;
    std::string imageUrl;
    engine::Ref<engine::Button> enterBtn;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::Button> Scale1Btn;
    engine::Ref<engine::Button> Scale2Btn;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::SceneObject> UploadingObj;
    std::shared_ptr<engine::Texture2D> texture2;
    engine::Vec2 orinaglSizeDelta{0, 0};
    std::function<void(const std::string&)> OnSuccessCallBack;
    std::function<void()> OnFailCallBack;
    int checkTimes{0};
    engine::Ref<engine::Camera> cutCamera;
    bool isUploadSucess{false};
    std::string CoverSuccessUrl;

    void Init(const std::string& path, std::function<void(const std::string&)> successAction,
              std::function<void()> failAction);
    void LoadImageWithMedia(const std::string& path, int mediaType);
    // The camera once into a fresh width x height target, read back as a picture.
    static std::shared_ptr<engine::Texture2D> Capture(engine::Camera& camera, int width, int height);

    void OnEnterBtn();
    void OnbackBtnBtn();
    void OnSliderValueChange(float value);

    // Where a capture is written before it is put into storage.
    static std::string AvatarFilePath();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<CutAvaterPanel>& b) {
        DescribeForm(b);
        b.Field("image", &CutAvaterPanel::image)
            .Field("enterBtn", &CutAvaterPanel::enterBtn)
            .Field("backBtn", &CutAvaterPanel::backBtn)
            .Field("Scale1Btn", &CutAvaterPanel::Scale1Btn)
            .Field("Scale2Btn", &CutAvaterPanel::Scale2Btn)
            .Field("slider", &CutAvaterPanel::slider)
            .Field("UploadingObj", &CutAvaterPanel::UploadingObj);
    }

private:
    // What the storage worker of one upload hands back to the main thread.
    struct Put {
        std::atomic<bool> done{false};
        std::atomic<int> result{0}; // 1 stored, 2 expired credentials, 3 another failure
        std::string failureText;    // written before done
        std::shared_ptr<std::atomic<bool>> cancel{std::make_shared<std::atomic<bool>>(false)};
    };
    void ShowTexture(const std::shared_ptr<engine::Texture2D>& texture, bool resetSlider);
    void LayOut(const std::shared_ptr<engine::Texture2D>& texture);
    void CheckUplaod();
    void GetAliTokenForCover(int upload);
    void StartPut(const GetAliTokenResults& token, int upload);
    void PutFinished(int upload, int result, const std::string& failureText);
    void UpdateHeadPhoto(int upload);
    void MakeCropScene();
    void JoinWorker();

    engine::RectTransform* Frame() const;

    int m_load{0};
    engine::CoroutineHandle m_loading;
    // Each tap on confirm starts an upload of its own; answers of an earlier one are dropped, and so are
    // those that come after the login that started it has ended.
    bool Current(int upload) const;
    int m_upload{0};
    std::string m_uploader;
    bool m_renewed{false};
    std::shared_ptr<Put> m_put;
    int m_putUpload{0};
    std::thread m_worker;
    engine::Ref<engine::SceneObject> m_cropScene;
    engine::Ref<engine::RawImage> m_cropImage;
};

} // namespace vr
