/*
 * Fetches one file at a time over HTTP in byte ranges and appends them to a file in the download
 * folder. StartDownLoadFile leads to Head, which learns the length and the validator; Next then
 * asks for a range and OnPart judges the answer, and the two alternate until the file is as long
 * as the server said and Finish reports. Restart empties the file and goes back to Head. The
 * length of the file on disk is the record of progress, so a resume needs no other position.
 * m_current holds the download, and late answers are told apart by comparing their request with
 * the one it holds.
 */
#include "player/core/FileControllerManager.h"

#include "engine/app/Application.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/Services.h"
#include "player/core/MediaController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <utility>

namespace vr {

ENGINE_COMPONENT(FileControllerManager)

namespace fs = std::filesystem;

// The state of one download, shared by its steps. Request handlers keep a weak pointer to it, so a
// download that was replaced is not kept alive by them. held means its request was given up while
// the file and the handlers stay; ended means its outcome has been decided.
struct FileControllerManager::Download {
    std::string url;
    fs::path target;
    Done done;
    Failed failed;
    std::int64_t total{-1};
    std::string validator; // ETag or Last-Modified of the server's file
    platform::HttpRequestPtr request;
    bool held{false};
    bool ended{false};
    int restarts{0};
};

namespace {

// Accepts a non-negative decimal number and nothing beside it, apart from spaces around it and a
// carriage return at its end. "12a", "-5", an empty text and a number too large for 64 bits all
// fail.
bool ParseWhole(std::string_view s, std::int64_t& out) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// "bytes first-last/total"
bool ParseContentRange(std::string_view v, std::int64_t& first, std::int64_t& last, std::int64_t& total) {
    // For "bytes 0-99/250" first is 0, last is 99 and total is 250; last is the final byte itself,
    // not the one after it. A total given as "*" fails in ParseWhole, so a range of unknown total
    // is refused.
    if (!v.starts_with("bytes "))
        return false;
    v.remove_prefix(6);
    auto dash = v.find('-'), slash = v.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash)
        return false;
    return ParseWhole(v.substr(0, dash), first) && ParseWhole(v.substr(dash + 1, slash - dash - 1), last) &&
           ParseWhole(v.substr(slash + 1), total) && first <= last && last < total;
}

// A file that is not there counts as empty, so a first download and a resume take the same path
// through Head and Next.
std::int64_t FileLength(const fs::path& p) {
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    return ec ? 0 : static_cast<std::int64_t>(n);
}

void Truncate(const fs::path& p, std::int64_t length) {
    std::error_code ec;
    if (fs::exists(p, ec))
        fs::resize_file(p, static_cast<std::uintmax_t>(length), ec);
}

// The suffix goes after the whole name: "ab.mp4" gets "ab.mp4.validator" beside it.
// GetAllFileNames leaves out names with this ending.
fs::path ValidatorPath(const fs::path& target) {
    auto p = target;
    p += ".validator";
    return p;
}

// Reads the first line without its line break, which is how Head writes the validator. A file that
// cannot be opened gives an empty text, which no usable validator equals.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::string text;
    std::getline(in, text);
    return text;
}

} // namespace

void FileControllerManager::Describe(engine::TypeBuilder<FileControllerManager>& b) {
    b.Field("curDownLoadvideoUrl", &FileControllerManager::curDownLoadvideoUrl);
}

FileControllerManager* FileControllerManager::Instance() {
    return engine::LastInstance<FileControllerManager>().get();
}

void FileControllerManager::Awake() {
    engine::LastInstance<FileControllerManager>() = engine::Ref<FileControllerManager>(this);
    // The packed assets are read-only here, so downloads go to the data folder.
    _SavePath = engine::Application::persistentDataPath() + "/Daro/";
    if (MediaController* player = MediaController::Instance())
        player->mediaIsLoadingHandler.Add(this, [this](bool loading) { MediaIsLoadCallBak(loading); });
}

void FileControllerManager::Start() {
    CreateDirectory(_SavePath);
}

