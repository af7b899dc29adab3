// The album in the main scene: a tap on a tile plays the real file through the real player with the
// album menu, the picker's choice takes effect on the playing video and is stored, closing goes back to
// the feed; the editor bridge opens a file on a list of its own and closing it restores the list before.
#include "community/person/ZAVPersonPageController.h"
#include "create/CenterController.h"
#include "create/ZAVAlbumLocalSave.h"
#include "create/album/LocalAlbumController.h"
#include "create/album/LocalAlbumSlot.h"
#include "create/album/SelectModeScript.h"
#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/publish/UploadScript.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/XRDevice.h"
#include "engine/ui/UserActions.h"
#include "platform/Services.h"
#include "platform/XrControllers.h"
#include "player/menus/ZAVAlbumMenuPanelController.h"
#include "player/vr/VRInputController.h"
#include "shell/PanelName.h"
#include "shell/state/StateManager.h"
#include "support/FeedClips.h"
#include "support/FeedScene.h"
#include "support/Files.h"
#include "support/RangeReply.h"

#include <filesystem>

namespace createtest {
namespace {

using playertest::Feed;
using playertest::FeedScene;
using playertest::Work;
using vr::PanelName;
using vr::PlayingListType;
namespace fs = std::filesystem;

// The tile's index is appended to this path, so "0" is the first tile. The newest file comes first
// in the grid, which the two dated clips below rely on.
constexpr const char* kGrid = "_TagCanvas/Normal/LocalAlbumPanel/Grid/";
constexpr const char* kMenu = "_TagCanvas/Normal/ZAVAlbumMenuPanel/";

// A form that has been closed and dropped gives a null here, and one that is merely hidden fails
// the hierarchy check, so false covers both. Where a test must tell the two apart it asks
// GetBaseUIFormWithName directly.
bool Shown(FeedScene& s, const char* name) {
    auto* form = s.ui().GetBaseUIFormWithName(name);
    return form && form->sceneObject()->activeInHierarchy();
}

// The video permission is granted before the component is added, so the controller never runs
// without it. Images are not covered here; the person page test grants those itself.
void MakeCentre(FeedScene& s) {
    s.world.permissions().Grant("android.permission.READ_MEDIA_VIDEO");
    engine::SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
}

// Gives an empty string while there is no list manager or no current item, so it can be polled
// during a switch of lists. The stored path goes through FilePath first, which lets callers
// compare it with a plain file path.
std::string OpenPath(FeedScene& s) {
    auto* q = vr::MediaItemListManager::Instance();
    return q && q->CurrentItem() ? vr::ZAVAlbumLocalSave::FilePath(q->CurrentItem()->mediaPath.path) : "";
}

// The feed's clip from the fake server, decoded by the real player; registered before the scene asks
// for it (the server is up once the scene's object is made, before its scene loads).
void ServeFeedClip(FeedScene& s) {
    // The file is read once and the handler keeps its own copy of the bytes, since it answers
    // requests long after this function has returned.
    std::string bytes = engine::testing::ReadBytes(vr::testing::FeedClip("mono360"));
    s.server.On("/media/mono360.mp4", [bytes](const platform::testing::FakeApiServer::Request& r) {
        return platform::testing::RangeReply(r, bytes);
    });
}

TEST(AlbumGridClips, ATapPlaysTheFileWithTheMenuAndTheChosenTypeIsAppliedAndStored) {
    // The callback runs while s is still being built, so it may touch just the parts that already
    // exist by then, here the server.
    FeedScene s(Feed{Work("w1", 120, "server:/media/mono360.mp4")}, true, [&] { ServeFeedClip(s); });
    fs::path album;
    album = s.world.root() / "album";
    fs::create_directories(album);
    fs::copy_file(vr::testing::FeedClip("lr180"), album / "older.mp4");
    fs::copy_file(vr::testing::FeedClip("flat2d"), album / "newer.mp4");
    // Both copies are made within moments of each other, so their own times would hardly fix an
    // order. Setting one a day back makes newer.mp4 tile 0 and older.mp4 tile 1 for the rest of
    // the test.
    fs::last_write_time(album / "older.mp4", fs::file_time_type::clock::now() - std::chrono::hours(24));
    // The folder is set before the centre and the album form are made, so that the first listing
    // already finds both clips.
    s.world.plugin().galleryFolder = album.string();
    MakeCentre(s);

    ASSERT_TRUE(s.ui().CreateUiForm(PanelName::ZAV_LOCAL_ALBUM));
    s.ui().ShowUIForms(PanelName::ZAV_LOCAL_ALBUM);
    s.world.RunFrames(3);
    // Pointing at a tile gives the hand controller one short pulse.
    auto& hands = dynamic_cast<platform::SimXrControllers&>(platform::Services::xrControllers());
    // The hand is connected one frame ahead of the hover, so that the device is there to receive
    // the pulse when the pointer reaches the tile.
    hands.Connect(platform::Hand::Right);
    s.world.RunFrames(1);
    EXPECT_EQ(engine::UserActions::Hover(std::string(kGrid) + "0"), "");
    s.world.RunFrames(1);
    auto controllers = engine::XRDevices::GetDevicesWithCharacteristics(engine::XRController);
    // One hand was connected, so one device is expected, and its id is what the impulses are
    // looked up by. A pulse count of exactly one also rules out a second pulse from the frame that
    // ran after the hover.
    ASSERT_EQ(controllers.size(), 1u);
    auto pulses = engine::InputSystem::Get().HapticImpulses(controllers[0].id());
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_FLOAT_EQ(pulses[0].amplitude, 0.2f);
    EXPECT_FLOAT_EQ(pulses[0].duration, 0.1f);
    ASSERT_TRUE(s.world.Click(std::string(kGrid) + "1")) << "the second tile is the older clip";
    // IsPlaying alone would prove nothing, because the feed's own clip can be playing already. The
    // list type and the path tie the playback to the tapped file, and IsJumpVideo has to be off as
    // well before the checks below may start.
    ASSERT_TRUE(s.world.RunUntil([&] {
        return s.lists().CurrentPlayType() == PlayingListType::ualbum &&
               OpenPath(s) == (album / "older.mp4").string() && s.player().IsPlaying() &&
               !s.player().IsJumpVideo();
    })) << "the tapped clip did not play; it opened "
        << OpenPath(s);
    EXPECT_EQ(vr::StateManager::GetInstance()->GetCurrentState(), vr::States::LocalAlbum);
    EXPECT_TRUE(Shown(s, PanelName::ZAV_ALBUM_MAIN_MENU_PANEL));
    EXPECT_FALSE(Shown(s, PanelName::ZAV_LOCAL_ALBUM));
    EXPECT_EQ(s.player().currentVideoType(), 111) << "an album file starts as 180 left-right";

    ASSERT_TRUE(s.world.Click(std::string(kMenu) + "SettingObj"));
    s.world.RunFrames(2);
    ASSERT_TRUE(Shown(s, PanelName::ZAV_VIDEO_SELECT_MODE_PANEL));
    // Read this flag against its name: it is true while the picker is open, when the joysticks
    // switch nothing, and the check after closing expects it to be false again.
    EXPECT_TRUE(vr::VRInputController::isCanSwitchVideo)
        << "the joysticks switch nothing while the picker shows";
    // The choice takes effect on the tap, before the picker is closed. The type goes from 111 to
    // 122 in three places: the player, the quality of the playing list entry, and the saved map,
    // which is keyed by the file's full path.
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/SelectModePanel/m_360_TBBtn"));
    EXPECT_EQ(s.player().currentVideoType(), 122);
    EXPECT_EQ(s.lists().GetCurrentPlayVidroItemInfo()->quality, 122);
    EXPECT_EQ(vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave()[(album / "older.mp4").string()], 122);
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/SelectModePanel/m_CloseBtn"));
    s.world.RunFrames(2);
    // This asks the manager and not Shown, because the picker has to be gone and not just hidden.
    // A picker that stayed cached would carry its old state into the next opening.
    EXPECT_FALSE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL))
        << "a fresh picker each time";
    EXPECT_FALSE(vr::VRInputController::isCanSwitchVideo);
    EXPECT_TRUE(Shown(s, PanelName::ZAV_ALBUM_MAIN_MENU_PANEL));
    // The projection control was under the pointer when the picker hid the menu: it is back at rest.
    s.world.RunUntil([] { return false; }, 0.5);
    std::string error;
    auto* setting = engine::UserActions::Find(std::string(kMenu) + "SettingObj", error);
    ASSERT_TRUE(setting) << error;
    EXPECT_EQ(setting->transform().localScale(), engine::Vec3(1, 1, 1));

