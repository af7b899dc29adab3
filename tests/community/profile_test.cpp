// The profile editor, the default avatars, the small pages around the person page, and the avatar window
// with its crop panel, capture and upload.
#include "PersonFixture.h"

#include "community/ZAVPersonSettingWebView.h"
#include "community/avatar/CutAvaterPanel.h"
#include "community/avatar/HeadPhotoRefresh.h"
#include "community/avatar/VESKChangeAvatarWindow.h"
#include "community/person/SmallPersonPages.h"
#include "community/person/ZAVChangeHeadPhotoPage.h"
#include "community/person/ZAVPersonPageEditorPanel.h"
#include "create/CenterController.h"
#include "engine/app/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "net/login/ZAVLoginHeaderPannel.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "support/LoopbackObjectStore.h"
#include "support/Pixels.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/TextureCache.h"
#include "widgets/images/YQURLExtension.h"

#include <png.h>

#include <filesystem>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using vidro::testing::LoopbackObjectStore;

// Checks how profile edits and head photos reach the server, and how the small pages beside them
// behave. ProfileTest logs a user in, opens the editor and reads back the last update sent;
// AvatarTest adds an object store on loopback, and DefaultAvatarTest the two pages of ready-made
// avatars. A cropped photo goes from the texture cache to the crop panel, then, with credentials
// from the token route, into the store, and its key goes out as photoId in the same profile update
// that the editor sends. Logging in comes before opening the editor, which takes its user from the
// session.
constexpr const char* kEditor = PanelName::ZAV_PERSON_PAGE_EDITOR;
constexpr const char* kUpdate = "/vr/user/updatePersonalUserInfo";
constexpr const char* kHeads = "/vr/user/getDefaultHeadPhotoList";
constexpr const char* kSts = "/vr/resource/works/getStsToken";

nlohmann::json HeadsAnswer(int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"photoId", "head-" + std::to_string(i)}, {"headPhoto", ""}});
    return Envelope({{"list", list}});
}

class ProfileTest : public PersonTest {
protected:
    ProfileTest() {
        server.OnJson(kUpdate, Envelope());
        server.OnJson(kHeads, HeadsAnswer(3));
    }
    // Starts a session whose user has these fields, since the editor is opened on the session's
    // user. The birthday is raw text, so a test can log in with one that does not parse.
    void LogInAs(const std::string& birthday, int gender, const std::string& intro = "hello") {
        LoginResult login = MakeLogin();
        login.user.nickName = "Nick";
        login.user.birthday = birthday;
        login.user.gender = static_cast<std::int16_t>(gender);
        login.user.intro = intro;
        login.user.headPhoto = "";
        LogIn(login);
    }
    ZAVPersonPageEditorPanel& OpenEditor() {
        auto model = std::make_shared<NavigationModel>(kEditor, ZAVUserSessionManager::CurUser());
        auto* form = dynamic_cast<ZAVPersonPageEditorPanel*>(ui().CreateUiForm(model));
        EXPECT_TRUE(form);
        ui().Push(model);
        world.RunFrames(2);
        return *form;
    }
    bool Click(const char* form, const std::string& child) { return world.Click(At(form, child)); }
    // What the last update sent, key by key ("<absent>" for a key it did not send).
    std::string Field(const std::string& key) {
        // Looks in the JSON body first and falls back to the query for a key that the body lacks.
        // Numbers are dumped to text, so a gender of 3 compares as "3" whether it was sent as a
        // number or as a string.
        auto body = LastBody(kUpdate);
        if (!body.is_object() || !body.contains(key))
            return LastQuery(kUpdate, key);
        return body[key].is_string() ? body[key].get<std::string>() : body[key].dump();
    }
};

TEST_F(ProfileTest, BirthdaysReadAsTheServerWritesThem) {
    struct Case {
        const char* text;
        std::optional<BirthDate> date;
    };
    // The time zone in the text is read past, not applied: 08:30 at +0800 stays 08:30, and the CST
    // form keeps May 1. The 29th of February passes in 2000 and fails in 2001, so days are checked
    // against the month and the year, not just against 31.
    const std::vector<Case> cases = {
        {"1990-05-01", BirthDate{1990, 5, 1}},
        {"1990-05-01 08:30:00", BirthDate{1990, 5, 1, 8, 30, 0}},
        {"1990-05-01 08:30:00.250 +0800", BirthDate{1990, 5, 1, 8, 30, 0, 250}},
        {"Tue May 01 00:00:00 CST 1990", BirthDate{1990, 5, 1}},
        {"1990/05/01", BirthDate{1990, 5, 1}},
        {"2000-02-29", BirthDate{2000, 2, 29}},
        {"2001-02-29", std::nullopt},
        {"1990-13-01", std::nullopt},
        {"not a date", std::nullopt},
        {"CST", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZAVPersonPageEditorPanel::ParseBirthday(c.text), c.date);
    }
    // Where ParseBirthday reports a failure, ConvertStringToDate answers with today, so its result
    // alone does not tell an unreadable birthday from today's date.
    EXPECT_EQ(ZAVPersonPageEditorPanel::ConvertStringToDate("garbage"), BirthDate::Today());
}

