// A scripted plug-in: cameras, gallery, pictures, calendar and the answers of face check and one-key login.
// Every call is recorded; callbacks come the way the real plug-in sends them (its own thread or messages).
#pragma once

#include "platform/AndroidPlugin.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

class SimAndroidPlugin final : public AndroidPlugin {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    struct Camera {
        std::optional<std::string> deviceName; // a camera without one is sent without the key
        std::string deviceAddress;
        bool connectable{true};
    };
    // One message to a named object: method and its text argument.
    struct Answer {
        std::string method;
        std::string text;
    };

    SimAndroidPlugin();
    ~SimAndroidPlugin() override;

    void AddWifiDeviceCallback(std::shared_ptr<WifiDeviceCallback> callback) override;
    void CheckLocationPermission() override { Record("checkLocationPermission"); }
    std::string GetWifiDeviceList() override;
    void DiscoverDevice() override;
    void ConnectDevice(const std::string& address) override;
    void DisconnectDevice() override;
    void SendZipMsg() override;
    void DestroyWifiController() override;
    std::string GetAllVideo() override;
    std::string GetAlbums() override;
    void LoadImage(const std::string& path, int width, int height,
                   std::shared_ptr<OnLoadImageListener> listener) override;
    int64_t GetNetSpeed() override;
    std::string GetDeviceId() override;
    std::string GetLanguage() override;
    bool IsHaveCalendarPermission() override;
    void RequestCalendarPermissions() override { Record("RequestCalendarPermissions"); }
    int64_t AddEventsForNext5Months(const std::string& reminderText) override;
    void DeleteCalendarEvent(int64_t id) override;
    void StartFaceDetect(const std::string& token) override;
    void InitOneKeyLogin(const std::string& channel, const std::string& logEnabled) override;
    void GetLoginToken(const std::string& privacyTitle, const std::string& privacyUrl,
                       const std::string& agreementTitle, const std::string& agreementUrl,
                       const std::string& landscape) override;
    void StartAnalytics(const std::string& appId, const std::string& channel) override;

    // Script. Cameras are what discovery finds; the device list answers with the cameras found so far.
    std::vector<Camera> cameras;
    // When set, the device list answers this text instead (for damaged or empty answers).
    std::optional<std::string> deviceListText;
    std::string clipsJson{"[]"};
    std::string clipsFolder{"/sdcard/DCIM/Camera"};
    std::string galleryVideosJson{"[]"};
    std::string galleryAlbumsJson{"[]"};
    // When set, the gallery lists the videos and photos of this folder instead of the texts above.
    std::optional<std::string> galleryFolder;
    std::map<std::string, std::string> pictures; // path -> encoded picture; others fail to load
    int64_t netSpeed{0};
    // Where the speed comes from instead, when set (a desktop's own traffic meter).
    std::function<int64_t()> netSpeedSource;
    std::string deviceId{"sim-device-0001"};
    std::string language{"zh_CN"};
    bool calendarPermission{false};
    // "{token}" in an answer's text stands for the verification token the check was started with.
    std::vector<Answer> faceAnswers{{"OnPreDetectFinish", "ready"}, {"OnDetectFinish", "sim-face-result"}};
    // What the face check answers as its user makes it end: the face matched (the result token names the
    // verification token, as the demo server expects), it did not, the user left the check, or the check
    // never ends. "pass", "fail", "cancel", "silent"; false for another word.
    bool ScriptFaceCheck(const std::string& outcome);
    std::vector<Answer> loginAnswers{{"GetLoginTokenSuccess", "sim-carrier-token"}};

    // The link drops, as the plug-in reports it.
    void Interrupt(const std::string& reason);
    // Waits (bounded) until the plug-in thread has run every callback queued so far.
    bool WaitIdle(double seconds = 5);

    std::vector<Call> calls() const;
    std::vector<Call> CallsTo(const std::string& method) const;
    const std::map<int64_t, std::string>& calendarEvents() const { return m_events; }

private:
    void Record(std::string method, std::vector<std::string> args = {});
    void OnPluginThread(std::function<void()> work);
    std::string FoundDevicesJson() const;
    void SendAnswers(const std::string& objectName, const std::vector<Answer>& answers);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_busy{false};
    bool m_stop{false};
    std::thread m_thread;

    std::vector<Call> m_calls;
    std::vector<std::shared_ptr<WifiDeviceCallback>> m_wifiCallbacks;
    std::vector<Camera> m_found;
    std::map<int64_t, std::string> m_events;
    int64_t m_nextEvent{1001};
};

} // namespace platform