    // Back to the feed it came from.
    ASSERT_TRUE(s.world.Click(std::string(kMenu) + "CloseObj"));
    // Closing is not finished when the click returns, so the list type is waited for before the
    // state and the grid are checked.
    ASSERT_TRUE(s.world.RunUntil([&] { return s.lists().CurrentPlayType() == PlayingListType::recomend; }));
    EXPECT_EQ(vr::StateManager::GetInstance()->GetCurrentState(), vr::States::None);
    EXPECT_TRUE(Shown(s, PanelName::ZAV_LOCAL_ALBUM)) << "the grid shows again";

    // A file removed since the listing shows the player's error view; the next refresh drops it.
    fs::remove(album / "newer.mp4");
    ASSERT_TRUE(s.world.Click(std::string(kGrid) + "0"));
    EXPECT_TRUE(s.world.RunUntil([&] { return Shown(s, PanelName::ZAV_LOAD_VIEW); }))
        << "no error view for a file that is gone";
    ASSERT_TRUE(s.world.Click(std::string(kMenu) + "CloseObj"));
    // Closing gets the same 0.7 seconds that the editor tests allow, so the refresh is not sent in
    // the middle of the switch back to the feed.
    s.world.Advance(0.7);
    vr::EventDispatcher::Instance().dispatchEvent(vr::EventName::IS_REFRESH_ALBUM_DATA);
    s.world.RunFrames(2);
    // Two files were listed and one was removed, which leaves one entry. Tile "1" still exists but
    // is switched off, so the check looks at the tile's own flag, which does not depend on whether
    // the panel around it is visible.
    EXPECT_EQ(s.lists().UAlbumVidroPlayList.size(), 1u);
    EXPECT_FALSE(engine::SceneObject::Find("LocalAlbumPanel")
                     ->FindDescendant("Grid")
                     ->FindDescendant("1")
                     ->activeSelf());
}