TEST_F(ProfileTest, TheEditorShowsTheUserAndEachSaveSendsOneUpdate) {
    // An empty introduction and gender 0 are values that a save could mistake for missing ones.
    // The introduction goes out as an empty text, while 0 is not sent back: the preselected other
    // choice sends 1.
    LogInAs("1990-05-01 00:00:00 +0800", 0, "");
    auto& editor = OpenEditor();
    EXPECT_EQ(editor.userName->text(), "Nick");
    EXPECT_EQ(editor.datePicker->inputText(), "1990-05-01");
    EXPECT_EQ(editor.CurrentUserSex.get(), editor.OtherObj.get()) << "gender 0 starts on the other choice";

    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 1; }));
    EXPECT_EQ(Field("nickName"), "Nick");
    EXPECT_EQ(Field("birthday"), "1990-05-01");
    EXPECT_EQ(Field("intro"), "") << "an empty introduction is sent as such";
    EXPECT_EQ(Field("gender"), "1");
    EXPECT_EQ(Field("photoId"), "<absent>") << "no default avatar was chosen";
    ASSERT_TRUE(WaitFor([&] { return !Shown(kEditor); }));
    EXPECT_EQ(Toast(), Localised("update_success"));
    Settle();
    EXPECT_EQ(Sent(kUpdate), 1u) << "one save, one update";

    // A default avatar is sent with the next save only; a new gender and name go along.
    OpenEditor().UpdateAvatarImageInfo("", "head-2");
    ASSERT_TRUE(Click(kEditor, "FemaleObj"));
    ASSERT_TRUE(world.Type(At(kEditor, "userName"), "Mira"));
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 2; }));
    EXPECT_EQ(Field("photoId"), "head-2");
    EXPECT_EQ(Field("gender"), "3");
    EXPECT_EQ(Field("nickName"), "Mira");
    ASSERT_TRUE(WaitFor([&] { return !Shown(kEditor); }));
    // Opened a third time without picking an avatar: the photoId of the save before must not still
    // be waiting in the form.
    OpenEditor();
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 3; }));
    EXPECT_EQ(Field("photoId"), "<absent>") << "a chosen avatar is sent once";
}

TEST_F(ProfileTest, AnEmptyNameAsksForOneAndAFailureKeepsTheForm) {
    LogInAs("", 2);
    OpenEditor();
    Find(kEditor, "userName")->GetComponent<ZAVInputField>()->SetText("");
    // No request goes out for an empty name, so there is no answer to wait for. The test settles,
    // then checks the tip and a count of zero.
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    Settle();
    EXPECT_EQ(Tip(), Localised("Verify_User_Name"));
    EXPECT_EQ(Sent(kUpdate), 0u);
    world.Advance(3.5); // the tip closes itself

    server.OnJson(kUpdate, Refusal("20009", "nickname taken"));
    Find(kEditor, "userName")->GetComponent<ZAVInputField>()->SetText("Taken");
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Toast() == "nickname taken"; }));
    EXPECT_TRUE(Shown(kEditor));
    EXPECT_EQ(Find(kEditor, "userName")->GetComponent<ZAVInputField>()->text(), "Taken");
    EXPECT_EQ(Field("gender"), "2");
    EXPECT_EQ(Field("birthday"), "<absent>") << "an empty picker sends no birthday";
}

TEST_F(ProfileTest, AnUnreadableBirthdayIsKeptUnlessTheUserPicksOne) {
    LogInAs("sometime in May", 3);
    auto& editor = OpenEditor();
    // The picker needs a date to show, so it falls back to today, but the save leaves the birthday
    // out as long as the picker has not been touched.
    EXPECT_EQ(editor.datePicker->inputText(), BirthDate::Today().DayText()) << "shown as today";
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 1; }));
    EXPECT_EQ(Field("birthday"), "<absent>") << "today is not written over what the server has";
    ASSERT_TRUE(WaitFor([&] { return !Shown(kEditor); }));

    LogInAs("sometime in May", 3);
    OpenEditor();
    ASSERT_TRUE(Click(kEditor, "YearDown"));
    ASSERT_TRUE(Click(kEditor, "ConfirmObj"));
    ASSERT_TRUE(WaitFor([&] { return Sent(kUpdate) == 2; }));
    BirthDate picked = BirthDate::Today();
    --picked.year;
    // On 29 February 2024 a year less gives 2023, which has no such day, so the expected date
    // becomes 2023-02-28. Other days exist in both years and stay as they are.
    if (picked.month == 2 && picked.day == 29)
        picked.day = 28;
    EXPECT_EQ(Field("birthday"), picked.DayText());
}

