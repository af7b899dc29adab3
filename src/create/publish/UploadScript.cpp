/*
 * Publishes the edited work in steps: cut the video and mix its sound, upload it, upload the
 * cover, then send the work's details with both addresses. Cutting and transfers run on worker
 * threads that touch nothing but their own Run; Update polls its flags and starts the next step,
 * so the toast, the work and the members stay with the thread that calls Update. Upload makes a
 * new Run each time, and request callbacks compare theirs through Current, so late results of an
 * abandoned publish don't steer the new one. Cancelling raises the Run's shared flag, and workers
 * are joined before the next publish or on destruction.
 */
#include "create/publish/UploadScript.h"

#include "create/editor/EditController.h"
#include "create/publish/FileUtils.h"
#include "engine/app/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "net/api/UploadApi.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/NativeVideo.h"
#include "platform/Services.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <filesystem>
#include <fstream>

namespace vr {

ENGINE_COMPONENT(UploadScript)

namespace {

engine::Ref<UploadScript> g_uploadScript;

std::string Text(const std::string& id) {
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

platform::StorageCredentials CredentialsOf(const GetAliTokenResults& t) {
    return {t.endpoint, t.accessKeyId, t.accessKeySecret, t.securityToken, ""};
}

} // namespace

UploadScript* UploadScript::GetInstance() {
    // Awake fills g_uploadScript while the component is being added, which is why the result is
    // read from there.
    if (!g_uploadScript)
        engine::SceneObject::Create("UploadScript")->AddComponent<UploadScript>();
    return g_uploadScript.get();
}

void UploadScript::Awake() {
    // The first component becomes the shared instance; a later one doesn't replace it while it
    // lives.
    if (!g_uploadScript)
        g_uploadScript = this;
    // The flag is shared by the scene's one publisher; a new one starts clear.
    isUploading = false;
    std::filesystem::path data = engine::Application::persistentDataPath();
    videoOutPath = (data / "temp.mp4").string();
    coverOutPath = (data / "cover.png").string();
    curuserid = ZAVUserSessionManager::CurUser().userId;
}

ParamsBean& UploadScript::Work() {
    return EditController::GetInstance().paramsBean;
}

void UploadScript::OnDestroy() {
    // The flag is raised before the join, so a running transfer can stop early and needn't be
    // waited for in full. The cut isn't given the flag, so the join lasts until it ends.
    if (m_run)
        *m_run->cancel = true;
    JoinWorkers();
    // An extra component that goes away must not unregister the shared one.
    if (g_uploadScript.get() == this) {
        g_uploadScript.reset();
        isUploading = false; // its publish ended with it
    }
}

void UploadScript::CheckWorkTitle(std::function<void(bool)> callback) {
    // An empty title fails at once, without a request, and the callback then runs before this
    // method returns.
    const std::string title = Work().workName;
    if (title.empty()) {
        callback(false);
        return;
    }
    // The success and the failure handler both need the callback, so they share it; moving it into
    // one would leave the other empty. A failed request counts as a title that didn't pass.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(callback));
    UploadApi::checkWorkTitle(
        title,
        OnRequestSuccessDelegate<vr::CheckWorkTitle>(
            this, [once](const vr::CheckWorkTitle& answer) { (*once)(answer.isPass == 1); }),
        OnRequestFailDelegate(this, [once](const std::string& message) {
            engine::Log::Info("UploadScript title check failed: " + message);
            (*once)(false);
        }));
}

bool UploadScript::Upload() {
    // Checked before anything is changed, so a refused call leaves a running publish and its state
    // alone.
    if (Work().topicList.empty()) {
        ZAVToastPanel::Show(Text("least_select_one_topics"));
        return false;
    }
    // A publish given up earlier may still have a transfer ending; it writes into its own run.
    JoinWorkers();
    // A fresh Run starts with none of the old flags raised, and its own cancel flag isn't affected
    // by an earlier cancel.
    m_run = std::make_shared<Run>();
    isVideoUploadSuccess = false;
    isCoverUploadSuccess = false;
    isUploading = true;
    isCanceled = false;
    uploadProcess = 0;
    // The two renewed flags allow one renewal of credentials for the video and one for the cover
    // in each publish.
    m_videoRenewed = m_coverRenewed = m_failed = false;
    VideoSuccessUrl.clear();
    // Must be empty at the start: Update takes a filled cover address as the sign that the cover
    // step was reached.
    CoverSuccessUrl.clear();
    currentVideoId.clear();
    curuserid = ZAVUserSessionManager::CurUser().userId;

    UIManager* manager = UIManager::GetInstance();
    manager->CloseUIForms(PanelName::ZAV_VIDEO_EDITOR_CONTROLLER_PANEL);
    // A toast left by an earlier publish goes, so this one starts without its close button.
    manager->DestoryUIForm(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_Toast_PANEL);
    auto* toast = dynamic_cast<UploadToastPanel*>(
        manager->CreateUiForm(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_Toast_PANEL));
    // Without a toast the publish still runs; the later uses test for it.
    uploadToastPanel = toast;
    if (toast) {
        toast->SetText(Text("video_uping") + "...");
        manager->Push(toast);
        toast->transform().SetLocalPosition({0, 0, -10});
        engine::Tweens::LocalMove(toast->transform(), {0, 337, -10}, 0.5);
    }
    // Starts shortly afterwards and not within this call; UploadAlyn tests isCanceled for a cancel
    // made in between.
    Invoke(
        "UploadAlyn", [this] { UploadAlyn(); }, 0.05);
    return true;
}

void UploadScript::CancelUpload() {
    // Doesn't wait for the workers. They end on their own, and the next Upload or OnDestroy joins
    // them.
    isCanceled = true;
    if (m_run)
        *m_run->cancel = true;
    if (uploadToastPanel)
        uploadToastPanel->CloseSelfDelay(0.3);
    isUploading = false;
}

void UploadScript::StartWorker(std::function<void()> work) {
    m_workers.emplace_back(std::move(work));
}

// Blocks until the workers have returned. Destroying a thread that is still joinable would end the
// program, so this must precede clear.
void UploadScript::JoinWorkers() {
    for (auto& t : m_workers)
        if (t.joinable())
            t.join();
    m_workers.clear();
}

void UploadScript::Fail(const std::string& text) {
    // Stops Update from writing a percentage over the message.
    m_failed = true;
    if (uploadToastPanel) {
        uploadToastPanel->SetText(text);
        uploadToastPanel->ShowCloseButton();
    }
}

void UploadScript::UploadAlyn() {
    if (isCanceled)
        return;
    // What an earlier publish left is never sent as this one's video.
    std::error_code ec;
    // The error_code form doesn't throw, and a file that isn't there is no error.
    std::filesystem::remove(videoOutPath, ec);
    std::filesystem::remove(coverOutPath, ec);
    auto run = m_run;
    // The worker gets copies of the work and the path, so edits made meanwhile don't reach it and
    // it needs nothing from this component.
    ParamsBean work = Work();
    std::string out = videoOutPath;
    StartWorker([run, work, out] {
        int32_t status =
            platform::CutAndMixBgm(work.videoPath, out, work.startMs * 1000, work.duration * 1000,
                                   work.audioPath, work.isVideoSoundMute == 1);
        // The status is written before the flag, because Update reads it as soon as it sees
        // cutDone.
        run->cutStatus = status;
        run->cutDone = true;
    });
}

// Also runs again when the credentials have expired. The address and the id are then replaced by
// those of the new answer, so the details sent at the end match the object that was uploaded.
void UploadScript::GetAliTokenForVideo() {
    auto run = m_run;
    UploadApi::getStsToken(
        curuserid, "temp.mp4", "aliyun", 1,
        OnRequestSuccessDelegate<GetAliTokenResults>(this,
                                                     [this, run](const GetAliTokenResults& token) {
                                                         // An answer for a publish that is no longer current
                                                         // must not overwrite the address of the one that is.
                                                         if (!Current(run))
                                                             return;
                                                         VideoSuccessUrl = token.fileUri;
                                                         currentVideoId = token.videoId;
                                                         UploadWorkTask(token);
                                                     }),
        OnRequestFailDelegate(this, [this, run](const std::string& message) {
            engine::Log::Info("UploadScript video credentials failed: " + message);
            if (Current(run))
                Fail(kCredentialFailed);
        }));
}

void UploadScript::UploadWorkTask(const GetAliTokenResults& token) {
    // Shared, so the client lives as long as the worker's function, which must also be copyable to
    // fit in std::function.
    auto client = std::shared_ptr<platform::ObjectStorage>(
        platform::Services::CreateObjectStorage(CredentialsOf(token)));
    auto run = m_run;
    std::string path = videoOutPath;
    std::string bucket = token.bucket, key = token.fileUri;
    StartWorker([run, client, path, bucket, key] {
        platform::StorageTransfer transfer;
        transfer.cancel = run->cancel;
        transfer.onProgress = [run](int64_t done, int64_t total) {
            // Whole percent, rounded down: 3 of 8 bytes gives 37. An unknown or zero total gives
            // 0, which Update doesn't show.
            run->progress = total > 0 ? static_cast<int>(done * 100 / total) : 0;
        };
        std::ifstream in(path, std::ios::binary);
        platform::StorageError e;
        // A file that can't be opened is reported like a failed transfer, so Update has one path
        // for both.
        if (!in) {
            e.kind = platform::StorageError::Kind::File;
            e.text = "no video to upload";
        } else {
            e = client->PutObject(bucket, key, in, transfer);
        }
        if (e.ok()) {
            run->videoDone = true;
            return;
        }
        // The text goes in before the code, since Update reads it once the code isn't zero. Code 2
        // means expired credentials, which may be renewed; 1 is any other failure.
        run->failureText = e.Describe();
        run->failure = e.expiredToken() ? 2 : 1;
    });
}

void UploadScript::GetAliTokenForCover() {
    // This call is delayed by 0.05 seconds after the video, so a cancel can come before it.
    if (isCanceled)
        return;
    auto run = m_run;
    UploadApi::getStsToken(curuserid, "temp.png", "aliyun", 0,
                           OnRequestSuccessDelegate<GetAliTokenResults>(
                               this,
                               [this, run](const GetAliTokenResults& token) {
                                   if (!Current(run))
                                       return;
                                   // Also marks the cover step for Update, which picks the
                                   // credentials to renew by it.
                                   CoverSuccessUrl = token.fileUri;
                                   // A reference into the work: a cover scaled below replaces the
                                   // work's own picture.
                                   auto& cover = Work().CoverTexture2D;
                                   if (!cover || cover->width() <= 0 || cover->height() <= 0) {
                                       Fail(kCoverFailed);
                                       return;
                                   }
                                   // One side over its limit is enough: 5000 x 2000 is scaled to
                                   // 1920 x 1080, while 4320 x 3240 goes out as it is.
                                   if (cover->width() > 4320 || cover->height() > 3240)
                                       cover = FileUtils::ScaleTexture(*cover, 1920, 1080);
                                   if (!cover || !FileUtils::TextureToFile(*cover, coverOutPath)) {
                                       Fail(kCoverFailed);
                                       return;
                                   }
                                   UploadWorkCoverTask(token);
                               }),
                           OnRequestFailDelegate(this, [this, run](const std::string& message) {
                               engine::Log::Info("UploadScript cover credentials failed: " + message);
                               if (Current(run))
                                   Fail(kCredentialFailed);
                           }));
}

void UploadScript::UploadWorkCoverTask(const GetAliTokenResults& token) {
    auto client = std::shared_ptr<platform::ObjectStorage>(
        platform::Services::CreateObjectStorage(CredentialsOf(token)));
    auto run = m_run;
    std::string path = coverOutPath;
    std::string bucket = token.bucket, key = token.fileUri;
    StartWorker([run, client, path, bucket, key] {
        platform::StorageTransfer transfer;
        transfer.cancel = run->cancel;
        // Sends the file to a presigned address and sets no progress callback, so the percentage
        // stays where the video left it.
        platform::StorageError e = client->PutFileToUrl(client->PresignPut(bucket, key), path, transfer);
        if (e.ok()) {
            run->coverDone = true;
            return;
        }
        run->failureText = e.Describe();
        run->failure = e.expiredToken() ? 2 : 1;
    });
}

void UploadScript::uploadInfoData(const std::string& videoUrl, const std::string& coverUrl) {
    if (isCanceled)
        return;
    std::string topics, topicIds;
    for (const auto& t : Work().topicList) {
        // Each entry ends with a comma, the last one too: two topics give "a,b,". Names and ids
        // are built in one loop and so keep the same order.
        topics += t.topic + ",";
        topicIds += t.topicId + ",";
    }
    curuserid = ZAVUserSessionManager::CurUser().userId;
    auto run = m_run;
    UploadApi::UploadWorkInfo(curuserid, currentVideoId, Work().workName, curuserid, 1, "", coverUrl,
                              videoUrl, "", Work().duration * 1000, Work().visualType, "", "", topicIds,
                              topics, 0, 0, 0,
                              OnRequestSuccessDelegate<Json>(this,
                                                             [this, run](const Json&) {
                                                                 // After a cancel or a new publish this answer must
                                                                 // not clear isUploading or change the toast.
                                                                 if (!Current(run))
                                                                     return;
                                                                 isUploading = false;
                                                                 if (uploadToastPanel) {
                                                                     uploadToastPanel->SetText("上传成功");
                                                                     uploadToastPanel->CloseSelfDelay(1);
                                                                 }
                                                             }),
                              OnRequestFailDelegate(this, [this, run](const std::string& message) {
                                  engine::Log::Info("UploadScript publish failed: " + message);
                                  if (Current(run))
                                      Fail(kPublishFailed);
                              }));
}

void UploadScript::Update() {
    if (!m_run)
        return;
    Run& run = *m_run;
    // exchange reads and clears the flag in one step, so a result is acted on once although this
    // runs every frame.
    if (run.cutDone.exchange(false)) {
        int status = run.cutStatus;
        engine::Log::Info("UploadScript cut and mix: " + std::to_string(status));
        if (isCanceled)
            return;
        // A cut that wrote nothing would publish no video, or an earlier one's.
        if (status != 0 || !std::filesystem::exists(videoOutPath))
            Fail(kCutFailed);
        else
            GetAliTokenForVideo();
    }
    uploadProcess = static_cast<float>(run.progress.load());
    // Zero is left out, which keeps the first text until the transfer reports progress. After a
    // failure the message stays.
    if (uploadToastPanel && isUploading && !m_failed && uploadProcess > 0 && uploadProcess <= 100)
        uploadToastPanel->SetText(Text("video_uping") + ":" +
                                  std::to_string(static_cast<int>(uploadProcess)) + "%");
    if (run.videoDone.exchange(false)) {
        isVideoUploadSuccess = true;
        isVideoUploadSuccess = false;
        Invoke(
            "GetAliTokenForCover", [this] { GetAliTokenForCover(); }, 0.05);
    }
    if (run.coverDone.exchange(false)) {
        isCoverUploadSuccess = true;
        isCoverUploadSuccess = false;
        // Both uploads are finished here, since the cover's starts after the video's has
        // succeeded.
        uploadInfoData(VideoSuccessUrl, CoverSuccessUrl);
    }
    // The code is cleared as it is read, so one failure isn't handled again in the next frame.
    if (int failure = run.failure.exchange(0)) {
        engine::Log::Info("UploadScript upload failed: " + run.failureText);
        if (isCanceled)
            return;
        // Tells which upload failed: the cover address is filled when the cover's credentials
        // arrive and is still empty during the video upload.
        bool coverStep = !CoverSuccessUrl.empty();
        bool& renewed = coverStep ? m_coverRenewed : m_videoRenewed;
        // Credentials that ran out are fetched again once, and the upload goes on with them.
        if (failure == 2 && !renewed) {
            // Set before the new request, so a second expiry in the same step goes to Fail and the
            // publish can't loop. The video and the cover have separate flags, and a renewal for
            // one doesn't use up the other's.
            renewed = true;
            // The repeated upload begins from nothing, so the old percentage must not be shown for
            // it.
            run.progress = 0;
            if (coverStep)
                GetAliTokenForCover();
            else
                GetAliTokenForVideo();
            return;
        }
        Fail(kStorageFailed);
    }
}

} // namespace vr