// The grid in the pages that hold it: the own person page's album tab (photos too) and the publish-album
// page (videos only; a tap offers the publish notice).
TEST(AlbumGridClips, ThePersonPagesAlbumTabAndThePublishPageHoldTheGrid) {
    FeedScene s(Feed{Work("w1", 120, "server:/media/mono360.mp4")}, true, [&] { ServeFeedClip(s); });
    fs::path album = s.world.root() / "album";
    fs::create_directories(album);
    fs::copy_file(vr::testing::FeedClip("lr180"), album / "clip.mp4");
    // The photo is a single blue frame made with the ffmpeg command, which must be on the path of
    // the machine running the tests. A missing tool or a failed run gives a nonzero result and
    // stops the test here.
    ASSERT_EQ(
        std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=blue:s=320x160 -frames:v 1 \"" +
                     (album / "photo.png").string() + "\"")
                        .c_str()),
        0);
    s.world.plugin().galleryFolder = album.string();
    // MakeCentre grants access to videos only; the album tab is expected to list the photo too, so
    // the image permission is added before anything is listed.
    s.world.permissions().Grant("android.permission.READ_MEDIA_IMAGES");
    MakeCentre(s);
    // Counts the grid's data entries and not its tile objects. A missing holder or a missing grid
    // counts as 0, so RunUntil can poll this before the grid has been created.
    auto tiles = [](engine::SceneObject* holder) {
        auto* grid = holder ? holder->GetComponentInChildren<vr::LocalAlbumController>(true) : nullptr;
        return grid ? static_cast<int>(grid->albumeDatas.size()) : 0;
    };
    vr::ZAVPersonPageController::OpenPersonPage("");
    s.world.RunFrames(2);
    auto* page = s.ui().GetBaseUIFormWithName(PanelName::ZAV_PERSON_PAGE_PANEL);
    ASSERT_TRUE(page);
    engine::SceneObject* tab = page->sceneObject()->FindDescendant("AlbumPage");
    ASSERT_TRUE(tab);
    // The tab is switched on directly, without going through the page's tab buttons, so the test
    // covers the grid inside the tab and not the way to it.
    tab->SetActive(true);
    ASSERT_TRUE(s.world.RunUntil([&] { return tiles(tab) == 2; })) << "the clip and the photo";
    auto* slot = tab->GetComponentInChildren<vr::LocalAlbumSlot>(true);
    EXPECT_FALSE(slot->Grid()->IsPublishPanel);
    EXPECT_FALSE(slot->Grid()->sceneObject()->FindDescendant("CloseBtn")->activeSelf())
        << "inside a page its own close button is the page's";
    s.ui().CloseUIForms(PanelName::ZAV_PERSON_PAGE_PANEL);
    s.world.RunFrames(2);

    s.ui().ShowUIForms(PanelName::ZAV_PERSON_PUBLISH_ALBUM_PANEL);
    s.world.RunFrames(2);
    auto* publish = s.ui().GetBaseUIFormWithName(PanelName::ZAV_PERSON_PUBLISH_ALBUM_PANEL);
    ASSERT_TRUE(publish && publish->sceneObject()->activeInHierarchy());
    // The folder still holds the clip and the photo, so a count of 1 here against 2 in the album
    // tab shows that the photo was left out.
    ASSERT_TRUE(s.world.RunUntil([&] { return tiles(publish->sceneObject()) == 1; })) << "videos only";
    // The grid hangs below the publish form here and not below LocalAlbumPanel, so its path is
    // built from the form's own path and kGrid cannot be used.
    const std::string grid = publish->sceneObject()->Path() + "/Album/Grid/";
    ASSERT_TRUE(s.world.Click(grid + "0"));
    s.world.RunFrames(2);
    EXPECT_TRUE(Shown(s, PanelName::ZAV_RCROWD)) << "a tap offers the publish notice";
    // In the main album the same tap switches to the ualbum list and plays. Here it must leave the
    // playing list alone.
    EXPECT_NE(s.lists().CurrentPlayType(), PlayingListType::ualbum);
    s.ui().CloseUIForms(PanelName::ZAV_RCROWD);
    s.world.RunFrames(2);
    ASSERT_TRUE(s.world.Click(publish->sceneObject()->Path() + "/Inner/ruleIcon"));
    s.world.RunFrames(2);
    EXPECT_TRUE(Shown(s, PanelName::ZAV_PERSON_PAGE_VIDEO_UP));
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/ZAVPersonPageVideoUpRulePanel/CloseButton"));
    s.world.RunFrames(2);
    EXPECT_FALSE(Shown(s, PanelName::ZAV_PERSON_PAGE_VIDEO_UP));
    ASSERT_TRUE(s.world.Click(publish->sceneObject()->Path() + "/CloseButton"));
    s.world.RunFrames(2);
    EXPECT_FALSE(Shown(s, PanelName::ZAV_PERSON_PUBLISH_ALBUM_PANEL));
}

