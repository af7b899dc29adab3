/*
 * Lets the user frame a photo with a zoom slider, captures a square of it and stores that as the
 * account's head photo. Loading sets the picture's base size, and the slider scales from it.
 * Confirming copies the framing into a separate crop scene, renders it once, then asks for storage
 * credentials, uploads the file on a worker thread and updates the user record. A repeating check
 * watches isUploadSucess and closes the panel once it is set. The steps share an upload number, so
 * answers belonging to an abandoned or replaced attempt are dropped.
 */
#include "community/avatar/CutAvaterPanel.h"

#include "community/avatar/HeadPhotoRefresh.h"
#include "create/publish/FileUtils.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/media/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "net/api/UploadApi.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/ObjectStorage.h"
#include "platform/Services.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/images/GalleryCover.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <algorithm>
#include <filesystem>

namespace vr {

ENGINE_COMPONENT(CutAvaterPanel)

namespace {

// Name of the repeating check; InvokeRepeating and each CancelInvoke must use the same one.
constexpr const char* kCheck = "CheckUplaod";
// The crop scene stands far below everything else, and is active only while it is captured.
constexpr engine::Vec3 kCropScenePlace{0, -5000, 0};

engine::RectTransform* RectOf(engine::SceneObject* o) {
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

} // namespace

// Scales the picture so that its shorter side becomes kShortSide and the aspect ratio stays: 800
// by 400 gives twice kShortSide by kShortSide. The crop square is therefore covered at zoom 0. An
// empty size returns zero, which also avoids dividing by zero.
engine::Vec2 AvatarCropGeometry::LaidOut(int width, int height) {
    if (width <= 0 || height <= 0)
        return {0, 0};
    float s = static_cast<float>(std::min(width, height)) / kShortSide;
    return {static_cast<float>(width) / s, static_cast<float>(height) / s};
}

// A value of 0 keeps the laid-out size and 0.5 makes it one and a half times as large, so 400 by
// 300 becomes 600 by 450.
engine::Vec2 AvatarCropGeometry::Zoomed(engine::Vec2 original, float value) {
    return {original.x * (1 + value), original.y * (1 + value)};
}

std::string CutAvaterPanel::AvatarFilePath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / kFileName).string();
}

void CutAvaterPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    MakeCropScene();
}

// Builds the scene once, as a root of its own rather than under the panel, so OnDestroy has to
// destroy it. Start gives the camera its orthographic size, so this must run earlier, in Awake.
void CutAvaterPanel::MakeCropScene() {
    if (m_cropScene)
        return;
    auto* root = engine::SceneObject::Create("CutAvaterScene");
    // An orthographic size is half the visible height, hence the 2: kShortSide units times this
    // scale equal the full height the camera sees.
    root->transform().SetLocalPosition(kCropScenePlace);
    // One panel unit is as large in the crop scene as the crop square needs: its side fills the camera.
    const float unit = 2 * AvatarCropGeometry::kCameraSize / AvatarCropGeometry::kShortSide;
    auto* canvasObject = engine::SceneObject::Create("CropCanvas", root);
    auto* canvasRect = canvasObject->AddComponent<engine::RectTransform>();
    // placed after the canvas wakes, which fits a new canvas to the screen
    canvasObject->AddComponent<engine::Canvas>()->renderMode = engine::CanvasMode::World;
    canvasRect->SetSizeDelta({AvatarCropGeometry::kShortSide * 8, AvatarCropGeometry::kShortSide * 8});
    canvasRect->SetAnchoredPosition3D({0, 0, 0});
    canvasObject->transform().SetLocalPosition({0, 0, 0});
    canvasObject->transform().SetLocalScale({unit, unit, unit});
    auto* imageObject = engine::SceneObject::Create("Image", canvasObject);
    imageObject->AddComponent<engine::RectTransform>();
    m_cropImage = imageObject->AddComponent<engine::RawImage>();
    m_cropImage->raycastTarget = false;
    auto* cameraObject = engine::SceneObject::Create("CutCamera", root);
    // One unit in front of the canvas, which keeps the picture between the near plane at 0.01 and
    // the far plane at 10.
    cameraObject->transform().SetLocalPosition({0, 0, -1});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->nearClipPlane = 0.01f;
    camera->farClipPlane = 10;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    // drawn only when captured, never by the frame loop
    camera->SetEnabled(false);
    cutCamera = camera;
    root->SetActive(false);
    m_cropScene = root;
}