TEST(AvatarCrop, APhotoIsLaidOutByItsShorterSideAndZoomedFromThere) {
    struct Case {
        int width, height;
        float zoom;
        engine::Vec2 image, frame;
    };
    // The shorter side is laid out at 144: 1200x800 is scaled by 0.18 to 216x144. Zoom multiplies
    // both sides by 1 + zoom, so 0.5 gives 324x216, and the frame adds a fixed 220 by 52, here
    // 544x268. A width of 0 yields a 0x0 image, which leaves just the frame's 220x52.
    const std::vector<Case> cases = {
        {1200, 800, 0, {216, 144}, {436, 196}}, {1200, 800, 0.5f, {324, 216}, {544, 268}},
        {800, 1200, 0, {144, 216}, {364, 268}}, {600, 600, 1, {288, 288}, {508, 340}},
        {0, 600, 0, {0, 0}, {220, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.zoom));
        engine::Vec2 image =
            AvatarCropGeometry::Zoomed(AvatarCropGeometry::LaidOut(c.width, c.height), c.zoom);
        EXPECT_NEAR(image.x, c.image.x, 1e-3);
        EXPECT_NEAR(image.y, c.image.y, 1e-3);
        engine::Vec2 frame = AvatarCropGeometry::FrameOf(image);
        EXPECT_NEAR(frame.x, c.frame.x, 1e-3);
        EXPECT_NEAR(frame.y, c.frame.y, 1e-3);
    }
}

// A photo with a picture in it: red across, green up, and blue squares, so a shift or a mirror shows.
std::shared_ptr<engine::Texture2D> PatternPhoto(int width, int height) {
    // Both sides must be at least 2, as the gradients divide by width - 1 and height - 1.
    auto photo = engine::Texture2D::Create(width, height);
    auto& px = photo->pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &px[(size_t(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(255 * x / (width - 1));
            // Green is 255 at row 0 and 0 at the last row, while red runs from 0 to 255 left to
            // right, so places well apart in the photo differ in colour and a shifted crop does
            // not match.
            p[1] = static_cast<uint8_t>(255 * (height - 1 - y) / (height - 1));
            // Squares of 100 pixels: at (150, 50) the sum is 1 + 0, which is odd, so blue is 200;
            // at (150, 150) it is 2 and blue is 40.
            p[2] = ((x / 100) + (y / 100)) % 2 ? 200 : 40;
            p[3] = 255;
        }
    photo->Apply();
    return photo;
}

// A PNG or JPEG decoded by libpng's own reader (JPEG: none here), as RGBA rows from the top.
struct Decoded {
    int width{0}, height{0};
    std::vector<uint8_t> rgba;
};
Decoded DecodePng(const std::string& bytes) {
    Decoded out;
    png_image image{};
    // libpng refuses a png_image whose version is not set, and the remaining fields must start as
    // zero.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return out;
    // Set between the two libpng calls: the header has been read by now, and PNG_IMAGE_SIZE on the
    // next line depends on the format, at four bytes a pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, top row first, which the (y * 256 + x) * 4
    // indexing of the crop comparison relies on.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(rgba);
    return out;
}

// Runs uploads against a local object store whose credentials the fake token route hands out. Pair
// n has its own id, secret, token and file name, so a test can tell from the stored key which pair
// an upload used.
class AvatarTest : public ProfileTest {
protected:
    static constexpr const char* kPhoto = "file:///phone/DCIM/pattern.png";
    AvatarTest() {
        store.Start();
        store.CreateBucket("heads");
        LogInAs("", 2);
        server.On(kSts, [this](const Request&) {
            int n = ++issued;
            std::string id = "STS.H" + std::to_string(n);
            // With expiredFirst at 1, the first pair ran out five seconds ago and the second is
            // good for an hour. The value is read at each request, so a test may set it after the
            // fixture is built.
            auto expiry = LoopbackObjectStore::Clock::now() +
                          (n <= expiredFirst ? -std::chrono::seconds(5) : std::chrono::hours(1));
            store.AddCredentials(id, "secret" + std::to_string(n), "token" + std::to_string(n), expiry);
            // The answer claims the same "900" for an expired pair as for a good one, so nothing
            // in it gives the expiry away; that shows when the store refuses the upload.
            return Reply::Json(Envelope({{"endpoint", store.endpoint()},
                                         {"bucket", "heads"},
                                         {"fileUri", "u101/head" + std::to_string(n) + ".png"},
                                         {"accessKeyId", id},
                                         {"accessKeySecret", "secret" + std::to_string(n)},
                                         {"expiration", "900"},
                                         {"securityToken", "token" + std::to_string(n)},
                                         {"callbackUrl", ""},
                                         {"videoId", ""}}));
        });
        if (!TextureCache::Instance())
            engine::SceneObject::Create("Caches")->AddComponent<TextureCache>();
    }
    // The crop panel on a photo the texture cache holds, as the avatar window opens it.
    CutAvaterPanel& OpenCrop(int width = 1200, int height = 800) {
        // The photo is cached under the key the panel asks for, so no picture file needs to exist
        // at kPhoto's path.
        TextureCache::Instance()->AddTexture(
            YQURLExtension::GetVideoCacheUrl(kPhoto, YQURLExtension::kPhoto, ""),
            PatternPhoto(width, height));
        auto* panel = dynamic_cast<CutAvaterPanel*>(ui().CreateUiForm(CutAvaterPanel::kPath));
        EXPECT_TRUE(panel);
        ui().Push(panel);
        panel->Init(
            kPhoto, [this](const std::string& url) { succeeded = url; }, [this] { ++failed; });
        world.RunFrames(3);
        return *panel;
    }
    bool Indicator() {
        auto* o = Find(CutAvaterPanel::kPath, "UploadingObj");
        return o && o->activeInHierarchy();
    }
    bool Stored(const std::string& key) { return store.Object("heads", key).has_value(); }

    LoopbackObjectStore store{world.root() / "store"};
    int issued{0};
    int expiredFirst{0};
    std::string succeeded;
    int failed{0};
};

TEST_F(AvatarTest, TheSliderAndItsButtonsZoomThePhotoInItsFrame) {
    auto& panel = OpenCrop();
    auto size = [&] { return panel.image->rectTransform().sizeDelta(); };
    auto frame = [&] { return engine::RectTransform::Of(Find(CutAvaterPanel::kPath, "Frame"))->sizeDelta(); };
    EXPECT_NEAR(size().x, 216, 1e-3);
    EXPECT_NEAR(frame().y, 196, 1e-3);
    panel.slider->SetValue(0.5f);
    EXPECT_NEAR(size().x, 324, 1e-3);
    EXPECT_NEAR(frame().x, 544, 1e-3);
    EXPECT_NEAR(frame().y, 268, 1e-3);
    // One press moves the slider by 0.1: from 0.5 to 0.6 here, then three presses the other way
    // take it to 0.3, where the height is 144 * 1.3 = 187.2.
    ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "Scale1Btn")));
    EXPECT_NEAR(panel.slider->value(), 0.6f, 1e-4);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "Scale2Btn")));
    EXPECT_NEAR(panel.slider->value(), 0.3f, 1e-4);
    EXPECT_NEAR(size().y, 144 * 1.3f, 1e-3);
    // the slider's own range holds the buttons in
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "Scale2Btn")));
    EXPECT_NEAR(panel.slider->value(), 0, 1e-4);
    // a photo shown again starts at zoom 0
    panel.slider->SetValue(0.8f);
    panel.LoadImageWithMedia(kPhoto, YQURLExtension::kPhoto);
    EXPECT_NEAR(panel.slider->value(), 0, 1e-4);
    EXPECT_NEAR(size().x, 216, 1e-3);
}

