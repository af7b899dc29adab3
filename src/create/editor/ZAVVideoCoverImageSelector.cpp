/*
 * Lets the user pick a cover by sliding along a strip of stills from the clip. Each showing of the
 * form runs Init, which stops the player at the clip's start and, a moment later, has
 * VideoPlayerOnReady fill the strip through a new ThumbnailHelper. A tap or a finished drag on the
 * strip gives an offset, the player seeks there, and CapturePreview puts the picture it then shows
 * into the preview. The done button cuts and scales that picture into the edit parameters shared
 * with the rest of the editor. Hiding the form cancels the timers and drops the helper.
 */
#include "create/editor/ZAVVideoCoverImageSelector.h"

#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "create/publish/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/media/VideoFramePicture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/core/MediaController.h"
#include "widgets/ZAVButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vr {

ENGINE_COMPONENT(ZAVVideoCoverImageSlider)
ENGINE_COMPONENT(ZAVVideoCoverImageSelectorController)
ENGINE_COMPONENT(ChangeCoverPanel)

namespace {

// Types whose picture is halved in width by VisiblePart and Cut; the height stays whole.
bool LeftRight(std::int32_t type) {
    return type == 111 || type == 121 || type == 131;
}
// Types whose picture is halved in height instead. A type in neither group is used whole.
bool TopBottom(std::int32_t type) {
    return type == 112 || type == 122 || type == 132;
}

} // namespace

// --- the strip ---

void ZAVVideoCoverImageSlider::Describe(engine::TypeBuilder<ZAVVideoCoverImageSlider>& b) {
    b.Field("SliderContent", &ZAVVideoCoverImageSlider::SliderContent)
        .Field("SliderHandle", &ZAVVideoCoverImageSlider::SliderHandle)
        .Field("ValueText", &ZAVVideoCoverImageSlider::ValueText)
        .Field("defultTextture", &ZAVVideoCoverImageSlider::defultTextture);
}

void ZAVVideoCoverImageSlider::Awake() {
    if (!defultTextture) {
        defultTextture = engine::Texture2D::Create(1, 1);
        defultTextture->SetPixel(0, 0, engine::Color{0.2f, 0.2f, 0.2f, 1.0f});
    }
    // The order in which the images are found is the order of the stills: frame k of the request
    // goes into ThumImages[k].
    ThumImages.clear();
    if (SliderContent)
        for (auto* image : SliderContent->sceneObject()->GetComponentsInChildren<engine::RawImage>(true))
            ThumImages.emplace_back(image);
}

// Minutes, seconds and hundredths: 83456 ms gives "01:23:45". Negative times read as zero, and the
// minutes start again at 00 after an hour.
std::string ZAVVideoCoverImageSlider::FormatTime(double msIn) {
    long long ms = std::llrint(std::max(0.0, msIn));
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (ms / 60000) % 60, (ms / 1000) % 60,
                  (ms / 10) % 100);
    return text;
}

void ZAVVideoCoverImageSlider::ReSetThumImageTodefult() {
    for (auto& image : ThumImages)
        if (image)
            image->texture = defultTextture;
}

void ZAVVideoCoverImageSlider::SetThumImage(std::shared_ptr<engine::Texture2D> picture, int index) {
    // A missing picture leaves the default texture in its place.
    if (index < 0 || index >= ThumImagesNum() || !picture || !ThumImages[size_t(index)])
        return;
    ThumImages[size_t(index)]->texture = std::move(picture);
}

float ZAVVideoCoverImageSlider::PointerFraction(engine::Vec2 screen) const {
    if (!SliderContent)
        return 0;
    float w = SliderContent->sizeDelta().x;
    // A strip without width gives 0 here instead of a division by zero.
    if (w <= 0)
        return 0;
    // Local x is read as running from -w/2 to w/2: on a strip 400 wide, x = -100 gives (-100 +
    // 200) / 400 = 0.25. A pointer beyond either end is held at 0 or 1.
    return std::clamp((SliderContent->ScreenToLocal(screen).x + w / 2) / w, 0.0f, 1.0f);
}

// Moves the handle and the time label only; OnSelected is left to Raise, so placing the handle
// from code does not make the player seek.
void ZAVVideoCoverImageSlider::MoveTo(float fraction) {
    if (!SliderContent)
        return;
    float w = SliderContent->sizeDelta().x;
    if (SliderHandle) {
        auto p = SliderHandle->anchoredPosition();
        // The strip's left edge follows from its pivot: with width 400, position 0 and pivot 0.5
        // it is -200, so fraction 0.25 puts the handle at -100.
        float left = SliderContent->anchoredPosition().x - w * SliderContent->pivot().x;
        SliderHandle->SetAnchoredPosition({fraction * w + left, p.y});
    }
    if (ValueText)
        ValueText->SetText(FormatTime(double(Duraction()) * fraction * 1000));
}

void ZAVVideoCoverImageSlider::Raise(float fraction) {
    if (OnSelected)
        OnSelected(fraction * Duraction());
}

