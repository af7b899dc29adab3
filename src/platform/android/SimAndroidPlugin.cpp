/*
 * Plays the Android plug-in from scripted fields. Most calls are recorded first, then answered
 * directly, through callbacks on a worker thread, or as messages posted to the main thread. The
 * worker takes jobs from m_work in order; m_mutex guards that queue, its flags and the call
 * record. Jobs carry copies of the callbacks and data they need, so later changes to the script do
 * not alter an answer already queued. Discovery must come before a connection can succeed.
 */
#include "platform/android/SimAndroidPlugin.h"

#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "platform/android/GalleryFolder.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace platform {

// The thread starts in the constructor body, when the mutex, queue and flags it uses are already
// constructed.
SimAndroidPlugin::SimAndroidPlugin() {
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_work.empty(); });
            // An empty queue after the wait can only mean stop was requested, so jobs already
            // queued still run before the thread ends.
            if (m_work.empty())
                return;
            auto work = std::move(m_work.front());
            m_work.pop_front();
            // Set before the lock is released, so WaitIdle does not take the empty queue for
            // idleness while the job is still running.
            m_busy = true;
            // The job runs unlocked, because a callback may call back into the plug-in, and Record
            // and OnPluginThread take the same mutex.
            lock.unlock();
            work();
            lock.lock();
            m_busy = false;
            // WaitIdle sleeps on the same condition variable as the worker and needs waking when a
            // job ends.
            m_wake.notify_all();
        }
    });
}

// Blocks until the queued jobs have run. The lock is released before the join, since the worker
// needs it to see the flag and finish.
SimAndroidPlugin::~SimAndroidPlugin() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SimAndroidPlugin::Record(std::string method, std::vector<std::string> args) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back({std::move(method), std::move(args)});
}

// Returns a copy made under the lock, so the caller can read it while other calls are being
// recorded.
std::vector<SimAndroidPlugin::Call> SimAndroidPlugin::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Matches the recorded name exactly, which often differs from the C++ one: ConnectDevice is found
// as "connect", InitOneKeyLogin as "Init".
std::vector<SimAndroidPlugin::Call> SimAndroidPlugin::CallsTo(const std::string& method) const {
    std::vector<Call> out;
    for (auto& c : calls())
        if (c.method == method)
            out.push_back(c);
    return out;
}

void SimAndroidPlugin::OnPluginThread(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    m_wake.notify_all();
}

// Returns false if time runs out first. Called from inside a job it can only time out, as m_busy
// stays set until that job returns. Messages posted by SendAnswers are not covered.
bool SimAndroidPlugin::WaitIdle(double seconds) {
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::duration<double>(seconds),
                           [this] { return m_work.empty() && !m_busy; });
}

std::string SimAndroidPlugin::FoundDevicesJson() const {
    auto list = nlohmann::ordered_json::array();
    for (const auto& c : m_found) {
        auto device = nlohmann::ordered_json::object();
        // An unnamed camera leaves the key out altogether, which a reader can tell apart from an
        // empty name.
        if (c.deviceName)
            device["deviceName"] = *c.deviceName;
        device["deviceAddress"] = c.deviceAddress;
        list.push_back(std::move(device));
    }
    return list.dump();
}

void SimAndroidPlugin::AddWifiDeviceCallback(std::shared_ptr<WifiDeviceCallback> callback) {
    Record("addWifiDeviceCallback");
    if (callback)
        m_wifiCallbacks.push_back(std::move(callback));
}

std::string SimAndroidPlugin::GetWifiDeviceList() {
    Record("getWifiDeviceList");
    return deviceListText ? *deviceListText : FoundDevicesJson();
}

void SimAndroidPlugin::DiscoverDevice() {
    Record("discoverDevice");
    // Takes a snapshot: cameras edited afterwards affect neither the device list nor connections
    // until the next discovery.
    m_found = cameras;
    OnPluginThread([callbacks = m_wifiCallbacks, json = FoundDevicesJson()] {
        for (auto& c : callbacks)
            if (c->receiveAllDevice)
                c->receiveAllDevice(json);
    });
}

// Succeeds only for an address in the last discovery whose camera was connectable then. Before any
// discovery m_found is empty, so each attempt reports "connection failed".
void SimAndroidPlugin::ConnectDevice(const std::string& address) {
    Record("connect", {address});
    bool ok = false;
    for (const auto& c : m_found)
        ok = ok || (c.deviceAddress == address && c.connectable);
    OnPluginThread([callbacks = m_wifiCallbacks, ok] {
        for (auto& c : callbacks) {
            if (ok && c->onConnectSucceed)
                c->onConnectSucceed();
            else if (!ok && c->interruptReason)
                c->interruptReason("connection failed");
        }
    });
}

void SimAndroidPlugin::DisconnectDevice() {
    Record("disconnect");
}

void SimAndroidPlugin::SendZipMsg() {
    Record("sendZipMsg");
    // Each callback gets full progress before the clip list, so a listener sees the transfer
    // finish before its result.
    OnPluginThread([callbacks = m_wifiCallbacks, json = clipsJson, folder = clipsFolder] {
        for (auto& c : callbacks) {
            if (c->getMediaProgress)
                c->getMediaProgress("100");
            if (c->onReceiveZip)
                c->onReceiveZip(json, folder);
        }
    });
}

