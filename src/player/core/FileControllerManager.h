// Downloads one video file to local storage in the background while the player is not busy loading,
// resuming from where the file on disk ends. Every download ends in exactly one outcome: success once
// the file is whole and as long as the server said, an error otherwise; a download held by the player
// reports when it has been resumed and ended.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class FileControllerManager final : public engine::Component {
public:
    using Done = std::function<void(const std::string& path)>;
    using Failed = std::function<void(const std::string& why)>;

    static FileControllerManager* Instance();

    // Downloads the address into the download folder, from the end of the file there.
    void StartDownLoadFile(const std::string& url);
    void StartDownLoadFile(const std::string& url, Done done, Failed failed);
    // The address as a plain file name: a hash of the whole address (and its plain extension).
    static std::string UrlToFileName(const std::string& url);
    bool CheckLocalStoreFileIsExist(const std::string& url) const;
    // Names of the downloaded files that hold the text.
    std::vector<std::string> GetAllFileNames(const std::string& pattern) const;
    static void CreateDirectory(const std::string& folder);
    // The player's loading report: loading holds the download, done loading starts or resumes it.
    void MediaIsLoadCallBak(bool loading);
    void ReadLocalVideo() {}
    bool IsDownloading() const;

    float _Progree{0};
    std::string _SavePath;
    std::map<int, std::string> _RestorePlayList;
    // Bytes asked for in one request.
    double loadedBytes{1000000000.0};
    std::string curDownLoadvideoUrl;
    bool _isStopDown{false};

    static void Describe(engine::TypeBuilder<FileControllerManager>& b);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    struct Download;

private:
    void Head(const std::shared_ptr<Download>& d);
    void Next(const std::shared_ptr<Download>& d);
    void OnPart(const std::shared_ptr<Download>& d, std::int64_t have, bool finishedOk, int status,
                const std::string& contentRange, const std::string& error);
    void Restart(const std::shared_ptr<Download>& d);
    void Finish(const std::shared_ptr<Download>& d, const std::string& error);
    static constexpr int kMaxRestarts = 2;

    std::shared_ptr<Download> m_current;
};

} // namespace vr
