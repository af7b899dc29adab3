/*
 * Runs the camera page from plug-in callbacks to screen. Start registers the callbacks; their
 * results are posted to the main thread and kept in fields such as connected and ReceivedDevices,
 * which Update turns into labels, a toast and a rebuilt device list. Tapping a row calls connect.
 * Success sets shouldGetImgList, Update then asks for the clips, and the answer fills toWorkList
 * and is drawn by ShowClips.
 */
#include "create/camera/FileSendController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/MainThread.h"
#include "engine/core/ObjectCopy.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/Services.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(ZAVUserCenterDeviceItemCom)
ENGINE_COMPONENT(ZAVUserCenterCameraList)
ENGINE_COMPONENT(FileSendController)

void ZAVUserCenterCameraList::Render(std::vector<UWifiDevice> devices) {
    // Stored before any cell is made, because OnCell reads its device from Items.
    Items = std::move(devices);
    bool empty = Items->empty();
    if (m_Grid)
        m_Grid->SetActive(!empty);
    if (Empty)
        Empty->SetActive(empty);
    if (!m_Grid)
        return;
    // the cells shown are the list's, one per device, in order
    for (const auto& child : m_Grid->children())
        if (child.get() != cellTemplate.get())
            engine::Destroy(child.get());
    if (!cellTemplate)
        return;
    // Cells count from 1 while the vector counts from 0: the first device gets the cell "Device1"
    // and index 1, which OnCell turns back into Items[0].
    for (size_t i = 0; i < Items->size(); ++i) {
        engine::SceneObject* cell = engine::Instantiate(*cellTemplate, m_Grid.get());
        cell->SetName("Device" + std::to_string(i + 1));
        // The template is hidden, so its copy has to be switched on.
        cell->SetActive(true);
        OnCell(cell, static_cast<int>(i) + 1);
    }
    // Rows were added or removed, so the grid needs a new layout.
    if (auto* rect = m_Grid->GetComponent<engine::RectTransform>())
        engine::LayoutSystem::MarkForRebuild(*rect);
}

void ZAVUserCenterCameraList::OnCell(engine::SceneObject* cell, int index) {
    auto* item = cell ? cell->GetComponent<ZAVUserCenterDeviceItemCom>() : nullptr;
    // An index outside 1 to the number of items leaves the cell untouched.
    if (!item || !Items || index < 1 || index > static_cast<int>(Items->size()))
        return;
    // a cell copied from the template finds its own parts
    if (auto* t = cell->FindDescendant("Title"))
        if (auto* text = t->GetComponent<engine::Text>())
            item->title = text;
    if (auto* v = cell->FindDescendant("ViewLayout"))
        if (auto* button = v->GetComponent<engine::Button>())
            item->ViewLayout = button;
    item->device = (*Items)[index - 1];
    item->fileSender = fileSender;
    if (item->title)
        item->title->SetText(item->device.deviceName.value_or("未命名"));
    if (item->ViewLayout) {
        item->ViewLayout->sceneObject()->SetActive(true);
        // Filling the same cell twice would otherwise leave two handlers and connect twice on one
        // tap.
        item->ViewLayout->onClick.Clear();
        // The handler keeps its own copy of the address, so a tap does not depend on Items, which
        // the next Render replaces.
        std::string address = item->device.deviceAddress;
        auto sender = fileSender;
        item->ViewLayout->onClick.Add(item, [sender, address] {
            if (sender)
                sender->connect(address);
        });
    }
}

void ZAVUserCenterCameraList::SetActive(bool active) {
    // Before the first Render Items has no value: the placeholder then stays hidden, because "not
    // known yet" is not the same as "no cameras".
    bool empty = Items && Items->empty();
    if (m_Grid)
        m_Grid->SetActive(active && !empty);
    if (Empty)
        Empty->SetActive(active && Items && empty);
}

void FileSendController::connect(const std::string& address) {
    platform::Services::androidPlugin().ConnectDevice(address);
}
void FileSendController::disconnect() {
    platform::Services::androidPlugin().DisconnectDevice();
}
void FileSendController::discoverDevice() {
    platform::Services::androidPlugin().DiscoverDevice();
}
std::string FileSendController::getWifiDeviceList() {
    return platform::Services::androidPlugin().GetWifiDeviceList();
}

void FileSendController::OnTabSwitch(int index) {
    // Index 4 and above starts a search; a lower index ends the connection if there is one.
    if (index > 3) {
        discoverDevice();
    } else if (connected) {
        disconnect();
        // Cleared here without waiting for the interruption callback, so the next Update already
        // shows the page as disconnected.
        connected = false;
    }
}