void CutAvaterPanel::Start() {
    if (enterBtn)
        enterBtn->onClick.Add(this, [this] { OnEnterBtn(); });
    if (backBtn)
        backBtn->onClick.Add(this, [this] { OnbackBtnBtn(); });
    if (slider)
        slider->onValueChanged.Add(this, [this](float v) { OnSliderValueChange(v); });
    if (Scale1Btn)
        Scale1Btn->onClick.Add(this, [this] {
            if (slider)
                slider->SetValue(slider->value() + 0.1f);
        });
    if (Scale2Btn)
        Scale2Btn->onClick.Add(this, [this] {
            if (slider)
                slider->SetValue(slider->value() - 0.1f);
        });
    if (cutCamera)
        cutCamera->orthographicSize = AvatarCropGeometry::kCameraSize;
    if (image && image->texture)
        LayOut(image->texture);
}

// Resets the outcome of an earlier use before loading. The callbacks are kept until the panel is
// left, when OnbackBtnBtn calls one of them.
void CutAvaterPanel::Init(const std::string& path, std::function<void(const std::string&)> successAction,
                          std::function<void()> failAction) {
    if (UploadingObj)
        UploadingObj->SetActive(false);
    isUploadSucess = false;
    OnSuccessCallBack = std::move(successAction);
    OnFailCallBack = std::move(failAction);
    LoadImageWithMedia(path, YQURLExtension::kPhoto);
}

// The frame is the direct parent of the image. It is null when there is no image, no parent, or a
// parent without a RectTransform, so callers check it.
engine::RectTransform* CutAvaterPanel::Frame() const {
    if (!image)
        return nullptr;
    engine::Transform* parent = image->transform().parent();
    return parent ? RectOf(&parent->sceneObject()) : nullptr;
}

// Shows the picture from the texture cache at once if it is there, otherwise reads it in a
// coroutine and caches it. A new call stops the read still running and raises m_load, so only the
// latest request may change the image.
void CutAvaterPanel::LoadImageWithMedia(const std::string& path, int mediaType) {
    if (m_loading.IsRunning())
        StopCoroutine(m_loading);
    int load = ++m_load;
    imageUrl = path;
    std::string key = YQURLExtension::GetVideoCacheUrl(path, mediaType, "");
    if (auto* cache = TextureCache::Instance(); cache && cache->IsHaveTextureInCache(key)) {
        if (auto cached = cache->GetTexture(key)) {
            ShowTexture(cached, true);
            return;
        }
    }
    if (path.empty())
        return;
    bool photo = mediaType == YQURLExtension::kPhoto;
    auto task = StartCoverRead(WithoutFileScheme(path), !photo, photo ? 600 : 280, false);
    m_loading = StartCoroutine(AwaitCover(task, [this, load, path, key](const platform::GalleryTask& done) {
        if (done.IsFaulted()) {
            engine::Log::Error("[Cut Avatar]: the photo cannot be read: " + done.error());
            return;
        }
        auto picture = done.result();
        if (!picture)
            return;
        if (auto* cache = TextureCache::Instance())
            cache->AddTexture(key, picture);
        // The picture is cached in any case, but shown only if no later load has begun.
        if (load == m_load && path == imageUrl)
            ShowTexture(picture, true);
    }));
}

void CutAvaterPanel::ShowTexture(const std::shared_ptr<engine::Texture2D>& texture, bool resetSlider) {
    if (!image || !texture)
        return;
    image->texture = texture;
    // Laid out before the slider is reset, so that a change raised by the reset zooms from the new
    // picture's size and not the previous one's.
    LayOut(texture);
    if (resetSlider && slider)
        slider->SetValue(0);
}

// Sets the unzoomed size that every later slider change starts from, and puts the frame back in
// the middle. Callers make sure that image and texture are not null.
void CutAvaterPanel::LayOut(const std::shared_ptr<engine::Texture2D>& texture) {
    engine::Vec2 size = AvatarCropGeometry::LaidOut(texture->width(), texture->height());
    image->rectTransform().SetSizeDelta(size);
    orinaglSizeDelta = size;
    if (auto* frame = Frame()) {
        frame->SetSizeDelta(AvatarCropGeometry::FrameOf(size));
        frame->SetAnchoredPosition({0, 0});
    }
}

void CutAvaterPanel::OnSliderValueChange(float value) {
    if (!image)
        return;
    // Computed from the unzoomed size, not the current one, so repeated changes do not add up and
    // returning to 0 restores the layout exactly.
    engine::Vec2 size = AvatarCropGeometry::Zoomed(orinaglSizeDelta, value);
    image->rectTransform().SetSizeDelta(size);
    if (auto* frame = Frame())
        frame->SetSizeDelta(AvatarCropGeometry::FrameOf(size));
}