// Clears the list for later jobs only; those already queued hold their own copies and still reach
// the old callbacks.
void SimAndroidPlugin::DestroyWifiController() {
    Record("onDestroy");
    m_wifiCallbacks.clear();
}

void SimAndroidPlugin::Interrupt(const std::string& reason) {
    OnPluginThread([callbacks = m_wifiCallbacks, reason] {
        for (auto& c : callbacks)
            if (c->interruptReason)
                c->interruptReason(reason);
    });
}

std::string SimAndroidPlugin::GetAllVideo() {
    Record("getAllVideo");
    return galleryFolder ? ListGalleryFolder(*galleryFolder, false) : galleryVideosJson;
}

std::string SimAndroidPlugin::GetAlbums() {
    Record("getAlbums");
    return galleryFolder ? ListGalleryFolder(*galleryFolder, true) : galleryAlbumsJson;
}

void SimAndroidPlugin::LoadImage(const std::string& path, int width, int height,
                                 std::shared_ptr<OnLoadImageListener> listener) {
    Record("loadImage", {path, std::to_string(width), std::to_string(height)});
    // Looked up on the calling thread, so the job does not touch the pictures map. A path without
    // an entry leads to onLoadFailed.
    auto it = pictures.find(path);
    std::optional<std::string> picture;
    if (it != pictures.end())
        picture = it->second;
    OnPluginThread([listener, path, picture] {
        if (!listener)
            return;
        if (picture && listener->onLoad)
            listener->onLoad(path, *picture);
        else if (!picture && listener->onLoadFailed)
            listener->onLoadFailed();
    });
}

int64_t SimAndroidPlugin::GetNetSpeed() {
    Record("getNetSpeed");
    return netSpeedSource ? netSpeedSource() : netSpeed;
}

std::string SimAndroidPlugin::GetDeviceId() {
    Record("getDeviceId");
    return deviceId;
}

std::string SimAndroidPlugin::GetLanguage() {
    Record("getLanguage");
    return language;
}

bool SimAndroidPlugin::IsHaveCalendarPermission() {
    Record("IsHaveCalendarPermission");
    return calendarPermission;
}

// Ids count up from 1001 and are not reused after a deletion, because m_nextEvent only grows.
int64_t SimAndroidPlugin::AddEventsForNext5Months(const std::string& reminderText) {
    Record("addEventsForNext5Months", {reminderText});
    int64_t id = m_nextEvent++;
    m_events[id] = reminderText;
    return id;
}

void SimAndroidPlugin::DeleteCalendarEvent(int64_t id) {
    Record("deleteCalendarEvent", {std::to_string(id)});
    m_events.erase(id);
}

// One posted job sends the whole list, keeping the answers in their scripted order.
void SimAndroidPlugin::SendAnswers(const std::string& objectName, const std::vector<Answer>& answers) {
    // The Java side answers through the engine's messages, which run on the main thread.
    engine::MainThread::Post([objectName, answers] {
        for (const auto& a : answers)
            engine::SendMessage(objectName, a.method, a.text);
    });
}

void SimAndroidPlugin::StartFaceDetect(const std::string& token) {
    // The token is a credential: recorded for tests to compare, never logged.
    Record("StartDetect", {token});
    // Works on a copy, so faceAnswers keeps its "{token}" marks for the next check with another
    // token.
    auto answers = faceAnswers;
    const std::string mark = "{token}";
    for (auto& a : answers)
        for (size_t at; (at = a.text.find(mark)) != std::string::npos;)
            a.text.replace(at, mark.size(), token);
    SendAnswers("FaceID", answers);
}

// Replaces the script for later checks. An unknown word returns false and leaves the current
// answers as they were; "silent" sends only the first message, so the check does not end.
bool SimAndroidPlugin::ScriptFaceCheck(const std::string& outcome) {
    if (outcome == "pass")
        faceAnswers = {{"OnPreDetectFinish", "camera ready"},
                       {"OnLivenessFileCallback", "liveness model stored"},
                       {"OnDetectFinish", "liveness-passed:{token}"}};
    else if (outcome == "fail")
        faceAnswers = {{"OnPreDetectFinish", "camera ready"}, {"OnDetectFailed", "face did not match"}};
    else if (outcome == "cancel")
        faceAnswers = {{"OnPreDetectFinish", "camera ready"}, {"OnDetectFailed", "cancelled by the user"}};
    else if (outcome == "silent")
        faceAnswers = {{"OnPreDetectFinish", "camera ready"}};
    else
        return false;
    return true;
}

void SimAndroidPlugin::InitOneKeyLogin(const std::string& channel, const std::string& logEnabled) {
    Record("Init", {channel, logEnabled});
}

void SimAndroidPlugin::GetLoginToken(const std::string& privacyTitle, const std::string& privacyUrl,
                                     const std::string& agreementTitle, const std::string& agreementUrl,
                                     const std::string& landscape) {
    Record("GetLoginToken", {privacyTitle, privacyUrl, agreementTitle, agreementUrl, landscape});
    // Sends whatever loginAnswers holds; the arguments are recorded but do not influence the
    // result.
    SendAnswers("UMeng", loginAnswers);
}

void SimAndroidPlugin::StartAnalytics(const std::string& appId, const std::string& channel) {
    Record("StartAnalytics", {appId, channel});
}

} // namespace platform
