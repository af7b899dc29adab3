// The app's own Android plug-in: camera Wi-Fi link, gallery reader, image loader, network speed, device
// information, calendar reminder, face verification, one-key login and analytics start.
// Calls are made on the main thread. Wi-Fi and image-loader callbacks arrive on a plug-in thread; face
// verification and one-key login answer with engine::SendMessage to the objects "FaceID" and "UMeng".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// com.morvent.vr.controller.WifiDeviceCallback. Called on a plug-in thread.
struct WifiDeviceCallback {
    std::function<void(const std::string& devicesJson)> receiveAllDevice;
    std::function<void(const std::string& reason)> interruptReason;
    std::function<void(const std::string& info)> getMyDeviceInfo;
    std::function<void(const std::string& clipsJson, const std::string& folder)> onReceiveZip;
    std::function<void(const std::string& percent)> getMediaProgress;
    std::function<void()> onConnectSucceed;
};

// com.morvent.vr.callback.OnLoadImageListener. Called on a plug-in thread; one listener per request.
struct OnLoadImageListener {
    std::function<void(const std::string& path, const std::string& encodedPicture)> onLoad;
    std::function<void()> onLoadFailed;
};

class AndroidPlugin {
public:
    virtual ~AndroidPlugin() = default;

    // com.morvent.vr.controller.FileReceiveController
    virtual void AddWifiDeviceCallback(std::shared_ptr<WifiDeviceCallback> callback) = 0;
    virtual void CheckLocationPermission() = 0;
    // JSON array of {"deviceName", "deviceAddress"}; under 3 characters means none.
    virtual std::string GetWifiDeviceList() = 0;
    virtual void DiscoverDevice() = 0;
    virtual void ConnectDevice(const std::string& address) = 0;
    virtual void DisconnectDevice() = 0;
    virtual void SendZipMsg() = 0;
    virtual void DestroyWifiController() = 0;

    // com.morvent.vr.controller.MediaReaderController: JSON arrays of gallery entries; blocking.
    virtual std::string GetAllVideo() = 0;
    virtual std::string GetAlbums() = 0;

    // com.morvent.vr.controller.GlidePlugin
    virtual void LoadImage(const std::string& path, int width, int height,
                           std::shared_ptr<OnLoadImageListener> listener) = 0;

    // com.morvent.vr.manager.NetManager
    virtual int64_t GetNetSpeed() = 0;

    // com.morvent.vr.util.DeviceUtil
    virtual std::string GetDeviceId() = 0;
    virtual std::string GetLanguage() = 0;

    // com.vesk.veskutil.Calendar.CalendarActivity
    virtual bool IsHaveCalendarPermission() = 0;
    virtual void RequestCalendarPermissions() = 0;
    virtual int64_t AddEventsForNext5Months(const std::string& reminderText) = 0;
    virtual void DeleteCalendarEvent(int64_t id) = 0;

    // com.wexo.faceid.FaceIDActivity "StartDetect": answers OnPreDetectFinish, OnDetectFinish,
    // OnDetectFailed, OnLivenessFileCallback to "FaceID".
    virtual void StartFaceDetect(const std::string& token) = 0;

    // com.wexo.umeng.MainClass "Init" and "GetLoginToken": answers UnSupportedQuickLogin,
    // GetLoginTokenSuccess, GetLoginTokenFailed, GetLoginTokenError, UIOnClick to "UMeng".
    virtual void InitOneKeyLogin(const std::string& channel, const std::string& logEnabled) = 0;
    virtual void GetLoginToken(const std::string& privacyTitle, const std::string& privacyUrl,
                               const std::string& agreementTitle, const std::string& agreementUrl,
                               const std::string& landscape) = 0;

    // com.wexo.volcengine.MainActivity
    virtual void StartAnalytics(const std::string& appId, const std::string& channel) = 0;
};

} // namespace platform