// A press counts as a click until a drag begins. OnPointerUp raises the selection for a click and
// OnEndDrag for a drag, so one gesture selects once, whichever of the two events comes first.
void ZAVVideoCoverImageSlider::OnPointerDown(const engine::PointerEvent&) {
    IsClick = true;
}

void ZAVVideoCoverImageSlider::OnBeginDrag(const engine::PointerEvent& e) {
    IsClick = false;
    MoveTo(PointerFraction(e.position));
}

// The handle follows the finger, but the selection waits for the end of the drag, so the player is
// not sent a seek for every movement.
void ZAVVideoCoverImageSlider::OnDrag(const engine::PointerEvent& e) {
    MoveTo(PointerFraction(e.position));
}

void ZAVVideoCoverImageSlider::OnEndDrag(const engine::PointerEvent& e) {
    float f = PointerFraction(e.position);
    MoveTo(f);
    Raise(f);
}

void ZAVVideoCoverImageSlider::OnPointerUp(const engine::PointerEvent& e) {
    if (IsClick) {
        float f = PointerFraction(e.position);
        MoveTo(f);
        Raise(f);
    }
    IsClick = false;
}

// --- the selector ---

void ZAVVideoCoverImageSelectorController::Describe(
    engine::TypeBuilder<ZAVVideoCoverImageSelectorController>& b) {
    b.Field("CovarImage", &ZAVVideoCoverImageSelectorController::CovarImage)
        .Field("DoneBtn", &ZAVVideoCoverImageSelectorController::DoneBtn)
        .Field("VideoCoverImageSlider", &ZAVVideoCoverImageSelectorController::VideoCoverImageSlider);
}

void ZAVVideoCoverImageSelectorController::Awake() {
    paramsBean = &EditController::GetInstance().ParamsBean();
}

void ZAVVideoCoverImageSelectorController::Start() {
    if (DoneBtn)
        DoneBtn->onClick.Add(this, [this] { OnClickDoneBtn(); });
}

engine::Rect ZAVVideoCoverImageSelectorController::VisiblePart(std::int32_t type) {
    if (LeftRight(type))
        return {0, 0, 0.5f, 1};
    if (TopBottom(type))
        return {0, 0, 1, 0.5f};
    return {0, 0, 1, 1};
}

std::shared_ptr<engine::Texture2D> ZAVVideoCoverImageSelectorController::Cut(const engine::Texture2D& picture,
                                                                             std::int32_t type) {
    int w = picture.width(), h = picture.height();
    int cw = LeftRight(type) ? w / 2 : w;
    int ch = TopBottom(type) ? h / 2 : h;
    // A picture one pixel wide or high has no half to take, as 1 / 2 is 0.
    if (cw <= 0 || ch <= 0)
        return nullptr;
    // Taken from the lower-left corner, the part the preview shows (rows are stored from the top).
    int firstRow = h - ch;
    auto cut = engine::Texture2D::Create(cw, ch);
    cut->mipmaps = !LeftRight(type) && !TopBottom(type);
    // Copied row by row because a source row is w pixels long and a row of the cut only cw.
    for (int y = 0; y < ch; ++y)
        std::memcpy(&cut->pixels()[size_t(y) * cw * 4], &picture.pixels()[(size_t(firstRow + y) * w) * 4],
                    size_t(cw) * 4);
    cut->Apply();
    return cut;
}

void ZAVVideoCoverImageSelectorController::Init() {
    if (!paramsBean)
        paramsBean = &EditController::GetInstance().ParamsBean();
    StartTime = paramsBean->startMs;
    EndTime = paramsBean->startMs + paramsBean->duration;
    if (CovarImage) {
        CovarImage->texture = paramsBean->CoverTexture2D;
        // The saved cover is shown whole; the crop that CapturePreview set in an earlier showing
        // would otherwise remain.
        CovarImage->uvRect = {0, 0, 1, 1};
    }
    if (auto* bridge = ZAVVideoEditorBridge::instance.get())
        if (auto* player = bridge->VideoPlayer.get()) {
            player->Stop();
            player->SeekTo(StartTime);
            player->SeekTo(StartTime);
        }
    Invoke(
        "VideoPlayerOnReady", [this] { VideoPlayerOnReady(); }, 0.1);
}

