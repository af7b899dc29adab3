// The headset input method's keyboard service: it draws its keyboard into an RGBA picture, takes
// touches in that picture's pixels and reports committed text, key codes and whether its keyboard
// shows. One proxy object per connection; every call is made on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class VrKeyboardProxy {
public:
    virtual ~VrKeyboardProxy() = default;
    // Width and height of the keyboard picture in pixels.
    virtual std::vector<int> getSize() = 0;
    // width x height x 4 bytes, rows from the top.
    virtual std::vector<uint8_t> getTextureData() = 0;
    // The picture changed since it was last read.
    virtual bool isNeedRefresh() = 0;
    virtual bool show(int typeInput, int typeText) = 0;
    virtual bool hide() = 0;
    virtual bool onTouch(float x, float y, int type) = 0;
    // 0 nothing, -1 text was committed (read it with getCommitString), else an Android key code.
    virtual int getCommitCode() = 0;
    virtual std::string getCommitString() = 0;
    virtual bool isShow() = 0;
};

class VrKeyboardService {
public:
    virtual ~VrKeyboardService() = default;
    // The service's proxy; null on a device without the service.
    virtual std::shared_ptr<VrKeyboardProxy> Connect() = 0;
};

// Scripted: the test (or the demo) sets the picture, shows and hides the keyboard, commits text and
// keys, and reads the touches the app sent. Keys laid out with AddKey commit on a touch that goes down
// and up inside them, as the real keyboard does.
class SimVrKeyboardService final : public VrKeyboardService,
                                   public std::enable_shared_from_this<SimVrKeyboardService> {
public:
    struct Touch {
        float x, y;
        int type;
    };

    std::shared_ptr<VrKeyboardProxy> Connect() override;

    void SetPresent(bool present) { m_present = present; }
    // A new picture: filled with one colour, or given whole; the app is told it changed.
    void SetPicture(int width, int height, uint32_t rgba);
    void SetPixels(std::vector<uint8_t> pixels);
    void SetShown(bool shown) { m_shown = shown; }
    void CommitText(std::string text) { m_commits.push_back({-1, std::move(text)}); }
    void CommitKey(int code) { m_commits.push_back({code, {}}); }
    // A key in picture pixels: text to commit, or a key code when text is empty.
    void AddKey(float x, float y, float width, float height, std::string text, int code = 0);

    bool shown() const { return m_shown; }
    int connections() const { return m_connections; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<Touch>& touches() const { return m_touches; }
    // "show" and "hide" calls, in order.
    const std::vector<std::string>& requests() const { return m_requests; }
    int pictureReads() const { return m_reads; }

private:
    class Proxy;
    struct Commit {
        int code;
        std::string text;
    };
    struct Key {
        float x, y, width, height;
        std::string text;
        int code;
    };
    void Touched(float x, float y, int type);

    bool m_present{true};
    bool m_shown{false};
    bool m_refresh{true};
    int m_width{780};
    int m_height{390};
    std::vector<uint8_t> m_pixels = std::vector<uint8_t>(780u * 390u * 4u, 0xFF);
    std::deque<Commit> m_commits;
    Commit m_current{0, {}};
    std::vector<Key> m_keys;
    const Key* m_pressed{nullptr};
    std::vector<Touch> m_touches;
    std::vector<std::string> m_requests;
    int m_connections{0};
    int m_reads{0};
};

} // namespace platform