// Renders the disabled camera by hand into an off-screen target and reads the pixels back. The
// target is detached afterwards so that the camera does not keep it. The result may be null, which
// GetAliTokenForCover checks before writing the file.
std::shared_ptr<engine::Texture2D> CutAvaterPanel::Capture(engine::Camera& camera, int width, int height) {
    auto target = engine::RenderTexture::Make(width, height, 24);
    camera.targetTexture = target;
    camera.Render();
    auto picture = engine::RenderTexture::ReadPixels(target);
    camera.targetTexture = nullptr;
    if (picture) {
        picture->filterMode = engine::FilterMode::Point;
        picture->mipmaps = false;
        picture->Apply();
    }
    return picture;
}

// True while the attempt is still the latest one and the user who started it is still logged in.
// Every delayed success step tests this first, so a photo cannot end up on another account after a
// switch of user.
bool CutAvaterPanel::Current(int upload) const {
    return upload == m_upload && ZAVUserSessionManager::IsLogin() &&
           ZAVUserSessionManager::CurUser().userId == m_uploader;
}

// Starts a new attempt: the raised number makes answers to earlier ones stale, and the flags and
// check counter start over. The capture is taken here, before the credentials are requested, so
// later changes to the framing do not affect what is uploaded.
void CutAvaterPanel::OnEnterBtn() {
    int upload = ++m_upload;
    m_uploader = ZAVUserSessionManager::CurUser().userId;
    m_renewed = false;
    isUploadSucess = false;
    checkTimes = 0;
    CancelInvoke(kCheck);
    InvokeRepeating(
        kCheck, [this] { CheckUplaod(); }, 1, 1);
    if (cutCamera && m_cropScene) {
        // The crop scene shows the photo as the panel frames it: the crop square is the middle of the
        // frame's viewport, and the camera sees exactly that square.
        if (m_cropImage && image) {
            m_cropImage->texture = image->texture;
            m_cropImage->color = image->color;
            engine::Vec2 at = image->rectTransform().anchoredPosition();
            // The image's position is relative to its frame, so the frame's own offset is added:
            // an image at (10, 0) in a frame at (-30, 20) is placed at (-20, 20).
            if (auto* frame = Frame())
                at = {at.x + frame->anchoredPosition().x, at.y + frame->anchoredPosition().y};
            m_cropImage->rectTransform().SetSizeDelta(image->rectTransform().sizeDelta());
            m_cropImage->rectTransform().SetAnchoredPosition(at);
        }
        m_cropScene->SetActive(true);
        texture2 = Capture(*cutCamera, AvatarCropGeometry::kCaptureSide, AvatarCropGeometry::kCaptureSide);
        m_cropScene->SetActive(false);
    }
    if (UploadingObj)
        UploadingObj->SetActive(true);
    GetAliTokenForCover(upload);
}

// Asks for credentials, then writes the capture to disk and starts the transfer. It runs again for
// the same attempt when credentials have expired. Failures here are only logged; the overlay goes
// away when CheckUplaod reaches its limit.
void CutAvaterPanel::GetAliTokenForCover(int upload) {
    UploadApi::getStsToken(ZAVUserSessionManager::CurUser().userId, "temp.png", "aliyun", 0,
                           OnRequestSuccessDelegate<GetAliTokenResults>(
                               this,
                               [this, upload](const GetAliTokenResults& token) {
                                   if (!Current(upload))
                                       return;
                                   // Kept before the transfer has succeeded, so it counts as the
                                   // new photo's address only once isUploadSucess is set.
                                   CoverSuccessUrl = token.fileUri;
                                   if (!texture2 || !FileUtils::TextureToFile(*texture2, AvatarFilePath())) {
                                       engine::Log::Error("[Cut Avatar]: the capture cannot be written");
                                       return;
                                   }
                                   StartPut(token, upload);
                               }),
                           OnRequestFailDelegate(this, [](const std::string& message) {
                               engine::Log::Error("[Cut Avatar]: no storage credentials: " + message);
                           }));
}