TEST_F(AvatarTest, AnUploadWithExpiredCredentialsRenewsThemAndSetsTheHeadPhoto) {
    expiredFirst = 1;
    auto& panel = OpenCrop();
    ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "enterBtn")));
    EXPECT_TRUE(Indicator());
    ASSERT_TRUE(world.RunUntil([&] { return Sent(kUpdate) == 1; }, 10));
    EXPECT_EQ(issued, 2) << "the expired pair is replaced once";
    EXPECT_FALSE(Stored("u101/head1.png"));
    EXPECT_TRUE(Stored("u101/head2.png"));
    EXPECT_EQ(Field("photoId"), "u101/head2.png");
    ASSERT_TRUE(WaitFor([&] { return Toast() == Localised("update_success"); }));
    EXPECT_TRUE(panel.isUploadSucess);
    // the next whole-second check closes the panel and hands over the address
    world.Advance(1.1);
    EXPECT_FALSE(Shown(CutAvaterPanel::kPath));
    EXPECT_EQ(succeeded, "u101/head2.png");
    EXPECT_EQ(failed, 0);
    Settle();
    EXPECT_EQ(Sent(kUpdate), 1u);
}

TEST_F(AvatarTest, AnUploadThatNeverEndsGivesUpAtTheSeventeenthCheck) {
    expiredFirst = 100; // every pair has run out
    OpenCrop();
    ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "enterBtn")));
    double tapped = world.clock().MonotonicSeconds();
    // With the second token the one renewal is used up. From here on it is the count of checks
    // that ends the attempt.
    ASSERT_TRUE(world.RunUntil([&] { return issued == 2; }, 10));
    // The 30 s bound ends the loop if the indicator stays up, so the checks below fail instead of
    // the test hanging.
    while (Indicator() && world.clock().MonotonicSeconds() - tapped < 30)
        world.RunFrames(1);
    double hidden = world.clock().MonotonicSeconds() - tapped;
    // Checks come a second apart, so the 16th falls about 16 s after the tap and the 17th about 17
    // s. The upper bound leaves 0.1 s for the frame that carries it out.
    EXPECT_GT(hidden, 16.5) << "16 checks leave it shown";
    EXPECT_LE(hidden, 17.1) << "the 17th check hides it";
    EXPECT_TRUE(Shown(CutAvaterPanel::kPath)) << "the panel stays for another try";
    EXPECT_EQ(Sent(kUpdate), 0u);
    EXPECT_EQ(issued, 2) << "renewed once, not again";
}

