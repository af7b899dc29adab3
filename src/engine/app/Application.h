// The process as the app sees it: folders, platform profile, quit, pause and focus, reachability,
// links out and in, and the clipboard.
#pragma once

#include "engine/core/Delegate.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

enum class PlatformProfile { AndroidPhone, StandaloneHeadset, Desktop };
enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

struct ApplicationConfig {
    // The app's private files; the media cache lives in its parent folder.
    std::filesystem::path persistentDataPath;
    std::filesystem::path streamingAssetsPath;
    // Settings and keys live here, outside the data folder.
    std::filesystem::path configPath;
    PlatformProfile profile { PlatformProfile::AndroidPhone };
    std::string version { "1.0.0" };
    std::string identifier { "com.vesk.vidro" };
    std::string productName { "Vidro" };
};

class Application final {
public:
    static void Configure(ApplicationConfig config);
    static const ApplicationConfig& config();

    static std::string persistentDataPath();
    // The parent folder of the data folder.
    static std::string persistentDataParentPath();
    static std::string streamingAssetsPath();
    static std::string configPath();
    static PlatformProfile platform();
    static bool isMobilePlatform() { return platform() == PlatformProfile::AndroidPhone; }
    static const std::string& version();
    static const std::string& identifier();

    // Asks the host to end the run (OnApplicationQuit runs at once).
    static void Quit();
    static bool quitRequested();

    // The host reports pause and focus changes through these; components get their callbacks.
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    static bool isPaused();
    static Event<bool>& paused();
    static Event<bool>& focusChanged();

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);

    // Only http and https addresses are opened; each is recorded for the host (and tests) to see.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();

    static std::string clipboard();
    static void SetClipboard(std::string text);

    // The link the app was opened with, and a notice when a new one arrives while running.
    static const std::string& absoluteURL();
    static void ActivateDeepLink(std::string url);
    static Event<std::string>& deepLinkActivated();
};

} // namespace engine