void FileControllerManager::OnDestroy() {
    if (m_current && m_current->request)
        platform::Services::http().Abort(m_current->request);
    m_current.reset();
}

// A hash of the whole address, so no two addresses share a file and no address names a path; the
// extension of its last segment stays when it is a plain one.
std::string FileControllerManager::UrlToFileName(const std::string& url) {
    // The first 16 bytes of the digest become 32 hex digits.
    std::string digest = platform::crypto::Sha256(url);
    std::string name;
    for (size_t i = 0; i < 16; ++i)
        name += fmt::format("{:02x}", static_cast<unsigned char>(digest[i]));
    std::string_view path = url;
    // The query and the fragment go first, as they may hold slashes and dots of their own.
    // "a/clip.mp4?f=x/y.z" becomes "a/clip.mp4", then "clip.mp4", and gives the extension "mp4".
    path = path.substr(0, path.find_first_of("?#"));
    path = path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1);
    auto dot = path.rfind('.');
    // A dot at the very start does not begin an extension. The extension is also limited to five
    // letters or digits, which keeps other characters of the address out of the file name.
    if (dot != std::string_view::npos && dot > 0) {
        std::string_view ext = path.substr(dot + 1);
        bool plain = !ext.empty() && ext.size() <= 5 && std::all_of(ext.begin(), ext.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        });
        if (plain)
            name += "." + std::string(ext);
    }
    return name;
}

// Looks at names and not at lengths, so a file still being downloaded counts as there too.
bool FileControllerManager::CheckLocalStoreFileIsExist(const std::string& url) const {
    return !GetAllFileNames(UrlToFileName(url)).empty();
}

std::vector<std::string> FileControllerManager::GetAllFileNames(const std::string& pattern) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets the error code and gives an empty loop, so the result is
    // an empty list.
    for (const auto& e : fs::directory_iterator(_SavePath, ec)) {
        std::string name = e.path().filename().string();
        if (e.is_regular_file(ec) && name.find(pattern) != std::string::npos && !name.ends_with(".validator"))
            names.push_back(name);
    }
    return names;
}

void FileControllerManager::CreateDirectory(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        fs::create_directories(folder, ec);
}

void FileControllerManager::MediaIsLoadCallBak(bool loading) {
    // Set before anything else, because StartDownLoadFile below reads it to decide whether a
    // request may go out now.
    _isStopDown = loading;
    if (loading) {
        if (m_current && !m_current->ended) {
            m_current->held = true;
            // The request is taken out of the download before it is aborted. An answer that still
            // arrives for it then matches nothing and cannot end the held download.
            if (auto request = std::exchange(m_current->request, nullptr))
                platform::Services::http().Abort(request);
        }
        return;
    }
    if (!curDownLoadvideoUrl.empty())
        StartDownLoadFile(curDownLoadvideoUrl);
}

bool FileControllerManager::IsDownloading() const {
    return m_current && !m_current->ended && !m_current->held;
}

void FileControllerManager::StartDownLoadFile(const std::string& url) {
    StartDownLoadFile(
        url, [](const std::string&) { engine::Log::Info("视频下载成功回调"); },
        [](const std::string&) { engine::Log::Info("视频下载失败回调"); });
}

void FileControllerManager::StartDownLoadFile(const std::string& url, Done done, Failed failed) {
    _Progree = 0;
    if (m_current && !m_current->ended && m_current->url == url) {
        // The same file: a held download goes on with the handlers it was started with.
        if (m_current->held && !_isStopDown) {
            m_current->held = false;
            Head(m_current);
        }
        return;
    }
    if (m_current && m_current->request)
        platform::Services::http().Abort(m_current->request);
    CreateDirectory(_SavePath);
    auto d = std::make_shared<Download>();
    d->url = url;
    d->target = fs::path(_SavePath) / UrlToFileName(url);
    d->done = std::move(done);
    d->failed = std::move(failed);
    m_current = d;
    // Started while the player is loading, the download is registered but sends nothing. A later
    // StartDownLoadFile with the same address, once loading is done, sends its first request.
    if (_isStopDown) {
        d->held = true;
        return;
    }
    Head(d);
}