TEST_F(AvatarTest, AFailedProfileUpdateShowsItsMessageAndStopsAtTheNextCheck) {
    server.OnJson(kUpdate, Refusal("500", "photo refused"));
    OpenCrop();
    ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "enterBtn")));
    ASSERT_TRUE(world.RunUntil([&] { return Toast() == "photo refused"; }, 10));
    EXPECT_TRUE(Indicator());
    // The checks are a second apart, so 1.1 s meets one whenever the refusal landed. The panel
    // stays open and the success callback has not run, which leaves succeeded empty.
    world.Advance(1.1);
    EXPECT_FALSE(Indicator());
    EXPECT_TRUE(Shown(CutAvaterPanel::kPath));
    EXPECT_TRUE(succeeded.empty());
}

// The photo is still on its way when its user logs out and another logs in: it becomes nobody's head
// photo, and the next user is not told of a change.
TEST_F(AvatarTest, AnUploadOfALoginThatEndedSetsNoHeadPhotoForTheNext) {
    auto& panel = OpenCrop();
    // Keeps the upload under way while the login changes; without the delay it might finish before
    // the logout.
    store.SetDelay(std::chrono::milliseconds(300));
    ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "enterBtn")));
    ASSERT_TRUE(world.RunUntil([&] { return issued == 1; }, 10));
    ZAVUserSessionManager::TokenLogout();
    LogIn(MakeLogin("202", "tok-2"));
    // whatever step the upload was at, it would have ended within the next second and a half
    for (int i = 0; i < 30; ++i) {
        // Frames move the world on, and the sleeps let real time pass for the store's 300 ms
        // delay: 30 rounds of 50 ms make 1.5 s.
        world.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Settle();
    EXPECT_EQ(Sent(kUpdate), 0u);
    EXPECT_NE(Toast(), Localised("update_success"));
    EXPECT_FALSE(panel.isUploadSucess);
}

TEST_F(AvatarTest, TheUploadedHeadPhotoIsTheCropSquareDrawnOnScreen) {
    engine::Screen::SetResolution(1280, 720);
    START_RENDERER_OR_SKIP(renderer);
    auto& panel = OpenCrop();
    // Four steps take the zoom to 0.4, so the photo is about 302x202 and the square shows just a
    // part of it. The comparison then depends on where the crop is taken.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "Scale1Btn")));
    world.RunFrames(3);
    // Captured before enterBtn is tapped, because the uploading indicator shows from then on.
    auto screen = renderer->Capture();
    ASSERT_TRUE(screen);
    // the crop square's inside, within its border
    engine::Rect square = engine::RectTransform::Of(Find(CutAvaterPanel::kPath, "CropSquare"))->screenRect();
    // Two screen pixels are kept off each side, so the border drawn on the square is not compared
    // with the photo.
    const float inset = 2;
    const float x0 = square.x + inset, y0 = square.y + inset, side = square.width - 2 * inset;

    ASSERT_TRUE(world.Click(At(CutAvaterPanel::kPath, "enterBtn")));
    ASSERT_TRUE(world.RunUntil([&] { return Stored("u101/head1.png"); }, 10));
    Decoded head = DecodePng(*store.Object("heads", "u101/head1.png"));
    ASSERT_EQ(head.width, 256);
    ASSERT_EQ(head.height, 256);
    EXPECT_EQ(panel.texture2->width(), 256);

    // Points of the square, on screen and in the picture (both from the top-left of the square).
    int checked = 0, off = 0;
    for (int i = 1; i < 10; ++i)
        for (int j = 1; j < 10; ++j) {
            float u = i / 10.0f, v = j / 10.0f;
            int sx = static_cast<int>(x0 + u * side);
            // u and v run from the square's top left. Counted from the bottom, the top edge is at
            // y0 + side, so a larger v gives a smaller sy; the GetPixel call then turns it back
            // into a row counted from the top.
            int sy = static_cast<int>(y0 + side - v * side); // screen y counts from the bottom
            engine::Color drawn = screen->GetPixel(sx, screen->height() - 1 - sy);
            // the picture holds the whole square (144 units) at 256 pixels
            float border = inset * 256 / square.width;
            // With a square 144 wide on screen, border is 2 * 256 / 144, about 3.56 pixels, and u
            // = 0.5 gives 3.56 + 0.5 * 248.89, about 128, the middle of the picture. Without the
            // border term the two points would drift apart towards the edges.
            int px = static_cast<int>(border + u * (256 - 2 * border));
            int py = static_cast<int>(border + v * (256 - 2 * border));
            // a point on an edge of the pattern may fall a pixel either way
            bool near = false;
            const uint8_t* p = nullptr;
            // Searches the 5 by 5 pixels around the point and stops at the first match. If none
            // matches, p is left on the last one tried, and that is the colour the failure message
            // prints.
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    int qx = std::clamp(px + dx, 0, 255), qy = std::clamp(py + dy, 0, 255);
                    p = &head.rgba[(size_t(qy) * 256 + qx) * 4];
                    near = std::abs(drawn.r * 255 - p[0]) <= 8 && std::abs(drawn.g * 255 - p[1]) <= 8 &&
                           std::abs(drawn.b * 255 - p[2]) <= 8;
                }
            ++checked;
            if (!near) {
                ++off;
                ADD_FAILURE() << "at " << u << "," << v << ": screen " << drawn << ", picture (" << int(p[0])
                              << ", " << int(p[1]) << ", " << int(p[2]) << ")";
            }
        }
    EXPECT_EQ(off, 0) << checked << " points";
}

