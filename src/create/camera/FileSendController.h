// The camera page: lists the cameras the plug-in's Wi-Fi controller finds, connects to one and asks it
// for its clips. The plug-in's callbacks come on its own thread and are handed to the main thread, which
// alone changes the page's fields.
#pragma once

#include "create/camera/CameraRecords.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/records/WorkRecords.h"
#include "platform/AndroidPlugin.h"
#include "widgets/ZAVSegmentViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class FileSendController;

// One camera row: its name and the area a tap connects with.
class ZAVUserCenterDeviceItemCom final : public engine::Component {
public:
    UWifiDevice device;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Button> ViewLayout;
    engine::Ref<FileSendController> fileSender;

    static void Describe(engine::TypeBuilder<ZAVUserCenterDeviceItemCom>& b) {
        b.Field("title", &ZAVUserCenterDeviceItemCom::title)
            .Field("ViewLayout", &ZAVUserCenterDeviceItemCom::ViewLayout);
    }
};

// The list of cameras; rows are made from the hidden cell template under the grid.
class ZAVUserCenterCameraList final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_Grid;
    engine::Ref<engine::SceneObject> Empty;
    engine::Ref<engine::SceneObject> cellTemplate;
    std::optional<std::vector<UWifiDevice>> Items;
    engine::Ref<FileSendController> fileSender;

    void Render(std::vector<UWifiDevice> devices);
    void SetActive(bool active);
    // Fills a cell for the device at index - 1 (cells count from 1).
    void OnCell(engine::SceneObject* cell, int index);

    static void Describe(engine::TypeBuilder<ZAVUserCenterCameraList>& b) {
        b.Field("m_Grid", &ZAVUserCenterCameraList::m_Grid)
            .Field("Empty", &ZAVUserCenterCameraList::Empty)
            .Field("cellTemplate", &ZAVUserCenterCameraList::cellTemplate);
    }
};

class FileSendController final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loading;
    std::shared_ptr<platform::WifiDeviceCallback> uWifiDeviceCallback;
    engine::Ref<ZAVUserCenterCameraList> deviceListView;
    std::optional<std::vector<UWifiDevice>> ReceivedDevices;
    bool connected{false};
    std::string interrupteReason;
    bool shouldGetImgList{false};
    std::vector<UserWork> toWorkList;
    std::string path;
    engine::Ref<engine::Text> refreshOrDisconnect;
    engine::Ref<engine::Button> refreshButton;
    engine::Ref<ZAVSegmentViewController> segmentView;
    // The connected camera's clips, one line each (name and length).
    engine::Ref<engine::Text> clipsText;

    void connect(const std::string& address);
    void disconnect();
    void discoverDevice();
    std::string getWifiDeviceList();
    void ShowClips();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<FileSendController>& b) {
        b.Field("loading", &FileSendController::loading)
            .Field("deviceListView", &FileSendController::deviceListView)
            .Field("refreshOrDisconnect", &FileSendController::refreshOrDisconnect)
            .Field("refreshButton", &FileSendController::refreshButton)
            .Field("segmentView", &FileSendController::segmentView)
            .Field("clipsText", &FileSendController::clipsText);
    }

private:
    void OnTabSwitch(int index);
    bool m_started{false};
};

} // namespace vr