void FileSendController::Start() {
    m_started = true;
    if (segmentView)
        segmentView->SegmentViewControllerSwitchoverTab =
            ZAVSegmentViewController::SwitchoverTab(this, [this](int index) { OnTabSwitch(index); });

    // The callbacks run on the plug-in's thread: each only hands its values to the main thread, where the
    // page (while it exists) is the one writer of its fields.
    engine::Ref<FileSendController> self(this);
    // The page reference is tested when the posted call runs, not when it is posted, so a result
    // that arrives after the page is gone is dropped.
    auto onMain = [self](std::function<void(FileSendController&)> apply) {
        engine::MainThread::Post([self, apply = std::move(apply)] {
            if (self)
                apply(*self.get());
        });
    };
    uWifiDeviceCallback = std::make_shared<platform::WifiDeviceCallback>();
    uWifiDeviceCallback->receiveAllDevice = [onMain](const std::string& json) {
        // Parsing is done before the hand-over, so the main thread only receives the finished
        // list.
        auto devices = ParseWifiDevices(json);
        // A newer list replaces one that Update has not drawn yet.
        onMain([devices](FileSendController& p) { p.ReceivedDevices = devices; });
    };
    uWifiDeviceCallback->interruptReason = [onMain](const std::string& reason) {
        onMain([reason](FileSendController& p) {
            p.connected = false;
            p.interrupteReason = reason;
        });
    };
    uWifiDeviceCallback->getMyDeviceInfo = [](const std::string&) {};
    uWifiDeviceCallback->onReceiveZip = [onMain](const std::string& json, const std::string& folder) {
        auto clips = ParseCameraClips(json);
        onMain([clips, folder](FileSendController& p) {
            p.path = folder;
            // Each answer replaces the clips of the one before.
            p.toWorkList.clear();
            for (const auto& c : clips) {
                UserWork w;
                w.playUrl = c.id;
                // The picture is expected beside the clip under its id: folder "/cam" and id "7"
                // give "/cam/7.jpg".
                w.poster = folder + "/" + c.id + ".jpg";
                w.workTitle = c.name;
                w.workId = c.id;
                w.duration = c.duration;
                w.quality = static_cast<int16_t>(c.vrtype);
                p.toWorkList.push_back(std::move(w));
            }
            p.ShowClips();
        });
    };
    uWifiDeviceCallback->getMediaProgress = [](const std::string&) {};
    uWifiDeviceCallback->onConnectSucceed = [onMain] {
        // The clip request is not sent from here; the flag leaves it to Update.
        onMain([](FileSendController& p) {
            p.connected = true;
            p.shouldGetImgList = true;
        });
    };
    auto& plugin = platform::Services::androidPlugin();
    // Registered only after the handlers are set, since a callback may come from the other thread
    // as soon as the plug-in knows the object.
    plugin.AddWifiDeviceCallback(uWifiDeviceCallback);
    plugin.CheckLocationPermission();

    if (deviceListView) {
        deviceListView->fileSender = this;
        // Draws the devices the plug-in can already name, without waiting for a search to report.
        deviceListView->Render(ParseWifiDevices(getWifiDeviceList()));
        deviceListView->SetActive(true);
    }
    if (refreshButton)
        refreshButton->onClick.Add(this, [this] {
            // While connected the same button disconnects, as its label says; in both cases a new
            // search follows.
            if (connected) {
                disconnect();
                connected = false;
            }
            discoverDevice();
        });
}

void FileSendController::Update() {
    // The label and list follow the flag on each Update, so the handlers need only change
    // connected.
    if (connected) {
        if (refreshOrDisconnect)
            refreshOrDisconnect->SetText("断开连接");
        if (deviceListView)
            deviceListView->SetActive(false);
    } else {
        if (refreshOrDisconnect)
            refreshOrDisconnect->SetText("刷新");
        // Cleared once shown, or the toast would come back on each Update.
        if (!interrupteReason.empty()) {
            ZAVToastPanel::Show(interrupteReason);
            interrupteReason.clear();
        }
        if (deviceListView)
            deviceListView->SetActive(true);
        // A list that arrives during a connection waits here until the page is disconnected. An
        // empty list is an answer too: it ends the loading sign and brings up the placeholder.
        if (ReceivedDevices) {
            if (loading)
                loading->SetActive(false);
            if (deviceListView)
                deviceListView->Render(std::move(*ReceivedDevices));
            // The vector has been moved from, and the reset keeps the next Update from drawing it
            // again.
            ReceivedDevices.reset();
        }
    }
    if (shouldGetImgList) {
        platform::Services::androidPlugin().SendZipMsg();
        // One request per successful connection.
        shouldGetImgList = false;
    }
}

void FileSendController::ShowClips() {
    if (!clipsText)
        return;
    std::string text;
    // A clip named Beach with duration 12 gives the line "Beach  12 s"; the break comes before
    // each line but the first.
    for (const auto& w : toWorkList)
        text += (text.empty() ? "" : "\n") + w.workTitle + "  " + std::to_string(w.duration) + " s";
    clipsText->SetText(text);
}

void FileSendController::OnDestroy() {
    // A page destroyed before Start never set up the plug-in's callbacks, so it leaves the Wi-Fi
    // controller alone.
    if (m_started)
        platform::Services::androidPlugin().DestroyWifiController();
}

} // namespace vr
