// Links out of the app: the native share sheet, web and app-market pages, the app's settings page and other
// installed apps.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Share {
public:
    virtual ~Share() = default;
    virtual void ShareText(const std::string& text) = 0;
    // Web pages (http, https) and app-market pages ("market://details?id=..." and the makers' own market
    // schemes); false, and nothing opens, for any other address.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Whether OpenUrl takes the address.
    static bool IsOpenableUrl(const std::string& url);
    virtual void OpenAppSettings() = 0;
    // False when no such app is installed.
    virtual bool LaunchApp(const std::string& packageName) = 0;
};

// Records what was asked for; on a desktop nothing more can happen.
class RecordingShare final : public Share {
public:
    void ShareText(const std::string& text) override { m_shared.push_back(text); }
    bool OpenUrl(const std::string& url) override;
    void OpenAppSettings() override { ++m_settingsOpened; }
    bool LaunchApp(const std::string& packageName) override;

    std::vector<std::string> installedApps;
    // A desktop has no market app: its pages are recorded but do not open unless a test installs one.
    bool marketInstalled{false};
    const std::vector<std::string>& shared() const { return m_shared; }
    const std::vector<std::string>& openedUrls() const { return m_opened; }
    int settingsOpened() const { return m_settingsOpened; }
    const std::vector<std::string>& launched() const { return m_launched; }

private:
    std::vector<std::string> m_shared;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_launched;
    int m_settingsOpened{0};
};

} // namespace platform