void ZAVVideoCoverImageSelectorController::VideoPlayerOnReady() {
    auto* slider = VideoCoverImageSlider.get();
    auto* bridge = ZAVVideoEditorBridge::instance.get();
    if (!slider)
        return;
    slider->ReSetThumImageTodefult();
    if (bridge && bridge->VideoPlayer)
        bridge->VideoPlayer->Pause();
    int n = slider->ThumImagesNum();
    std::string path = bridge ? bridge->editorVedioPath : paramsBean ? paramsBean->videoPath : std::string();
    // Replacing a helper destroys the old one, which joins its worker and makes its queued frames
    // void.
    Helper = std::make_unique<ThumbnailHelper>(path, Width, Height);
    m_callback = Helper->AddThumbnailCallback(
        {this, [this](const std::vector<uint8_t>& data, int index) { ThumbnailCallback(data, index); }});
    // The range is split into n equal steps, each still taken at the start of its step: 1000 to
    // 9000 with 8 images gives 1000, 2000 and so on to 8000. The end itself is not requested.
    if (n > 0)
        Helper->getThumbnails(float(StartTime), float(EndTime - StartTime) / n, n);
    slider->Config(float(StartTime), float(EndTime));
    slider->MoveTo(0);
    // The offset counts from the start of the chosen range, so StartTime is added before the seek.
    // The preview is taken 0.2 s later, from whatever the player shows by then.
    slider->OnSelected = [self = engine::Ref<ZAVVideoCoverImageSelectorController>(this)](float offset) {
        if (!self)
            return;
        if (auto* bridge = ZAVVideoEditorBridge::instance.get())
            if (bridge->VideoPlayer)
                bridge->VideoPlayer->SeekTo(self->StartTime + static_cast<int>(offset));
        self->Invoke(
            "CapturePreview", [raw = self.get()] { raw->CapturePreview(); }, 0.2);
    };
}

// Picture returns null for a frame that could not be decoded, and that place in the strip keeps
// its default texture.
void ZAVVideoCoverImageSelectorController::ThumbnailCallback(const std::vector<uint8_t>& data, int index) {
    if (auto picture = ThumbnailHelper::Picture(data, Width, Height, index); picture && VideoCoverImageSlider)
        VideoCoverImageSlider->SetThumImage(picture, index);
}

void ZAVVideoCoverImageSelectorController::CapturePreview() {
    MediaController* player = MediaController::Instance();
    std::int32_t type = paramsBean ? paramsBean->visualType : 111;
    std::shared_ptr<engine::Texture2D> picture;
    if (player) {
        // Types from 130 up are read from the plane and lower ones from the sphere: 131 uses the
        // plane, 121 the sphere. Without parameters, type 111 stands in.
        auto& display = type >= 130 ? player->displays.plane : player->displays.sphere;
        if (auto* shown = display.get()) {
            auto material = shown->material();
            if (material && material->videoFrame)
                picture = engine::PictureOfFrame(*material->videoFrame);
            else if (shown->showsDefaultTexture())
                picture = shown->defaultTexture(); // a photo's still
        }
    }
    if (!picture) {
        // The preview keeps its previous picture in this case.
        engine::Log::Error("[Cover]: the player shows no picture to take");
        return;
    }
    if (CovarImage) {
        CovarImage->texture = picture;
        // Only the drawing is cropped here; the texture keeps the full frame, and Cut takes the
        // same part out of the pixels later.
        CovarImage->uvRect = VisiblePart(type);
    }
}

void ZAVVideoCoverImageSelectorController::OnClickDoneBtn() {
    if (!CovarImage || !CovarImage->texture)
        return;
    std::int32_t type = paramsBean ? paramsBean->visualType : 111;
    auto cut = Cut(*CovarImage->texture, type);
    auto cover = cut ? FileUtils::ScaleTexture(*cut, kCoverWidth, kCoverHeight) : nullptr;
    // The parameters are written only after both cutting and scaling have worked, so a failure
    // keeps the earlier cover.
    if (!cover)
        return;
    currentSelectTexture2d = cover;
    if (paramsBean)
        paramsBean->CoverTexture2D = cover;
}

void ZAVVideoCoverImageSelectorController::OnHide() {
    // Timers go first: a VideoPlayerOnReady still waiting would otherwise make a new helper after
    // the form is hidden. A form hidden before that timer fired has no helper yet, hence the null
    // check.
    CancelInvoke();
    if (Helper)
        Helper->RemoveThumbnailCallback(m_callback);
    Helper.reset();
}

// --- the form ---

void ChangeCoverPanel::Describe(engine::TypeBuilder<ChangeCoverPanel>& b) {
    DescribeForm(b);
    b.Field("CloseBtn", &ChangeCoverPanel::CloseBtn).Field("CancelBtn", &ChangeCoverPanel::CancelBtn);
}

void ChangeCoverPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::HideOther;
    CoverController = GetComponent<ZAVVideoCoverImageSelectorController>();
}

// Close, cancel and confirm all do the same here, they close the form. The cover itself is stored
// by the controller's done button, so closing neither saves nor reverts it.
void ChangeCoverPanel::Start() {
    for (auto* button : {CloseBtn.get(), CancelBtn.get()})
        if (button)
            button->onClick.Add(this, [this] { CloseUIForm(); });
    if (auto* confirm = sceneObject()->FindDescendant("ConfirmBtn"))
        if (auto* button = confirm->GetComponent<ZAVButton>())
            button->onClick.Add(this, [this] { CloseUIForm(); });
}

// Init runs at each showing, not once in Start, so the strip and the times follow the current edit
// parameters.
void ChangeCoverPanel::Display() {
    BaseUIForm::Display();
    if (CoverController)
        CoverController->Init();
}

void ChangeCoverPanel::Hiding() {
    BaseUIForm::Hiding();
    if (CoverController)
        CoverController->OnHide();
}

} // namespace vr