TEST(AlbumGridClips, APhotoShowsItsPictureWithoutAVideoOrPlayControls) {
    FeedScene s(Feed{Work("w1", 120, "server:/media/mono360.mp4")}, true, [&] { ServeFeedClip(s); });
    fs::path album = s.world.root() / "album";
    fs::create_directories(album);
    // The picture's width of 640 is the mark by which the display check below recognises it, so
    // the two numbers have to change together.
    ASSERT_EQ(
        std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s=640x320 -frames:v 1 \"" +
                     (album / "photo.png").string() + "\"")
                        .c_str()),
        0);
    s.world.plugin().galleryFolder = album.string();
    MakeCentre(s);
    ASSERT_TRUE(s.ui().CreateUiForm(PanelName::ZAV_LOCAL_ALBUM));
    s.ui().ShowUIForms(PanelName::ZAV_LOCAL_ALBUM);
    s.world.RunFrames(3);
    ASSERT_TRUE(s.world.Click(std::string(kGrid) + "0"));
    s.world.Advance(1);
    ASSERT_EQ(s.lists().CurrentPlayType(), PlayingListType::ualbum);
    // The sphere and its texture may both be missing in the first frames, so each is tested before
    // use and the poll simply goes on until the picture is there.
    EXPECT_TRUE(s.world.RunUntil([&] {
        auto* sphere = s.player().displays.sphere.get();
        auto still = sphere ? sphere->defaultTexture() : nullptr;
        return still && still->width() == 640;
    })) << "the photo's picture did not reach the display";
    // A further second passes after the picture has arrived, so that an error view that comes late
    // would still be caught.
    s.world.Advance(1);
    EXPECT_FALSE(Shown(s, PanelName::ZAV_LOAD_VIEW)) << "a photo is no video that failed to load";
    // These look at the objects' own flags. With activeInHierarchy a hidden menu panel would let
    // the checks pass even if the two controls were switched on.
    EXPECT_FALSE(engine::SceneObject::Find("ZAVAlbumMenuPanel")->FindDescendant("PlayerObj")->activeSelf());
    EXPECT_FALSE(engine::SceneObject::Find("ZAVAlbumMenuPanel")->FindDescendant("PublishObj")->activeSelf());
}