TEST_F(AvatarTest, TheWindowListsOnlyPhotosAndATapOpensTheCropPanelOnIt) {
    // The entries differ in mediaType: the two with 16 are listed, the clip with 256 is not.
    auto entry = [](const std::string& path, int addDate, int mediaType) {
        return nlohmann::json{{"id", path},         {"name", path},           {"url", path},
                              {"addDate", addDate}, {"path", path},           {"imageArray", ""},
                              {"duration", 4000},   {"mediaType", mediaType}, {"width", 1200},
                              {"height", 800}};
    };
    world.plugin().galleryAlbumsJson =
        nlohmann::json::array(
            {entry("/dcim/new.png", 9, 16), entry("/dcim/clip.mp4", 8, 256), entry("/dcim/old.jpg", 7, 16)})
            .dump();
    engine::SceneObject::Create("MediaCentre")->AddComponent<CenterController>();
    VESKChangeAvatarWindow::ShowChangeAvatarPanel([](const std::string&) {});
    const char* window = VESKChangeAvatarWindow::kPath;
    ASSERT_TRUE(WaitFor([&] { return Cells(window, "gridView") == 2; }));
    auto* view = Form<BaseUIForm>(window)->GetComponent<VESKChangeAvatarWindow>();
    ASSERT_TRUE(view && view->viewModel);
    EXPECT_EQ(view->viewModel->AlbumDatas[0].playUrl, "file:///dcim/new.png");
    EXPECT_EQ(view->viewModel->AlbumDatas[1].playUrl, "file:///dcim/old.jpg") << "the clip is left out";

    // The second photo's cell opens the crop panel on it; the upload's success closes the window.
    auto* grid = Find(window, "gridView")->GetComponent<RecyclingGridView>();
    ASSERT_TRUE(world.Click(grid->ItemAt(1)->Path() + "/MaskLayer"));
    world.RunFrames(2);
    ASSERT_TRUE(Shown(CutAvaterPanel::kPath));
    auto* panel = Form<CutAvaterPanel>(CutAvaterPanel::kPath);
    EXPECT_EQ(panel->imageUrl, "file:///dcim/old.jpg");
    // Skips the upload itself: with the flag set, the panel's back handler takes the success path,
    // which also closes the window behind it.
    panel->isUploadSucess = true;
    panel->OnbackBtnBtn();
    world.RunFrames(2);
    EXPECT_FALSE(Shown(CutAvaterPanel::kPath));
    EXPECT_FALSE(Shown(window));

    // Shown again, the list is read again.
    world.plugin().galleryAlbumsJson = nlohmann::json::array({entry("/dcim/only.png", 10, 16)}).dump();
    VESKChangeAvatarWindow::ShowChangeAvatarPanel([](const std::string&) {});
    ASSERT_TRUE(WaitFor([&] { return Cells(window, "gridView") == 1; }));
}

// Covers the two pages that offer ready-made avatars and hand the chosen photoId to the open
// editor.
class DefaultAvatarTest : public ProfileTest {
protected:
    static constexpr const char* kGrid = PanelName::ZAV_CHANGE_HEAD_PHOTO_PAGE;
    static constexpr const char* kList = PanelName::ZAV_PERSON_SELECT_ALBUM_PANEL;
    // Takes a form's path and hides the Open of PersonTest, which takes a user id.
    void Open(const char* path) {
        auto* ui = UIManager::GetInstance();
        if (auto* form = ui->CreateUiForm(path))
            ui->Push(form);
        world.RunFrames(2);
    }
    // The indexes of the grid cells shown as chosen.
    std::vector<int> Marked() {
        std::vector<int> out;
        auto* grid = Find(kGrid, "GridView")->GetComponent<RecyclingGridView>();
        // A recycling grid may have no cell object for an item outside its view, so ItemAt can
        // give null and such items are passed over. The result covers the cells built at this
        // moment.
        for (int i = 0; i < grid->ItemTotalCount(); ++i)
            if (auto* cell = grid->ItemAt(i))
                if (auto* c = cell->GetComponent<ZAVChangeHeadCell>();
                    c && c->SelectBoardImage && c->SelectBoardImage->activeInHierarchy())
                    out.push_back(i);
        return out;
    }
    std::string CellPath(int i) {
        return Find(kGrid, "GridView")->GetComponent<RecyclingGridView>()->ItemAt(i)->Path();
    }
};

