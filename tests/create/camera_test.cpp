#include "account/AccountFixture.h"
#include "create/camera/FileSendController.h"

#include <gtest/gtest.h>

#include <thread>

namespace vr::testing {
namespace {

class CameraPageTest : public AccountTest {
protected:
    // The page as a template would lay it out: a refresh button with its label, a grid with a hidden cell
    // template, the empty notice and the loading indicator.
    void MakePage(ZAVSegmentViewController* tabs = nullptr) {
        auto* root = engine::SceneObject::Create("CameraPage");
        auto* list = engine::SceneObject::Create("List", root)->AddComponent<ZAVUserCenterCameraList>();
        auto* grid = engine::SceneObject::Create("Grid", list->sceneObject());
        auto* cell = engine::SceneObject::Create("Cell", grid);
        auto* item = cell->AddComponent<ZAVUserCenterDeviceItemCom>();
        item->title = engine::SceneObject::Create("Title", cell)->AddComponent<engine::Text>();
        item->ViewLayout = engine::SceneObject::Create("ViewLayout", cell)->AddComponent<engine::Button>();
        cell->SetActive(false);
        list->m_Grid = grid;
        list->cellTemplate = cell;
        list->Empty = engine::SceneObject::Create("Empty", list->sceneObject());
        page = root->AddComponent<FileSendController>();
        page->deviceListView = list;
        page->loading = engine::SceneObject::Create("Loading", root);
        page->refreshButton = engine::SceneObject::Create("Refresh", root)->AddComponent<engine::Button>();
        page->refreshOrDisconnect = engine::SceneObject::Create("Label", root)->AddComponent<engine::Text>();
        page->clipsText = engine::SceneObject::Create("Clips", root)->AddComponent<engine::Text>();
        page->segmentView = tabs;
        world.RunFrames(2);
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> names;
        for (const auto& child : page->deviceListView->m_Grid->children())
            if (child->activeSelf() && child.get() != page->deviceListView->cellTemplate.get())
                names.push_back(child->GetComponent<ZAVUserCenterDeviceItemCom>()->title->text());
        return names;
    }
    bool EmptyShown() { return page->deviceListView->Empty->activeSelf(); }
    size_t CallsTo(const std::string& m) { return world.plugin().CallsTo(m).size(); }
    void Frames() {
        world.plugin().WaitIdle();
        world.RunFrames(3);
    }