// Asks for the headers before any bytes, as the length and the validator decide whether what is on
// disk can be continued.
void FileControllerManager::Head(const std::shared_ptr<Download>& d) {
    auto request = platform::HttpRequest::Create(d->url, platform::HttpMethod::Head);
    std::weak_ptr<Download> weak = d;
    engine::Ref<FileControllerManager> self(this);
    request->onFinished = [self, weak](const platform::HttpRequestPtr& sent, const platform::HttpResult& r) {
        auto d = weak.lock();
        // A request given up (held, or replaced) may still complete: only the current one counts.
        if (!self || !d || d->ended || d->held || d->request != sent)
            return;
        d->request.reset();
        if (!r.isSuccessStatus()) {
            engine::Log::Info("获取不到资源文件");
            return self->Finish(d, r.hasAnswer() ? fmt::format("HTTP status {}", r.status) : r.errorText);
        }
        std::int64_t total = -1;
        if (!ParseWhole(r.headers.Get("Content-Length").value_or(""), total))
            return self->Finish(d, "the server names no length for the file");
        engine::Log::Info(fmt::format("获取视频总的大小{}", total));
        d->total = total;
        // The ETag is preferred, Last-Modified stands in for it, and an empty text means the
        // server gave neither.
        std::string validator = r.headers.Get("ETag").value_or(r.headers.Get("Last-Modified").value_or(""));
        auto validatorFile = ValidatorPath(d->target);
        // Without a validator nothing tells an old half from the file as it is now: start over.
        if (FileLength(d->target) > 0 && (validator.empty() || ReadText(validatorFile) != validator)) {
            engine::Log::Info(validator.empty()
                                  ? "FileControllerManager: the server names no validator; starting over"
                                  : "FileControllerManager: the file changed on the server; starting over");
            Truncate(d->target, 0);
        }
        d->validator = validator;
        // Written after the old bytes were cut and before new ones are asked for. In the other
        // order, a stop in between would leave old bytes beside the new validator, and the next
        // start would take them for a match.
        std::ofstream(validatorFile, std::ios::trunc) << validator << '\n';
        self->Next(d);
    };
    // Stored before sending, as the handler accepts an answer just for the request the download
    // holds.
    d->request = request;
    if (!platform::Services::http().Send(request))
        Finish(d, "the request could not be sent");
}

void FileControllerManager::Next(const std::shared_ptr<Download>& d) {
    std::int64_t have = FileLength(d->target);
    engine::Log::Info(fmt::format("已下载长度{}", have));
    if (have > d->total) {
        engine::Log::Info(
            "FileControllerManager: the file on disk is longer than the server's; starting over");
        Truncate(d->target, 0);
        have = 0;
    }
    // Also the way out for a file that was already whole when the download started: no range is
    // asked for.
    if (have == d->total)
        return Finish(d, {});
    // At least one byte is asked for, so the range is not empty. With the default of 1000000000
    // and a file of 2500000000 bytes, the ranges are 0-999999999, 1000000000-1999999999 and
    // 2000000000-2499999999.
    auto chunk = static_cast<std::int64_t>(std::max(1.0, loadedBytes));
    std::int64_t last = std::min(d->total, have + chunk) - 1;
    auto request = platform::HttpRequest::Create(d->url);
    request->headers().Add("Range", fmt::format("bytes={}-{}", have, last));
    // If-Range makes the server honour the range just when its file still has this validator.
    // Otherwise it sends the whole file with status 200, which OnPart handles.
    if (have > 0 && !d->validator.empty())
        request->headers().Add("If-Range", d->validator);
    request->downloadPath = d->target.string();
    request->downloadAppend = have > 0;
    request->timeout = 24 * 3600;
    std::weak_ptr<Download> weak = d;
    engine::Ref<FileControllerManager> self(this);
    request->onFinished = [self, weak, have](const platform::HttpRequestPtr& sent,
                                             const platform::HttpResult& r) {
        auto d = weak.lock();
        if (!self || !d || d->ended || d->held || d->request != sent)
            return;
        d->request.reset();
        self->OnPart(d, have, r.hasAnswer(), r.status, r.headers.Get("Content-Range").value_or(""),
                     r.hasAnswer() ? std::string() : r.errorText);
    };
    // The bytes already on disk count too: 1000000000 there and 250000000 received of 2500000000
    // give 0.5. The division is done in doubles, as a float cannot hold byte counts of this size
    // exactly.
    request->onDownloadProgress = [self, weak, have](int64_t got, int64_t) {
        auto d = weak.lock();
        if (self && d && d->total > 0)
            self->_Progree =
                static_cast<float>(static_cast<double>(have + got) / static_cast<double>(d->total));
    };
    d->request = request;
    if (!platform::Services::http().Send(request))
        Finish(d, "the request could not be sent");
}