void CutAvaterPanel::StartPut(const GetAliTokenResults& token, int upload) {
    // The earlier transfer is told to stop and then joined, because assigning to a std::thread
    // that is still joinable ends the program. The join blocks the main thread until that worker
    // returns.
    if (m_put)
        *m_put->cancel = true;
    JoinWorker();
    std::shared_ptr<platform::ObjectStorage> client(platform::Services::CreateObjectStorage(
        {token.endpoint, token.accessKeyId, token.accessKeySecret, token.securityToken, ""}));
    auto put = std::make_shared<Put>();
    m_put = put;
    std::string bucket = token.bucket, key = token.fileUri, path = AvatarFilePath();
    // Only the transfer runs here; what follows it is sent from the main thread.
    m_worker = std::thread([put, client, bucket, key, path] {
        platform::StorageError e;
        if (!client) {
            e.kind = platform::StorageError::Kind::Invalid;
            e.text = "no object storage";
        } else {
            platform::StorageTransfer transfer;
            transfer.cancel = put->cancel;
            e = client->PutFileToUrl(client->PresignPut(bucket, key), path, transfer);
        }
        if (!e.ok())
            put->failureText = e.Describe();
        // 1 means stored, 2 means the credentials expired and 3 is any other failure; PutFinished
        // retries only on 2.
        put->result = e.ok() ? 1 : e.expiredToken() ? 2 : 3;
        // Set last, since Update reads the result and the failure text once it sees this flag.
        put->done = true;
    });
    m_putUpload = upload;
}

void CutAvaterPanel::Update() {
    if (m_put && m_put->done.load()) {
        // Moving the pointer out first makes each transfer finish once and leaves m_put empty for
        // a retry started by PutFinished.
        auto put = std::move(m_put);
        JoinWorker();
        PutFinished(m_putUpload, put->result.load(), put->failureText);
    }
}

void CutAvaterPanel::PutFinished(int upload, int result, const std::string& failureText) {
    if (!Current(upload))
        return;
    if (result == 1) {
        UpdateHeadPhoto(upload);
        return;
    }
    engine::Log::Error("[Cut Avatar]: the upload failed: " + failureText);
    // Credentials that ran out meanwhile are fetched anew once.
    if (result == 2 && !m_renewed) {
        m_renewed = true;
        GetAliTokenForCover(upload);
    }
}

void CutAvaterPanel::UpdateHeadPhoto(int upload) {
    // Read before the request, so that the old address is still known when the success handler
    // passes it to HeadPhotoRefresh.
    std::string previous = ZAVUserSessionManager::CurUser().headPhoto;
    ZAVUserSessionManager::UpdateUserInfo(
        {UpdateFiled::HeadPhoto(CoverSuccessUrl)},
        OnRequestFailDelegate(this,
                              [this, upload, previous](const std::string&) {
                                  if (!Current(upload))
                                      return;
                                  ZAVToastPanel::Show(
                                      LauguageMgr::GetInstance().ShowText("update_success").value_or(""));
                                  isUploadSucess = true;
                                  HeadPhotoRefresh::Changed(previous);
                              }),
        OnRequestFailDelegate(this, [this, upload](const std::string& message) {
            if (!Current(upload))
                return;
            ZAVToastPanel::Show(message);
            isUploadSucess = false;
            // Makes the next tick of CheckUplaod reach its limit, so the overlay disappears within
            // about a second instead of after the full wait.
            checkTimes = kMaxChecks;
        }));
}

// Runs once a second from OnEnterBtn. Success closes the panel through OnbackBtnBtn; reaching
// kMaxChecks only removes the overlay and stops the checks, leaving the panel open.
void CutAvaterPanel::CheckUplaod() {
    if (isUploadSucess) {
        if (UploadingObj)
            UploadingObj->SetActive(false);
        CancelInvoke(kCheck);
        OnbackBtnBtn();
        return;
    }
    if (++checkTimes >= kMaxChecks) {
        if (UploadingObj)
            UploadingObj->SetActive(false);
        CancelInvoke(kCheck);
    }
}

// The way out for both the back button and a finished upload; isUploadSucess decides which
// callback runs, after the form has been closed.
void CutAvaterPanel::OnbackBtnBtn() {
    // Leaving drops an upload still under way: what it answers later changes nothing.
    ++m_upload;
    if (m_put)
        *m_put->cancel = true;
    CancelInvoke(kCheck);
    if (UploadingObj)
        UploadingObj->SetActive(false);
    UIManager::GetInstance()->CloseUIForms(kPath, false);
    if (isUploadSucess) {
        if (OnSuccessCallBack)
            OnSuccessCallBack(CoverSuccessUrl);
    } else if (OnFailCallBack) {
        OnFailCallBack();
    }
}

void CutAvaterPanel::JoinWorker() {
    if (m_worker.joinable())
        m_worker.join();
}

// The worker must be joined before the panel goes, because destroying a joinable std::thread ends
// the program. Cancelling comes first so that the transfer is asked to stop before the wait.
void CutAvaterPanel::OnDestroy() {
    if (m_put)
        *m_put->cancel = true;
    JoinWorker();
    if (m_cropScene)
        engine::Destroy(m_cropScene.get());
}

} // namespace vr
