/*
 * Imitates a headset keyboard whose keys are rectangles and whose commits are read back by
 * polling. Connect hands out a Proxy that shares ownership of the service and works directly on
 * its state. A press and release on the same key queues a commit; the client takes it with
 * getCommitCode and then reads its text with getCommitString.
 */
#include "platform/VrKeyboardService.h"

#include <utility>

namespace platform {

namespace {
constexpr int kActionDown = 0;
constexpr int kActionUp = 1;
} // namespace

class SimVrKeyboardService::Proxy final : public VrKeyboardProxy {
public:
    explicit Proxy(std::shared_ptr<SimVrKeyboardService> s) : m_s(std::move(s)) {}

    std::vector<int> getSize() override { return {m_s->m_width, m_s->m_height}; }
    std::vector<uint8_t> getTextureData() override {
        ++m_s->m_reads;
        return m_s->m_pixels;
    }
    // Asking clears the flag, so a changed picture is reported once.
    bool isNeedRefresh() override { return std::exchange(m_s->m_refresh, false); }
    bool show(int typeInput, int typeText) override {
        m_s->m_requests.push_back("show " + std::to_string(typeInput) + " " + std::to_string(typeText));
        return true;
    }
    bool hide() override {
        m_s->m_requests.push_back("hide");
        return true;
    }
    bool onTouch(float x, float y, int type) override {
        m_s->Touched(x, y, type);
        return true;
    }
    int getCommitCode() override {
        // 0 means nothing is queued. m_current is then left alone, so getCommitString still
        // returns the previous text.
        if (m_s->m_commits.empty())
            return 0;
        m_s->m_current = std::move(m_s->m_commits.front());
        m_s->m_commits.pop_front();
        return m_s->m_current.code;
    }
    std::string getCommitString() override { return m_s->m_current.text; }
    bool isShow() override { return m_s->m_shown; }

private:
    std::shared_ptr<SimVrKeyboardService> m_s;
};

std::shared_ptr<VrKeyboardProxy> SimVrKeyboardService::Connect() {
    if (!m_present)
        return nullptr;
    ++m_connections;
    // shared_from_this needs the service itself to be held by a shared_ptr.
    return std::make_shared<Proxy>(shared_from_this());
}

void SimVrKeyboardService::SetPicture(int width, int height, uint32_t rgba) {
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 0; i < m_pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            m_pixels[i + c] = static_cast<uint8_t>(rgba >> (24 - 8 * c));
    m_refresh = true;
}

void SimVrKeyboardService::SetPixels(std::vector<uint8_t> pixels) {
    m_pixels = std::move(pixels);
    m_refresh = true;
}

void SimVrKeyboardService::AddKey(float x, float y, float width, float height, std::string text, int code) {
    m_keys.push_back({x, y, width, height, std::move(text), code});
    // m_pressed points into m_keys, whose elements may move when one is added, so a press under
    // way is dropped.
    m_pressed = nullptr;
}

void SimVrKeyboardService::Touched(float x, float y, int type) {
    m_touches.push_back({x, y, type});
    auto at = [&]() -> const Key* {
        // The far edges are outside: with keys 10 wide at x 0 and 10, x = 10 hits the second. On
        // overlap the key added first wins.
        for (const auto& k : m_keys)
            if (x >= k.x && x < k.x + k.width && y >= k.y && y < k.y + k.height)
                return &k;
        return nullptr;
    };
    if (type == kActionDown) {
        m_pressed = at();
    } else if (type == kActionUp) {
        const Key* k = at();
        // A key with text commits -1 plus the text, a key without text its own code. Releasing off
        // the pressed key commits nothing.
        if (k && k == m_pressed)
            m_commits.push_back({k->text.empty() ? k->code : -1, k->text});
        m_pressed = nullptr;
    }
}

} // namespace platform