// The album here is one row of JSON and the fixture makes no file for it, so the tests report a
// first frame themselves through ShowFirstFrame where they need one.
class EditorBridge : public ::testing::Test {
protected:
    void SetUp() override {
        MakeCentre(s);
        // Set before the form is created, so that its listing reads this row. At 5000 ms and
        // 3840x2160 the clip passes the menu's checks, which start at 3000 ms and a height of
        // 2160, so UploadItem can open the editor with it.
        s.world.plugin().galleryAlbumsJson =
            R"([{"path": "/sdcard/DCIM/clip.mp4", "name": "clip.mp4", "mediaType": 256, "addDate": 3,
                 "duration": 5000, "width": 3840, "height": 2160}])";
        ASSERT_TRUE(s.ui().CreateUiForm(PanelName::ZAV_LOCAL_ALBUM));
        s.ui().ShowUIForms(PanelName::ZAV_LOCAL_ALBUM);
        s.world.RunFrames(3);
        // The bridge belongs to the scene and this is a borrowed pointer. It is taken after the
        // frames above have run, and is not to be used once the scene is gone.
        bridge = vr::ZAVVideoEditorBridge::instance.get();
        ASSERT_TRUE(bridge) << "the main scene holds the editor bridge";
    }
    // Opening a clip and opening or closing the editor do not finish within the call. The tests
    // wait here before they look at the playing list.
    void Settle() { s.world.Advance(0.7); }

    // Two works, so that a return to the entry that was playing, index 1, can be told from a feed
    // that starts again at index 0.
    FeedScene s{Feed{Work("w1", 120, "/feed.mp4"), Work("w2", 120, "/feed2.mp4")}};
    vr::ZAVVideoEditorBridge* bridge{nullptr};
};

TEST_F(EditorBridge, OpenedFromAlbumPlaybackItOpensTheFormsAndClosingGoesBackPastTheAlbum) {
    // Moves the feed to its second entry before the album opens; the index check at the end of the
    // test depends on this.
    s.player().Next();
    s.world.RunFrames(1);
    ASSERT_TRUE(s.world.Click(std::string(kGrid) + "0"));
    Settle();
    ASSERT_EQ(s.lists().CurrentPlayType(), PlayingListType::ualbum);
    // Leftovers from an earlier edit are planted on purpose, so that opening the editor has
    // something to reset. The reference is taken once and read again afterwards, so the reset has
    // to happen in this same object.
    auto& work = vr::EditController::GetInstance().ParamsBean();
    work.isVideoSoundMute = 1;
    work.workName = "last time";
    auto* menu = dynamic_cast<vr::ZAVAlbumMenuPanelController*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL));
    ASSERT_TRUE(menu);
    menu->UploadItem();
    Settle();
    EXPECT_TRUE(bridge->isEditorState);
    EXPECT_EQ(s.lists().CurrentPlayType(), PlayingListType::editor);
    EXPECT_EQ(OpenPath(s), "/sdcard/DCIM/clip.mp4");
    EXPECT_EQ(s.lists().editingVideo->mediaItem->mediaPath.path, "/sdcard/DCIM/clip.mp4")
        << "the editor gets a plain file path";
    EXPECT_EQ(work.isVideoSoundMute, 0);
    EXPECT_TRUE(work.workName.empty());
    s.ShowFirstFrame();
    EXPECT_TRUE(Shown(s, PanelName::ZAV_VIDEO_EDITOR_PANEL));
    EXPECT_TRUE(Shown(s, PanelName::ZAV_VIDEO_EDITOR_CONTROLLER_PANEL));
    // Coming from album playback the type is known already, so no picker is offered and the work
    // takes over 111, the type an album file starts with.
    EXPECT_FALSE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL));
    EXPECT_EQ(work.visualType, 111);

    s.world.RunFrames(2);
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/VideoEditorPanel/BackBtn"));
    Settle();
    // Three lists were in use one after the other: the feed at entry 1, the album, and the
    // editor's own. Closing the editor skips the album and returns to the feed, so the list
    // restored is not the one that was open just before.
    EXPECT_FALSE(bridge->isEditorState);
    EXPECT_EQ(s.lists().CurrentPlayType(), PlayingListType::recomend);
    EXPECT_EQ(s.lists().GetCurrentPlayIndex(), 1) << "the feed entry that played before the album";
    // The feed waits behind the page the album was opened from, as after any page over it.
    EXPECT_EQ(vr::StateManager::GetInstance()->GetCurrentState(), vr::States::SuspendPlaying);
    EXPECT_FALSE(Shown(s, PanelName::ZAV_VIDEO_EDITOR_PANEL));
}