void FileControllerManager::OnPart(const std::shared_ptr<Download>& d, std::int64_t have, bool answered,
                                   int status, const std::string& contentRange, const std::string& error) {
    if (!answered) {
        // What arrived stays on disk: the next buffering-done report resumes from there.
        engine::Log::Info("下载失败" + error);
        return Finish(d, error);
    }
    if (status == 200) {
        // A first request may be answered with the whole file. When its length is right, Next
        // finds nothing left to ask for and reports success.
        if (have == 0 && FileLength(d->target) == d->total)
            return Next(d);
        // A server that ignores the range sends the whole file, which the resume appended: start over.
        if (have == 0)
            return Finish(d, "the server's file is not as long as it said");
        engine::Log::Info("FileControllerManager: the server sent the whole file to a resume; starting over");
        return Restart(d);
    }
    if (status != 206)
        return Finish(d, fmt::format("HTTP status {}", status));
    std::int64_t first = 0, last = 0, total = 0;
    // The answer must begin where the file ended and name the same total. With 1000 bytes on disk,
    // a range starting at 900 would repeat 100 of them.
    if (!ParseContentRange(contentRange, first, last, total) || first != have || total != d->total) {
        // Bytes of another range or of another version of the file: what they joined to is not kept.
        engine::Log::Info("FileControllerManager: the answer's range \"" + contentRange +
                          "\" does not continue the file; starting over");
        return Restart(d);
    }
    std::int64_t now = FileLength(d->target);
    // Bytes past the named range are cut: when last is 999, the file may hold 1000 bytes at most.
    if (now > last + 1)
        Truncate(d->target, last + 1);
    // Without this stop Next would ask for the same range again without end. A part shorter than
    // its range is accepted, and Next goes on from where it stopped.
    if (now <= have)
        return Finish(d, "the server sent none of the range it named");
    Next(d);
}

void FileControllerManager::Restart(const std::shared_ptr<Download>& d) {
    Truncate(d->target, 0);
    // A server that keeps answering so is not followed round for ever.
    if (++d->restarts > kMaxRestarts)
        return Finish(d, "the server's file keeps changing");
    // Back to Head and not to Next, as the length and the validator may have changed along with
    // the file.
    Head(d);
}

// An empty error means success. The first outcome counts, and a later call for the same download
// returns at once.
void FileControllerManager::Finish(const std::shared_ptr<Download>& d, const std::string& error) {
    if (d->ended)
        return;
    d->ended = true;
    if (m_current == d)
        m_current.reset();
    if (error.empty()) {
        // Set here as well, since a file that was already whole brought no progress report.
        _Progree = 1;
        engine::Log::Info("文件下载成功,存储地址为" + d->target.string());
        if (d->done)
            d->done(d->target.string());
    } else {
        engine::Log::Warning("FileControllerManager: " + d->url + ": " + error);
        if (d->failed)
            d->failed(error);
    }
}

} // namespace vr
