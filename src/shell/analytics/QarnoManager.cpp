/*
 * Forwards events, logins, install data and super properties to the analytics service, with every
 * such call run inside Guarded so that an exception becomes a log line and the caller carries on.
 * Instance hands back the kept component or makes one. Awake records the component as the last
 * instance, keeps its object across scene loads, registers the super properties and only then
 * starts listening for deep links.
 */
#include "shell/analytics/QarnoManager.h"

#include "engine/app/Application.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "platform/Services.h"
#include "shell/services/Util.h"

#include <exception>

namespace vr {

ENGINE_COMPONENT(QarnoManager)

namespace {

// The service is outside code: whatever it throws ends here, in the log.
template <typename F> void Guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Qarno] ") + what + ": " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("[Qarno] ") + what + ": unknown failure");
    }
}

} // namespace

QarnoManager* QarnoManager::Instance() {
    if (auto* wrapper = engine::KeptOrFound<QarnoManager>())
        return wrapper;
    return engine::SceneObject::Create(kObjectName)->AddComponent<QarnoManager>();
}

void QarnoManager::Awake() {
    engine::LastInstance<QarnoManager>() = this;
    engine::DontDestroyOnLoad(sceneObject());
    RegisterSuperProperties(
        {{"is_debug", 0}, {"data_version", "1"}, {"app_channel_vesk", Util::AppChannel()}});
    engine::Application::deepLinkActivated().Add(this, [](std::string url) {
        Guarded("deep link", [&] { platform::Services::analytics().HandleSchemeLink(url); });
    });
}

void QarnoManager::HandleTrack(const std::string& eventName, const Properties& properties) {
    Guarded("track", [&] {
        // Built inside the guard, so a failure while filling it is logged too. An event "open"
        // with page=home goes out as "open_vesk" with page_vesk=home; if a key occurs twice, the
        // later value replaces the earlier one.
        nlohmann::ordered_json suffixed = nlohmann::ordered_json::object();
        for (const auto& [key, value] : properties)
            suffixed[key + kSuffix] = value;
        platform::Services::analytics().Track(eventName + kSuffix, suffixed);
    });
}

void QarnoManager::Login(const std::string& userId) {
    Guarded("login", [&] { platform::Services::analytics().Login(userId); });
}

void QarnoManager::TrackAppInstall(const nlohmann::ordered_json& properties) {
    // Unlike in HandleTrack, the keys go out as given, without the suffix.
    Guarded("install", [&] { platform::Services::analytics().TrackAppInstall(properties); });
}

void QarnoManager::RegisterSuperProperties(const nlohmann::ordered_json& properties) {
    Guarded("super properties", [&] { platform::Services::analytics().RegisterSuperProperties(properties); });
}

} // namespace vr