TEST_F(DefaultAvatarTest, TheGridStartsOnTheFirstAvatarAndKeepsTheChoiceWhileScrolled) {
    // The fake route returns all 40 at once although the page asks for 20, which makes the grid
    // long enough to scroll cells out of view.
    server.OnJson(kHeads, HeadsAnswer(40));
    LogInAs("", 2);
    auto& editor = OpenEditor();
    Open(kGrid);
    ASSERT_TRUE(WaitFor([&] { return Cells(kGrid, "GridView") == 40; }));
    world.RunFrames(2);
    EXPECT_EQ(LastQuery(kHeads, "pageIndex"), "1");
    EXPECT_EQ(LastQuery(kHeads, "pageSize"), "20");
    EXPECT_EQ(Marked(), std::vector<int>{0});
    ASSERT_TRUE(world.Click(CellPath(3)));
    EXPECT_EQ(Marked(), std::vector<int>{3});

    // Away to the end and back: the first cell is built again, the choice stays on the fourth.
    auto* scroll = Find(kGrid, "GridView")->GetComponent<engine::ScrollRect>();
    // Position 0 is the end of the list and 1 its top. Cells are reused on the way, so a mark kept
    // in the cell itself could turn up on another avatar.
    scroll->SetVerticalNormalizedPosition(0);
    world.RunFrames(2);
    scroll->SetVerticalNormalizedPosition(1);
    world.RunFrames(2);
    EXPECT_EQ(Marked(), std::vector<int>{3});

    ASSERT_TRUE(world.Click(At(kGrid, "SureButton")));
    world.RunFrames(1);
    EXPECT_FALSE(Shown(kGrid));
    EXPECT_EQ(editor.AvatarFileurl, "head-3");
}

TEST_F(DefaultAvatarTest, TheListPageTakesASecondTapOnTheSameAvatar) {
    server.OnJson(kHeads, HeadsAnswer(4));
    LogInAs("", 2);
    auto& editor = OpenEditor();
    Open(kList);
    auto* page = Form<ZAVPersonSelectAlbumController>(kList);
    ASSERT_TRUE(WaitFor([&] { return page->objctsList.size() == 4; }));
    EXPECT_NEAR(page->objctsList[0]->transform().localScale().x, 0.7f, 1e-4)
        << "a template scale of 1, less 0.3";
    auto tap = [&](int i) { return world.Click(page->objctsList[size_t(i)]->Path()); };
    auto chosen = [&](int i) {
        return page->objctsList[size_t(i)]->GetComponent<ZAVLoginHeaderCell>()->isSelected;
    };
    // The first tap chooses, and a second one on the same avatar confirms. Tapping another in
    // between moves the choice, and that one then needs a second tap of its own.
    ASSERT_TRUE(tap(1));
    EXPECT_TRUE(chosen(1));
    EXPECT_TRUE(Shown(kList));
    ASSERT_TRUE(tap(2)); // the candidate moves and needs its own second tap
    EXPECT_FALSE(chosen(1));
    EXPECT_TRUE(chosen(2));
    EXPECT_TRUE(Shown(kList));
    ASSERT_TRUE(tap(2));
    world.RunFrames(1);
    EXPECT_FALSE(Shown(kList));
    EXPECT_EQ(editor.AvatarFileurl, "head-2");
    EXPECT_EQ(Sent(kHeads), 1u) << "the list page loads the avatars once";
}

TEST_F(ProfileTest, TheRichTextPageKeepsALabelItIsNotGiven) {
    // Each call passes a new message map. The title given by the first must survive into the
    // second, which leaves TitleText out.
    auto open = [&](std::map<std::string, std::string> message) {
        auto model =
            std::make_shared<NavigationModel>(PanelName::ZAV_PERSON_RICH_TEXT_PANEL, std::move(message));
        if (ui().CreateUiForm(model))
            ui().Push(model);
        world.RunFrames(2);
    };
    open({{"TitleText", "Privacy"}, {"Content", "Text one"}});
    EXPECT_EQ(TextOf(PanelName::ZAV_PERSON_RICH_TEXT_PANEL, "Title"), "Privacy");
    EXPECT_EQ(TextOf(PanelName::ZAV_PERSON_RICH_TEXT_PANEL, "Content"), "Text one");
    ASSERT_TRUE(world.Click(At(PanelName::ZAV_PERSON_RICH_TEXT_PANEL, "BackButton")));
    world.RunFrames(1);
    EXPECT_FALSE(Shown(PanelName::ZAV_PERSON_RICH_TEXT_PANEL));
    open({{"Content", "Text two"}});
    EXPECT_EQ(TextOf(PanelName::ZAV_PERSON_RICH_TEXT_PANEL, "Title"), "Privacy");
    EXPECT_EQ(TextOf(PanelName::ZAV_PERSON_RICH_TEXT_PANEL, "Content"), "Text two");
}

