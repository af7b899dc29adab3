// The build's fixed switches and names, and the server configuration fetched at start.
#pragma once

#include <memory>

namespace vr {

// Declared only by name: a shared pointer can be held without the full type, which saves the
// includers of this header from the network records.
struct QHServerConfigResult;

// The constants are fixed at compile time; ServerConfig is the one member that changes during a
// run.
struct AppConfig final {
    static constexpr bool UseSogoKeyboard = false;
    static constexpr bool UseMobileMode = true;
    static constexpr const char* DeviceKid = "vrMobile";
    static constexpr const char* OS = "android";
    static constexpr bool EnableHideGazeActivity = true;
    static constexpr bool UseHandleRayClick = false;
    static constexpr bool OpenUploadViedo = false;
    static constexpr bool UsePointEffect = false;
    static constexpr bool OpenViewPhotos = false;
    static constexpr const char* StartScene = "VESKAppStartScene";
    static constexpr const char* LiveBroadcastCreateScene = "CreateLiveBroadcast";
    // Loaded by AppStartController behind the logo and shown when the start is over.
    static constexpr const char* ShortVideoScene = "MobShortVideo";
    static constexpr const char* LiveBroadcastScene = "MobLiveBroadcast";
    // Appended to the folder in VESKAppStartKitformManager, so it must match a template there.
    static constexpr const char* AppStartKitformName = "VESKMobAppStartKitform";
    static constexpr bool HideH5AgreementEntrance = false;
    static constexpr bool IsOpenSignFunc = true;
    static constexpr bool OpenVeskCloud = false;

    // Null until the start-up stores the first answer.
    static inline std::shared_ptr<QHServerConfigResult> ServerConfig;
};

} // namespace vr
