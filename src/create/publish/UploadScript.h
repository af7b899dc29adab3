// The publisher: turns the work being edited into a published work. It asks the server to accept the
// title, cuts the chosen range, fetches temporary storage credentials, uploads the video and the cover,
// and registers the work; a toast shows progress and outcome. One per scene.
#pragma once

#include "create/UploadRecords.h"
#include "create/editor/ParamsBean.h"
#include "create/publish/UploadToastPanel.h"
#include "engine/core/Component.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vr {

class UploadScript final : public engine::Component {
public:
    static UploadScript* GetInstance();

    std::string videoOutPath;
    std::string coverOutPath;
    std::string curuserid;
    float uploadProcess{0};
    engine::Ref<UploadToastPanel> uploadToastPanel;
    std::string VideoSuccessUrl;
    std::string CoverSuccessUrl;
    bool isVideoUploadSuccess{false};
    bool isCoverUploadSuccess{false};
    // Read by the album menu before it opens the editor; one publisher runs at a time.
    static inline bool isUploading{false};
    bool isCanceled{false};
    std::string currentVideoId;

    // Calls back once: whether the work's title may be used.
    void CheckWorkTitle(std::function<void(bool)> callback);
    // False (the caller keeps its form) without a topic; true once the publish has started.
    bool Upload();
    void CancelUpload();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Failure texts the user sees.
    static constexpr const char* kStorageFailed = "Oss上传失败，请检查网络";
    static constexpr const char* kPublishFailed = "上传失败，请检查网络";
    static constexpr const char* kCutFailed = "视频处理失败，请重试";
    static constexpr const char* kCredentialFailed = "获取上传凭证失败，请检查网络";
    static constexpr const char* kCoverFailed = "封面图片无效，请重新选择封面";

private:
    // What the workers of one publish share with the main thread; a new publish gets a new one, so a
    // late worker of a cancelled publish writes where nobody reads.
    struct Run {
        std::atomic<int> progress{0};
        std::atomic<bool> cutDone{false};
        std::atomic<int> cutStatus{0};
        std::atomic<bool> videoDone{false};
        std::atomic<bool> coverDone{false};
        // 0 none, 1 storage error, 2 expired credentials; set after failureText is written
        std::atomic<int> failure{0};
        std::string failureText;
        std::shared_ptr<std::atomic<bool>> cancel{std::make_shared<std::atomic<bool>>(false)};
    };

    void UploadAlyn();
    void GetAliTokenForVideo();
    void UploadWorkTask(const GetAliTokenResults& token);
    void GetAliTokenForCover();
    void UploadWorkCoverTask(const GetAliTokenResults& token);
    void uploadInfoData(const std::string& videoUrl, const std::string& coverUrl);
    void Fail(const std::string& text);
    void StartWorker(std::function<void()> work);
    void JoinWorkers();
    bool Current(const std::shared_ptr<Run>& run) const { return run == m_run && !isCanceled; }
    // The work being edited (the editor's holder of this scene).
    static ParamsBean& Work();

    std::shared_ptr<Run> m_run;
    std::vector<std::thread> m_workers;
    // Expired credentials are renewed once per upload, then the failure stands.
    bool m_videoRenewed{false};
    bool m_coverRenewed{false};
    bool m_failed{false};
};

} // namespace vr
