// The media cache's side of a media server: answers of any status, range, length and body to its ranged
// requests, and the stream and length record a later start finds in its folder. Whatever comes, a stream
// counted as cached is whole: its file as long as its record says.
#include "engine/video/MediaCache.h"
#include "support/FuzzRun.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using engine::video::CacheStatus;
using engine::video::FetchAnswer;
using engine::video::MediaCache;
using engine::video::StreamFetcher;

// One answer as the input spells it; broken makes the transfer end in a transport error, even
// after the whole body was handed over.
struct ScriptedAnswer {
    int status{200};
    std::string contentRange;
    std::string contentLength;
    std::string body;
    bool broken{false};
};

// Hands out the script's answers in turn, each from the main loop, never within Get.
class ScriptedFetcher final : public StreamFetcher {
public:
    explicit ScriptedFetcher(std::vector<ScriptedAnswer> script) : m_script(std::move(script)) {}

    // Only files the handlers under a new id, whatever range was asked for; Step calls them later.
    uint64_t Get(const std::string&, int64_t, int64_t, const Headers&, Handlers handlers) override {
        m_pending[m_next] = std::move(handlers);
        return m_next++;
    }
    void Cancel(uint64_t id) override { m_pending.erase(id); }

    // Answers what waits; false once nothing does.
    bool Step() {
        // The empty-script test also keeps the modulo below from dividing by zero; with no script,
        // requests stay unanswered.
        if (m_pending.empty() || m_script.empty())
            return false;
        // Takes the oldest request, since ids only grow. The handlers are copied, so a Cancel from
        // inside a callback can erase the map entry without destroying the function that is
        // running.
        auto [id, h] = *m_pending.begin();
        // The script starts over when used up: with 4 answers, the fifth request gets the first
        // one again.
        const auto& s = m_script[m_answered++ % m_script.size()];
        FetchAnswer a;
        a.status = s.status;
        a.contentRange = s.contentRange;
        a.contentLength = s.contentLength;
        // The head or data handler may cancel this very request, so this is asked again before
        // each further call.
        auto live = [&] { return m_pending.count(id) > 0; };
        if (!s.body.empty() && h.head)
            h.head(a);
        const auto* bytes = reinterpret_cast<const uint8_t*>(s.body.data());
        // The body arrives in two parts, so a cancel can fall between them: 5 bytes come as 2 and
        // 3, and a single byte comes only through the second call.
        size_t half = s.body.size() / 2;
        if (live() && s.status / 100 == 2 && half > 0)
            h.data(bytes, half);
        if (live() && s.status / 100 == 2 && s.body.size() > half)
            h.data(bytes + half, s.body.size() - half);
        if (!live())
            return true;
        // Forgotten before done runs, so the request no longer counts as waiting if done starts
        // another.
        m_pending.erase(id);
        a.transportError = s.broken;
        h.done(a);
        return true;
    }

private:
    std::vector<ScriptedAnswer> m_script;
    std::map<uint64_t, Handlers> m_pending;
    uint64_t m_next{1};
    size_t m_answered{0};
};

int64_t ReadLength(const std::filesystem::path& p) {
    std::ifstream in(p);
    // Stays -1 when the file is absent or empty, which no real file length equals.
    int64_t n = -1;
    in >> n;
    return n;
}

// Checks the promise only for a stream the cache reports as cached; any other status passes.
void CheckWhole(MediaCache& cache, const std::string& url) {
    if (cache.Status(url) != CacheStatus::Cached)
        return;
    auto names = MediaCache::FileNamesOf(url);
    auto media = cache.folder() / names[1];
    // With an error code a missing file reaches Expect as a broken property instead of throwing.
    std::error_code ec;
    auto size = std::filesystem::file_size(media, ec);
    fuzzing::Expect(!ec, "a cached stream without its file");
    fuzzing::Expect(static_cast<int64_t>(size) == ReadLength(cache.folder() / names[2]),
                    "a cached stream whose file is not as long as its record");
}

} // namespace

// The first byte picks the side under test: even plants leftover files and opens them, odd plays a
// scripted server. The rest is cut into 16 pieces, padded with empty ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    fuzzing::FuzzRun run;
    auto folder = run.dataFolder() / "media";
    std::filesystem::create_directories(folder);
    const std::string url = "http://media.test/clip.mp4";
    auto pieces = fuzzing::Pieces(data + 1, size - 1, 16);
    if (data[0] % 2 == 0) {
        // What an earlier run left: a stream and its length record.
        auto names = MediaCache::FileNamesOf(url);
        // Each temporary stream closes at the end of its statement, so both files are on disk
        // before the cache is made.
        std::ofstream(folder / names[1], std::ios::binary) << (pieces.size() > 0 ? pieces[0] : "");
        std::ofstream(folder / names[2], std::ios::binary) << (pieces.size() > 1 ? pieces[1] : "");
        // The empty script leaves any request unanswered, so the planted files alone decide what
        // counts as cached.
        MediaCache cache(folder, std::make_unique<ScriptedFetcher>(std::vector<ScriptedAnswer>{}));
        std::string error;
        auto reader = cache.OpenStream(url, &error);
        CheckWhole(cache, url);
        return 0;
    }
    std::vector<ScriptedAnswer> script;
    // Four pieces make one answer: status, range, length, body. With 16 pieces, i runs 0, 4, 8,
    // 12, giving four answers.
    for (size_t i = 0; i + 3 < pieces.size() || (i < pieces.size() && script.empty()); i += 4) {
        ScriptedAnswer a;
        const std::string& status = pieces[i];
        int code = 0;
        // Reads leading digits only, so "206!" gives 206 and also marks the answer broken; text
        // without a number leaves 0.
        std::from_chars(status.data(), status.data() + status.size(), code);
        a.status = code;
        a.broken = !status.empty() && status.back() == '!';
        a.contentRange = i + 1 < pieces.size() ? pieces[i + 1] : "";
        a.contentLength = i + 2 < pieces.size() ? pieces[i + 2] : "";
        a.body = i + 3 < pieces.size() ? pieces[i + 3] : "";
        script.push_back(std::move(a));
    }
    auto fetcher = std::make_unique<ScriptedFetcher>(std::move(script));
    // Taken before the move empties fetcher; the cache owns the object, and this pointer only
    // drives it.
    auto* scripted = fetcher.get();
    MediaCache cache(folder, std::move(fetcher));
    cache.SetChunkSize(64);
    cache.SetCapacity(1 << 20);
    cache.Add(url);
    // The script repeats without end, so a cache that keeps asking again would never run out of
    // answers; 256 steps bound it.
    for (int steps = 0; steps < 256 && scripted->Step(); ++steps) {
    }
    CheckWhole(cache, url);
    return 0;
}