TEST_F(EditorBridge, OpenedOtherwiseThePickerShowsOnceAndItsChoiceOpensTheForms) {
    bridge->OpenEditor("file:///sdcard/DCIM/clip.mp4", false, 111);
    Settle();
    EXPECT_EQ(s.lists().editingVideo->mediaItem->mediaPath.path, "/sdcard/DCIM/clip.mp4");
    s.ShowFirstFrame();
    auto* picker = dynamic_cast<vr::SelectModeScript*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL));
    ASSERT_TRUE(picker);
    // Two choices are made in a row and the later one has to win: the work ends with type 121, not
    // with the 111 the editor was opened with.
    picker->On3DTBBtnClick();
    picker->OnVR360RLBtnClick();
    s.ShowFirstFrame();
    // The pointers are compared because a second picker would be registered under the same name,
    // and a check that some picker exists would not notice it.
    EXPECT_EQ(s.ui().GetBaseUIFormWithName(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL), picker)
        << "a second first frame opens no second picker";
    // Closing the picker is the step that opens the editor forms, with the last choice made in it.
    picker->OnCloseBtnClick();
    s.world.RunFrames(2);
    EXPECT_TRUE(Shown(s, PanelName::ZAV_VIDEO_EDITOR_PANEL));
    EXPECT_EQ(vr::EditController::GetInstance().ParamsBean().visualType, 121);
    bridge->CloseEditor();
    Settle();
    EXPECT_EQ(s.lists().CurrentPlayType(), PlayingListType::recomend);
    // Next was not called in this test, so the feed returns to its first entry.
    EXPECT_EQ(s.lists().GetCurrentPlayIndex(), 0);
}

TEST_F(EditorBridge, TheMenusChecksStopShortClipsSmallClipsAndABusyPublisher) {
    struct Case {
        int duration, width, height;
        bool busy, opens;
    };
    // The one that passes goes last: it leaves the album for the editor.
    const Case cases[] = {{2999, 3840, 2160, false, false},
                          {3000, 3840, 2159, false, false},
                          {5000, 3840, 2160, true, false},
                          {3000, 3840, 2160, false, true}};
    ASSERT_TRUE(s.world.Click(std::string(kGrid) + "0"));
    Settle();
    auto* menu = dynamic_cast<vr::ZAVAlbumMenuPanelController*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_ALBUM_MAIN_MENU_PANEL));
    ASSERT_TRUE(menu);
    for (const auto& c : cases) {
        // The entry is the list's own object, so writing to it changes what the menu reads next.
        // It is fetched again for each case and stays the same one as long as the editor has not
        // opened.
        auto entry = s.lists().GetCurrentPlayVidroItemInfo();
        ASSERT_TRUE(entry);
        entry->duration = c.duration;
        entry->width = c.width;
        entry->height = c.height;
        vr::UploadScript::isUploading = c.busy;
        menu->UploadItem();
        // Checked straight after the call with no wait, so the bridge has to set its state within
        // UploadItem itself.
        EXPECT_EQ(bridge->isEditorState, c.opens) << c.duration << " ms " << c.width << "x" << c.height;
    }
    // The flag is static and outlives the fixture, so it is left off for the tests that follow in
    // the same program.
    vr::UploadScript::isUploading = false;
}

} // namespace
} // namespace createtest