    engine::Ref<FileSendController> page;
};

TEST_F(CameraPageTest, TheDeviceListAtStartShowsRowsOrTheEmptyNotice) {
    struct Case {
        std::string text;
        std::vector<std::string> rows;
    };
    std::vector<Case> cases = {
        {"[]", {}},
        {"", {}},
        {"{not json", {}},
        {R"([{"deviceAddress":"a"},{"deviceName":"","deviceAddress":"b"},{"deviceName":"Cam","deviceAddress":"c"},7])",
         {"未命名", "", "Cam"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        world.plugin().deviceListText = c.text;
        MakePage();
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(EmptyShown(), c.rows.empty());
        engine::Destroy(page->sceneObject());
        world.RunFrames(1);
    }
}

TEST_F(CameraPageTest, ConnectingAsksTheCameraForItsClipsOnce) {
    world.plugin().cameras = {{"VR Cam", "cam-1"}};
    world.plugin().clipsJson =
        R"([{"id":"c1","name":"Harbour","duration":12,"vrtype":111},{"id":"c2","name":"Hill","duration":"5","vrtype":121}])";
    world.plugin().clipsFolder = "/sdcard/cam";
    MakePage();
    EXPECT_EQ(CallsTo("checkLocationPermission"), 1u);
    page->refreshButton->onClick.Invoke();
    Frames();
    ASSERT_EQ(Rows(), std::vector<std::string>{"VR Cam"});
    EXPECT_FALSE(page->loading->activeSelf());

    // a tap on the row connects to its address
    for (const auto& child : page->deviceListView->m_Grid->children())
        if (child->activeSelf() && child.get() != page->deviceListView->cellTemplate.get())
            child->GetComponent<ZAVUserCenterDeviceItemCom>()->ViewLayout->onClick.Invoke();
    Frames();
    ASSERT_EQ(world.plugin().CallsTo("connect").size(), 1u);
    EXPECT_EQ(world.plugin().CallsTo("connect")[0].args, std::vector<std::string>{"cam-1"});
    Frames();
    EXPECT_TRUE(page->connected);
    EXPECT_EQ(page->refreshOrDisconnect->text(), "断开连接");
    EXPECT_EQ(CallsTo("sendZipMsg"), 1u);
    ASSERT_EQ(page->toWorkList.size(), 2u);
    EXPECT_EQ(page->toWorkList[0].poster, "/sdcard/cam/c1.jpg");
    EXPECT_EQ(page->toWorkList[0].playUrl, "c1");
    EXPECT_EQ(page->toWorkList[1].duration, 5);
    EXPECT_EQ(page->toWorkList[1].quality, 121);
    EXPECT_EQ(page->clipsText->text(), "Harbour  12 s\nHill  5 s");

    // the refresh button while connected disconnects and looks again
    page->refreshButton->onClick.Invoke();
    Frames();
    EXPECT_FALSE(page->connected);
    EXPECT_EQ(CallsTo("disconnect"), 1u);
    EXPECT_EQ(page->refreshOrDisconnect->text(), "刷新");
}

// Callbacks come on the plug-in's thread; a success and two interruptions before the next frame leave the
// page not connected with the later reason shown, and the clip list still asked for once.
TEST_F(CameraPageTest, CallbacksBetweenFramesEndInOneStateOwnedByThePage) {
    auto* tabs = engine::SceneObject::Create("Tabs")->AddComponent<ZAVSegmentViewController>();
    MakePage(tabs);
    // the scene's feed has no server here: its failure toast comes once, and must not cover the page's
    world.RunUntil([&] { return Toast() == Localised("feed_load_error"); }, 5);
    auto callback = page->uWifiDeviceCallback;
    std::thread plugin([callback] {
        callback->onConnectSucceed();
        callback->interruptReason("first");
        callback->interruptReason("the camera went away");
    });
    plugin.join();
    world.RunFrames(3);
    EXPECT_FALSE(page->connected);
    EXPECT_EQ(Toast(), "the camera went away");
    EXPECT_EQ(CallsTo("sendZipMsg"), 1u);

    // tabs of the first four while not connected call nothing in the plug-in
    auto before = world.plugin().calls().size();
    for (int i : {0, 1, 2, 3})
        tabs->SegmentViewControllerSwitchoverTab(i);
    EXPECT_EQ(world.plugin().calls().size(), before);
    tabs->SegmentViewControllerSwitchoverTab(4);
    EXPECT_EQ(world.plugin().calls().size(), before + 1);

    // a page that is gone drops what still arrives
    engine::Destroy(page->sceneObject());
    world.RunFrames(1);
    callback->onConnectSucceed();
    world.RunFrames(2);
    EXPECT_EQ(CallsTo("onDestroy"), 1u);
}

} // namespace
} // namespace vr::testing

namespace vr::testing {
namespace {

// The forms load from their templates and their close buttons close them; a closed form stays cached and
// opens again as it was.
TEST_F(AccountTest, PublishAndShootSameFormsLoadAndClose) {
    for (const char* path :
         {PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL, PanelName::ZAV_VIDEO_EDITOR_UPLOAD_Toast_PANEL,
          PanelName::ZAV_CANCLEUPLOAD_TIP_PANEL})
        EXPECT_NE(ui().CreateUiForm(path), nullptr) << path << world.log().Text();
    for (const char* path :
         {PanelName::ZAV_SHOOT_SAME_VIDEO_PANEL, PanelName::ZAV_CREATE_VIDEO_MISSION_PANEL}) {
        SCOPED_TRACE(path);
        ui().ShowUIForms(path);
        world.RunFrames(2);
        ASSERT_TRUE(Shown(path)) << world.log().Text();
        auto* form = ui().GetBaseUIFormWithName(path);
        ASSERT_TRUE(world.Click(At(path, "CloseButton")));
        world.RunFrames(2);
        EXPECT_FALSE(Shown(path));
        ui().ShowUIForms(path);
        world.RunFrames(2);
        EXPECT_TRUE(Shown(path));
        EXPECT_EQ(ui().GetBaseUIFormWithName(path), form);
        ASSERT_TRUE(world.Click(At(path, "CloseButton")));
        world.RunFrames(2);
        EXPECT_FALSE(Shown(path));
    }
}

} // namespace
} // namespace vr::testing
