// The resumable download against a server of any answers: the HEAD's length and validator, the ranged
// GET's status, range and body, and the file and validator file an earlier run left. It ends in one
// outcome, and a success leaves a file as long as the server said.
#include "engine/core/SceneObject.h"
#include "player/core/FileControllerManager.h"
#include "support/FuzzRun.h"

#include <charconv>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzRun run;
    auto p = fuzzing::Pieces(data, size, 7);
    p.resize(7);
    const std::string url = "http://files.test/v/clip.mp4";
    auto* manager = engine::SceneObject::Create("Downloads")->AddComponent<vr::FileControllerManager>();
    vr::FileControllerManager::CreateDirectory(manager->_SavePath);
    auto target = std::filesystem::path(manager->_SavePath) / vr::FileControllerManager::UrlToFileName(url);
    std::ofstream(target, std::ios::binary) << p[6];
    auto validator = target;
    validator += ".validator";
    std::ofstream(validator, std::ios::binary) << p[5];
    run.http().reply = [&p](const platform::HttpRequest& r) {
        platform::HttpResult result;
        if (r.method() == platform::HttpMethod::Head) {
            result.status = 200;
            result.headers.Add("Content-Length", p[0]);
            if (!p[1].empty())
                result.headers.Add("ETag", p[1]);
            return result;
        }
        int status = 0;
        std::from_chars(p[2].data(), p[2].data() + p[2].size(), status);
        result.status = status;
        result.headers.Add("Content-Range", p[3]);
        if (status >= 200 && status <= 299 && !r.downloadPath.empty())
            std::ofstream(r.downloadPath,
                          r.downloadAppend ? std::ios::binary | std::ios::app : std::ios::binary)
                << p[4];
        else
            result.body = p[4];
        return result;
    };
    int done = 0, failed = 0;
    manager->StartDownLoadFile(
        url, [&](const std::string&) { ++done; }, [&](const std::string&) { ++failed; });
    for (int i = 0; i < 64 && done + failed == 0; ++i)
        run.RunFrames(1);
    run.RunFrames(2);
    fuzzing::Expect(done + failed <= 1, "a download ended twice");
    if (done) {
        long long length = -1;
        std::from_chars(p[0].data(), p[0].data() + p[0].size(), length);
        std::error_code ec;
        fuzzing::Expect(static_cast<long long>(std::filesystem::file_size(target, ec)) == length,
                        "a finished download is not as long as the server said");
    }
    return 0;
}