TEST_F(ProfileTest, ThePublishAlbumReloadsTheAlbumAndOpensTheRules) {
    // Counts displays through the event that each one sends: 1 for the first, 2 on the return from
    // the rules, 3 after closing and pushing the same form again.
    int reloads = 0;
    EventDispatcher::Instance().addEventListener(EventName::IS_REFRESH_ALBUM_DATA,
                                                 [&](const std::any&) { ++reloads; });
    const char* page = PanelName::ZAV_PERSON_PUBLISH_ALBUM_PANEL;
    auto* form = ui().CreateUiForm(page);
    ASSERT_TRUE(form);
    ui().Push(form);
    world.RunFrames(2);
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(world.Click(At(page, "ruleIcon")));
    world.RunFrames(1);
    EXPECT_TRUE(Shown(PanelName::ZAV_PERSON_PAGE_VIDEO_UP));
    ASSERT_TRUE(world.Click(At(PanelName::ZAV_PERSON_PAGE_VIDEO_UP, "CloseButton")));
    world.RunFrames(1);
    EXPECT_FALSE(Shown(PanelName::ZAV_PERSON_PAGE_VIDEO_UP));
    EXPECT_EQ(reloads, 2) << "shown again once the rules close";
    ASSERT_TRUE(world.Click(At(page, "CloseButton")));
    world.RunFrames(1);
    EXPECT_FALSE(Shown(page));
    ui().Push(form);
    world.RunFrames(2);
    EXPECT_EQ(reloads, 3) << "every display reloads the grid";
}

TEST_F(ProfileTest, TheSettingsWebViewHidesOnlyAfterItsSlide) {
    auto* panel = engine::SceneObject::Create("WebViewPanel");
    panel->AddComponent<engine::RectTransform>();
    auto* back = engine::SceneObject::Create("Back", panel);
    back->AddComponent<engine::RectTransform>();
    back->AddComponent<engine::Image>();
    auto* web = panel->AddComponent<ZAVPersonSettingWebView>();
    web->backButton = back->AddComponent<engine::Button>();
    panel->transform().SetLocalPosition({ZAVPersonSettingWebView::kShownX, 0, 0});
    world.RunFrames(1);
    web->ConfigWebView("https://example.test/privacy", "Privacy");
    web->backButton->onClick.Invoke();
    // 0.9 s and then 0.2 s more bracket the end of the slide at about one second; the panel moves
    // to larger x meanwhile.
    world.Advance(0.9);
    EXPECT_TRUE(panel->activeSelf()) << "still sliding";
    EXPECT_GT(panel->transform().localPosition().x, ZAVPersonSettingWebView::kShownX);
    world.Advance(0.2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->transform().localPosition().x, ZAVPersonSettingWebView::kOutX);
    // hidden another way, it is out of sight at once
    panel->SetActive(true);
    panel->transform().SetLocalPosition({ZAVPersonSettingWebView::kShownX, 0, 0});
    panel->SetActive(false);
    // No frame is run between hiding and this check, so the move has to be part of the hiding
    // itself.
    EXPECT_FLOAT_EQ(panel->transform().localPosition().x, ZAVPersonSettingWebView::kOutX);
}

TEST_F(ProfileTest, ANewHeadPhotoBehindTheSameAddressIsFetchedAgain) {
    // Atomic because the server's handler reads it while the test changes it.
    std::atomic<bool> blue{false};
    server.On("/heads/101.png", [&](const Request&) {
        auto picture = engine::Texture2D::Create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                picture->SetPixel(x, y, blue ? engine::Color{0, 0, 1, 1} : engine::Color{1, 0, 0, 1});
        auto png = picture->EncodeToPNG();
        Reply r;
        r.body.assign(png.begin(), png.end());
        r.contentType = "image/png";
        return r;
    });
    const std::string url = Url("/heads/101.png");
    auto* holder = engine::SceneObject::Create("Head");
    holder->AddComponent<engine::RectTransform>();
    auto* raw = holder->AddComponent<engine::RawImage>();
    auto load = [&] { NetTexture::Create(raw, url); };
    // Blue is 0 in the red picture and 1 in the blue one, so this tells which version shows. A
    // missing texture counts as neither.
    auto shows = [&](float b) { return raw->texture && raw->texture->GetPixel(1, 1).b == b; };
    load();
    ASSERT_TRUE(WaitFor([&] { return shows(0); }));
    // From now on the address would answer in blue. The wait after the next load can pass on the
    // red picture already there, so the check is repeated after Settle.
    blue = true;
    load();
    EXPECT_TRUE(WaitFor([&] { return shows(0); }));
    Settle();
    EXPECT_TRUE(shows(0)) << "the kept picture is shown";
    EXPECT_EQ(Sent("/heads/101.png"), 1u) << "the server is not asked again";
    HeadPhotoRefresh::Forget(url);
    load();
    EXPECT_TRUE(WaitFor([&] { return shows(1); })) << "forgotten, the address is fetched again";
}

} // namespace
} // namespace vr::testing
