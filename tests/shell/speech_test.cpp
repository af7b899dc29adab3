/*
 * Drives voice input from the microphone to the text on screen against a local WebSocket server.
 * Dictation writes a speech config pointing at that server, creates the audio manager and collects
 * its texts, errors and final results; VoicePanel adds a text field and the panel's buttons. A
 * test starts a dictation, waits for the connection, pushes service answers as JSON and runs
 * frames until the callbacks arrive. The Decoder keeps results in numbered slots, and its text can
 * outlive a dictation that was stopped early. The signed address and the decoder are also tested
 * alone.
 */
#include "engine/app/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Microphone.h"
#include "engine/media/WavFile.h"
#include "engine/ui/EventSystem.h"
#include "platform/Crypto.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/speech/AudioImputBoardProcess.h"
#include "shell/speech/AudioInputPanle.h"
#include "shell/speech/Decoder.h"
#include "shell/speech/SpeechConfig.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "support/FakeWsServer.h"
#include "support/UiScene.h"
#include "support/WavMicrophone.h"
#include "support/World.h"
#include "widgets/input/ZAVInputField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vr {
namespace {

using Json = nlohmann::ordered_json;

// These values go into the config, into the signature the tests compute themselves and into the
// search of the log. The address spelled out in the first test was worked out for them, so a new
// key or secret needs a new expected text there.
constexpr const char* kAppId = "5f0c1e2a";
constexpr const char* kApiKey = "7b21571f0e9ab49cdc095e23a30803e1";
constexpr const char* kApiSecret = "Q2jrcsprNI6fGSZdRILnDu2kSBNlo1D5";

// Blank lines are skipped. A file that cannot be opened gives an empty list, so callers check the
// number of lines.
std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(std::string(VIDRO_TEST_DATA) + "/speech/" + file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// Undoes only %20, which is all the date needs: "Thu,%2001" becomes "Thu, 01". The loop's own step
// and the extra two pass over the three characters, and compare stops at the end of the string, so
// a cut-off escape is copied as it stands.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (s.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += s[i];
        }
    return out;
}

// Splits each pair at its first '=' only, so the '=' padding at the end of a Base64 value stays in
// the value. Values are left escaped, a repeated key keeps its last value, and a target without
// '?' gives an empty map.
std::map<std::string, std::string> Query(const std::string& target) {
    std::map<std::string, std::string> q;
    auto at = target.find('?');
    std::string rest = at == std::string::npos ? "" : target.substr(at + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string pair = rest.substr(0, amp);
        auto eq = pair.find('=');
        q[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    }
    return q;
}

// A dictation against the fake service, with a recording standing in for the microphone.
struct Dictation {
    // first, so that they outlive the world's last callbacks
    std::vector<std::string> texts, errors, finals;
    engine::testing::World world;
    platform::testing::FakeWsServer server;
    // Needs the server's port, so it has to stay declared after server: members are initialised in
    // the order of their declaration.
    std::string host = "127.0.0.1:" + std::to_string(server.port());
    std::shared_ptr<engine::AudioClip> recording;
    std::unique_ptr<engine::testing::WavMicrophone> mic;
    // Not owned here. It is a component of the "Voice" object and is valid only as long as that
    // object lives in the world.
    ZAVAudioInputManager* audio;

    explicit Dictation(std::string apiKey = kApiKey) {
        Json config = {{"dictation",
                        {{"address", "http://" + host + "/v2/iat"},
                         {"appId", kAppId},
                         {"apiKey", apiKey},
                         {"apiSecret", kApiSecret}}}};
        // The world must already exist, since the config path belongs to it. The file is written
        // before Reload, and Reload runs before any dictation can read the settings.
        std::ofstream(std::filesystem::path(engine::Application::configPath()) / SpeechConfig::kOverrideFile)
            << config.dump();
        SpeechConfig::Reload();
        auto wav = world.root() / "voice.wav";
        // Asks for 64000 samples at 16000 a second, so four seconds of tone.
        engine::testing::WriteWav(wav, engine::testing::Tone(16000 * 4, 16000), 16000);
        std::string error;
        recording = engine::WavFile::Load(wav.string(), &error);
        EXPECT_TRUE(recording) << error;
        audio = engine::SceneObject::Create("Voice")->AddComponent<ZAVAudioInputManager>();
        // The callbacks hold this, so a Dictation has to stay where it was built.
        audio->onAudioMessage = [this](const std::string& t) { texts.push_back(t); };
        audio->onErrore = [this](const std::string& t) { errors.push_back(t); };
        audio->onFinish = [this](const std::string& t) { finals.push_back(t); };
    }
    void Start() {
        audio->StartMic();
        mic = std::make_unique<engine::testing::WavMicrophone>(recording);
    }
    // count is the total since the server started, not the connections open now: a second
    // dictation waits for 2 even though the first socket has closed. isOpened is needed as well,
    // because the server can count a connection before the manager has seen it open.
    bool Connected(int count = 1) {
        return world.RunUntil([&] { return server.connections() >= count && audio->isOpened; });
    }
    // Frames sent on all connections, parsed.
    std::vector<Json> Frames() {
        // Parsing without exceptions: a payload that is not JSON becomes a discarded value and
        // still takes its place in the list.
        std::vector<Json> out;
        for (auto& [text, payload] : server.received())
            out.push_back(Json::parse(payload, nullptr, false));
        return out;
    }
    // texts_after is the total number of texts since the Dictation was built, not the number this
    // line adds. A partial result adds one text. A last result adds two, the text so far and then
    // the final one.
    bool Answer(const std::string& line, size_t texts_after) {
        server.PushText(line);
        return world.RunUntil([&] { return texts.size() >= texts_after; });
    }
};

// The JSON type keeps its keys in the order they were written, so comparing this list also checks
// their order in the frame.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> k;
    for (auto it = j.begin(); it != j.end(); ++it)
        k.push_back(it.key());
    return k;
}

TEST(SpeechInput, TheSignedAddressFollowsTheServicesFormula) {
    // Worked out by hand (HMAC-SHA256 and Base64 of the documented texts) for these credentials.
    platform::SpeechCredentials c{"https://iat-api.xfyun.cn/v2/iat", kAppId, kApiKey, kApiSecret};
    std::string date = platform::SpeechService::HttpDate(1767600000);
    EXPECT_EQ(date, "Mon, 05 Jan 2026 08:00:00 GMT");
    // In the date only the spaces are escaped, while commas and colons stay as they are. Escaping
    // more would change the address and fail this comparison.
    EXPECT_EQ(platform::SpeechService::SignedAddress(c, date),
              "https://iat-api.xfyun.cn/v2/iat?authorization="
              "YXBpX2tleT0iN2IzZTlkMGM0YTFmOGUyYjZjNWQ5YTBlM2Y3YjFjNGQiLCBhbGdvcml0aG09ImhtYWMtc2hhMjU2IiwgaG"
              "VhZGVycz0i"
              "aG9zdCBkYXRlIHJlcXVlc3QtbGluZSIsIHNpZ25hdHVyZT0iR0hPcTlPQU9lTDdlcWEyL0tzRVdrOFgwRGVpVmpMWExWRD"
              "Btc0gwcHVCUT0i"
              "&date=Mon,%2005%20Jan%202026%2008:00:00%20GMT&host=iat-api.xfyun.cn");
    EXPECT_EQ(platform::SpeechService::HttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    // The last second of a leap day in 2000, a century year that does have one, checks the
    // calendar arithmetic.
    EXPECT_EQ(platform::SpeechService::HttpDate(951868799), "Tue, 29 Feb 2000 23:59:59 GMT");
}

TEST(SpeechInput, ADictationStreamsTheRecordingAndMergesResultsAndCorrections) {
    Dictation d;
    d.Start();
    ASSERT_TRUE(d.Connected());

    // The address carries this moment's signature.
    auto q = Query(d.server.lastTarget());
    std::string date = Unescape(q["date"]);
    // The world's clock starts at a fixed moment, so the date can be compared exactly.
    EXPECT_EQ(date, "Thu, 01 Jan 2026 00:00:00 GMT");
    EXPECT_EQ(q["host"], d.host);
    // Built here without the service's own code, as three lines for host, date and request. The
    // host includes the port, just as it appears in the query.
    std::string origin = "host: " + d.host + "\ndate: " + date + "\nGET /v2/iat HTTP/1.1";
    std::string signature = platform::crypto::Base64Encode(platform::crypto::HmacSha256(kApiSecret, origin));
    EXPECT_EQ(platform::crypto::Base64Decode(q["authorization"]).value_or(""),
              std::string("api_key=\"") + kApiKey +
                  "\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", signature=\"" +
                  signature + "\"");

    // Five frames give the opening one and several that follow it. Only the opening frame has
    // status 0 and carries the common and business parts; the later ones have status 1 and data
    // alone.
    ASSERT_TRUE(d.world.RunUntil([&] { return d.server.received().size() >= 5; }));
    auto frames = d.Frames();
    EXPECT_EQ(Keys(frames[0]), (std::vector<std::string>{"common", "business", "data"}));
    EXPECT_EQ(frames[0]["common"]["app_id"], kAppId);
    EXPECT_EQ(frames[0]["business"].dump(),
              R"({"language":"zh_cn","domain":"iat","accent":"mandarin","dwa":"wpgs"})");
    EXPECT_EQ(Keys(frames[0]["data"]), (std::vector<std::string>{"status", "format", "encoding", "audio"}));
    std::string pcm;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]["data"]["status"], i == 0 ? 0 : 1) << i;
        EXPECT_EQ(frames[i]["data"]["format"], "audio/L16;rate=16000");
        if (i > 0) {
            EXPECT_EQ(Keys(frames[i]), std::vector<std::string>{"data"});
        }
        // The audio of all frames is joined before comparing, so a sample lost or sent twice where
        // two frames meet shows up as a mismatch.
        pcm += platform::crypto::Base64Decode(frames[i]["data"]["audio"].get<std::string>()).value_or("");
    }
    // Every sample once, in order: sample x 32767 truncated, little-endian.
    ASSERT_EQ(pcm.size() % 2, 0u);
    ASSERT_GT(pcm.size(), 2000u);
    // Two bytes make one sample. Only as much of the recording is read as has been sent so far.
    std::vector<float> heard(pcm.size() / 2);
    d.recording->GetData(heard, 0);
    for (size_t i = 0; i < heard.size(); ++i) {
        auto expected = static_cast<int16_t>(heard[i] * 32767.0f);
        // The bytes are widened as unsigned before they are joined. For FF 00 that gives 255,
        // while a signed low byte would spread its sign over the high byte and give -1.
        auto got = static_cast<int16_t>(static_cast<uint8_t>(pcm[2 * i]) |
                                        (static_cast<uint8_t>(pcm[2 * i + 1]) << 8));
        ASSERT_EQ(got, expected) << "sample " << i;
    }

    auto lines = Lines("weather.jsonl");
    ASSERT_EQ(lines.size(), 6u);
    // The text expected after each of the first five results. The third replaces the wrong 汽 with
    // 气, and the fifth leaves the text unchanged but must still be reported.
    const std::vector<std::string> sofar = {"今天", "今天天汽", "今天天气", "今天天气怎么样",
                                            "今天天气怎么样"};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(d.Answer(lines[i], i + 1));
        EXPECT_EQ(d.texts.back(), sofar[i]) << "after result " << i + 1;
        EXPECT_TRUE(engine::Microphone::IsRecording("")) << "recording goes on through partial results";
    }
    // The sixth result is the last one and is reported twice, so five texts become seven.
    ASSERT_TRUE(d.Answer(lines[5], 7));
    EXPECT_EQ(d.texts[5], "今天天气怎么样？");
    EXPECT_EQ(d.texts[6], "今天天气怎么样？");
    EXPECT_EQ(d.finals, std::vector<std::string>{"今天天气怎么样？"});
    EXPECT_FALSE(d.audio->dictating());
    EXPECT_FALSE(engine::Microphone::IsRecording(""));
    EXPECT_TRUE(d.server.WaitForEnded(1)) << "the socket is closed after the last result";
    EXPECT_TRUE(d.errors.empty());

    std::string log = d.world.log().Text();
    // Neither the credentials nor the host nor this session's signature may appear in the log,
    // while the recognised text must.
    for (const std::string secret : {kApiKey, kApiSecret, kAppId, d.host.c_str(), signature.c_str()})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_NE(log.find("最终识别结果 ==》今天天气怎么样？"), std::string::npos);
}

TEST(SpeechInput, ANewDictationOnItsOwnSocketKeepsTheSlotsOfOneStoppedEarly) {
    Dictation d;
    // Counts opening frames over all connections, so it goes up by one for each dictation that
    // begins to send.
    auto firsts = [&] {
        int n = 0;
        for (auto& f : d.Frames())
            n += f["data"]["status"] == 0;
        return n;
    };
    d.Start();
    ASSERT_TRUE(d.Connected());
    ASSERT_TRUE(d.world.RunUntil([&] { return firsts() == 1; }));
    ASSERT_TRUE(d.Answer(
        R"({"code":0,"sid":"a","data":{"status":1,"result":{"sn":1,"ws":[{"cw":[{"w":"旧的"}]}]}}})", 1));
    ASSERT_TRUE(d.Answer(
        R"({"code":0,"sid":"a","data":{"status":1,"result":{"sn":2,"ws":[{"cw":[{"w":"话"}]}]}}})", 2));
    // Started again without a stop in between: the manager itself has to end the running dictation
    // and open a new socket.
    d.audio->StartMic();
    EXPECT_TRUE(d.server.WaitForEnded(1)) << "the first socket closed when the second dictation began";
    ASSERT_TRUE(d.Connected(2));
    EXPECT_TRUE(d.world.RunUntil([&] { return firsts() == 2; }))
        << "each socket begins with its own first frame";
    // Waits for four texts: two partial ones from the first dictation and two from this last
    // result.
    ASSERT_TRUE(d.Answer(
        R"({"code":0,"sid":"b","data":{"status":2,"result":{"sn":1,"ws":[{"cw":[{"w":"新的"}]}]}}})", 4));
    EXPECT_EQ(d.finals, std::vector<std::string>{"新的话"})
        << "slot 1 is the new result's; slot 2 is still the first dictation's";
    EXPECT_EQ(d.audio->decoder.toString(), "") << "a last result empties the decoder";
}

TEST(SpeechInput, BadAnswersAreIgnoredAndTheDictationGoesOn) {
    Dictation d;
    d.Start();
    ASSERT_TRUE(d.Connected());
    // None of these may add a text or end the dictation. They include a result number too large
    // for 32 bits, a string where the word list belongs, and a status of "2" as text, which must
    // not pass for the last result.
    for (const char* bad :
         {"not json", "{}", "[1,2]", R"({"code":10165,"message":"invalid handle","sid":"s1"})",
          R"({"code":0,"data":{"status":1,"result":{"sn":1000000000000,"ws":[{"cw":[{"w":"x"}]}]}}})",
          R"({"code":0,"data":{"status":1,"result":{"sn":99999,"ws":"x"}}})",
          R"({"code":0,"data":{"status":"2","result":{"sn":"1","ws":[{"cw":[{}]}]}}})"})
        d.server.PushText(bad);
    ASSERT_TRUE(
        d.Answer(R"({"code":0,"data":{"status":2,"result":{"sn":2,"ws":[{"cw":[{"w":"好"}]}]}}})", 2));
    // Result 2 stands alone although slot 1 comes before it, so the bad answers left nothing in
    // the decoder.
    EXPECT_EQ(d.texts, (std::vector<std::string>{"好", "好"}));
    EXPECT_EQ(d.finals, std::vector<std::string>{"好"});
    EXPECT_TRUE(d.errors.empty());
    EXPECT_TRUE(d.world.log().Contains("code=>10165 error=>invalid handle sid=s1"));
}

TEST(SpeechInput, AFailedDictationSaysWhyAndStopsTheMicrophone) {
    using Mode = platform::testing::FakeWsServer::Mode;
    struct Case {
        const char* name;
        // before prepares the server or the devices ahead of Start, and after acts on the
        // dictation once started. A null one is skipped.
        std::function<void(Dictation&)> before, after;
        const char* reason;
    };
    const Case cases[] = {
        {"the handshake is refused", [](Dictation& d) { d.server.SetMode(Mode::Refuse); }, nullptr, ""},
        {"the service closes mid-utterance", nullptr,
         [](Dictation& d) {
             // An ASSERT that fails in here leaves only this lambda. The loop goes on and still
             // waits for an error.
             ASSERT_TRUE(d.Connected());
             // A partial text arrives before the close, so the empty finals checked below show
             // that it is not passed off as a final result.
             ASSERT_TRUE(d.Answer(
                 R"({"code":0,"data":{"status":1,"result":{"sn":1,"ws":[{"cw":[{"w":"半"}]}]}}})", 1));
             d.server.Close(1011, "overload");
         },
         "closed the connection before the end"},
        {"the connection breaks", nullptr,
         [](Dictation& d) {
             ASSERT_TRUE(d.Connected());
             d.server.Drop();
         },
         ""},
        {"there is no microphone", [](Dictation&) { engine::InputSystem::Get().SetMicrophoneDevices({}); },
         nullptr, "no microphone"},
    };
    for (const auto& c : cases) {
        Dictation d;
        if (c.before)
            c.before(d);
        d.Start();
        if (c.after)
            c.after(d);
        // The reason may need several frames to arrive, so frames are run until there is one. Only
        // then must the microphone and the dictation both have stopped.
        ASSERT_TRUE(d.world.RunUntil([&] { return !d.errors.empty(); })) << c.name;
        EXPECT_NE(d.errors[0].find(c.reason), std::string::npos) << c.name << ": " << d.errors[0];
        EXPECT_FALSE(d.audio->dictating()) << c.name;
        EXPECT_FALSE(engine::Microphone::IsRecording("")) << c.name;
        EXPECT_TRUE(d.finals.empty()) << c.name;
    }
    Dictation unconfigured("");
    unconfigured.Start();
    // Here the error is already there when Start returns, with no frame run, and no connection is
    // ever made.
    ASSERT_EQ(unconfigured.errors.size(), 1u);
    EXPECT_EQ(unconfigured.server.connections(), 0);
}

TEST(SpeechInput, ANormalCloseEndsTheRecordingWithoutAnError) {
    Dictation d;
    d.Start();
    ASSERT_TRUE(d.Connected());
    ASSERT_TRUE(d.world.RunUntil([&] { return !d.server.received().empty(); }));
    // 1000 is the WebSocket code for a normal close, unlike the 1011 in the failure cases, so the
    // recording ends but nothing is reported.
    d.server.Close(1000, "");
    ASSERT_TRUE(d.world.RunUntil([&] { return !d.audio->dictating(); }));
    EXPECT_FALSE(engine::Microphone::IsRecording(""));
    // A few more frames give a late error or final text the chance to show up before the lists are
    // checked.
    d.world.RunFrames(5);
    EXPECT_TRUE(d.errors.empty());
    EXPECT_TRUE(d.finals.empty());
}

TEST(SpeechInput, StoppingWhileConnectingEndsEverything) {
    Dictation d;
    d.Start();
    d.audio->StopMicInput();
    // Enough frames for a connection still under way to open, had it not been given up.
    d.world.RunFrames(30);
    EXPECT_FALSE(d.audio->isOpened) << "the socket was given up before it opened";
    EXPECT_TRUE(d.server.received().empty());
    EXPECT_FALSE(engine::Microphone::IsRecording(""));
}

TEST(SpeechDecoder, ReplacingResultsDeleteTheRangeTheyCorrectAndSlotsGrowAsNeeded) {
    Decoder decoder;
    // Builds a result that adds its words by default. With "rpl", rg names the first and last slot
    // it replaces.
    auto text = [](int sn, const char* words, const char* pgs = "apd", std::array<int32_t, 2> rg = {0, 0}) {
        Text t;
        t.sn = sn;
        t.text = words;
        t.pgs = pgs;
        t.rg = rg;
        return t;
    };
    decoder.decode(text(1, "a"));
    decoder.decode(text(2, "b"));
    EXPECT_EQ(decoder.toString(), "ab");
    // Clears slots 1 and 2, both ends included, and then puts "C" into slot 3, so "ab" turns into
    // "C".
    decoder.decode(text(3, "C", "rpl", {1, 2}));
    EXPECT_EQ(decoder.toString(), "C");
    decoder.decode(text(25, "z"));
    // Result 25 leaves 40 slots, more than it needs. The unused ones between 3 and 25 add nothing
    // to the text.
    EXPECT_EQ(decoder.slots(), 40u);
    EXPECT_EQ(decoder.toString(), "Cz");
    // Numbers below zero or above the limit are refused with false, so a wild number from the
    // service cannot make the slots grow without bound.
    EXPECT_FALSE(decoder.decode(text(Decoder::kMaxResultNumber + 1, "huge")));
    EXPECT_FALSE(decoder.decode(text(-1, "negative")));
    // The range reaches over every slot, so both "C" in slot 3 and "z" in slot 25 go, and only the
    // new text in slot 4 remains.
    decoder.decode(text(4, "y", "rpl", {-5, 1000}));
    EXPECT_EQ(decoder.toString(), "y") << "a range past the slots is cut to them";
    decoder.discard();
    EXPECT_EQ(decoder.toString(), "");
}

// The voice panel beside a field, its buttons and labels.
struct VoicePanel : Dictation {
    // The canvas and the event system are made after the Dictation base, whose world has to exist
    // before objects can be created in it.
    engine::EventSystem* es = engine::testing::MakeEventSystem();
    engine::SceneObject* canvas = engine::testing::MakeCanvas();
    ZAVInputField* field;
    AudioInputPanle* panel;
    engine::Text* title;
    VoicePanel() {
        auto* fieldObject = engine::testing::MakeImage("Comment", canvas, {0, 0, 400, 40});
        field = fieldObject->AddComponent<ZAVInputField>();
        field->SetTextComponent(engine::testing::MakeText("Text", fieldObject, {0, 0, 400, 40}, ""));
        // The panel sits on the audio manager's own object, so hiding that object hides both.
        auto* o = audio->sceneObject();
        panel = o->AddComponent<AudioInputPanle>();
        panel->inputField = field;
        title = engine::testing::MakeText("Title", canvas, {0, 100, 400, 40}, "");
        panel->title = title;
        // Pairs the address of each button field with a name, so that one loop can fill both
        // fields.
        for (auto [slot, name] :
             {std::pair{&panel->reRecordButton, "ReRecord"}, std::pair{&panel->keyboardButton, "Keys"}}) {
            auto* b = engine::testing::MakeImage(name, canvas, {0, 200, 50, 50});
            *slot = b->AddComponent<engine::Button>();
        }
        world.RunFrames(1);
        // The panel took the callbacks when it started; the test listens behind it.
        auto heard = audio->onAudioMessage;
        // The panel's callback is captured by value, because the assignment overwrites the place
        // it came from. The text is recorded before the panel handles it, so Answer can keep
        // counting.
        audio->onAudioMessage = [this, heard](const std::string& t) {
            texts.push_back(t);
            heard(t);
        };
    }
};

TEST(SpeechInput, ThePanelAppendsTheFirstTextAndReRecordingStartsOverWithTheIdleLabels) {
    VoicePanel p;
    auto label = [](const char* id) { return LauguageMgr::GetInstance().ShowText(id).value_or("?"); };
    p.field->SetText("弹幕：");
    // Granted beforehand, so that OpenVoicePanel starts to record at once. The check below runs no
    // frame in between.
    p.world.permissions().Grant("android.permission.RECORD_AUDIO");
    p.panel->OpenVoicePanel();
    // The panel starts the dictation by itself, so Start is not used and the recording has to be
    // connected here.
    p.mic = std::make_unique<engine::testing::WavMicrophone>(p.recording);
    ASSERT_TRUE(p.panel->recording());
    EXPECT_EQ(p.title->text(), label(AudioInputPanle::kTitleStop));
    ASSERT_TRUE(p.Connected());
    ASSERT_TRUE(
        p.Answer(R"({"code":0,"data":{"status":1,"result":{"sn":1,"ws":[{"cw":[{"w":"好看"}]}]}}})", 1));
    EXPECT_EQ(p.field->text(), "弹幕：好看") << "appended to what the field held";
    EXPECT_FALSE(p.panel->recording()) << "the first text ends the recording";
    EXPECT_FALSE(p.audio->dictating());
    EXPECT_EQ(p.title->text(), label(AudioInputPanle::kTitleStart));
    EXPECT_TRUE(p.panel->reRecordButton->sceneObject()->activeSelf());

    // Clears the field and starts a new dictation. The title keeps its start label meanwhile, so
    // it cannot be used to tell whether a recording is running.
    p.panel->ReRecordClickEvent();
    EXPECT_EQ(p.field->text(), "");
    EXPECT_TRUE(p.audio->dictating()) << "re-recording records";
    EXPECT_EQ(p.title->text(), label(AudioInputPanle::kTitleStart)) << "under the idle labels";
    ASSERT_TRUE(p.Connected(2));
    // the last answer carries its text twice (text so far, then final): it lands once
    ASSERT_TRUE(
        p.Answer(R"({"code":0,"data":{"status":2,"result":{"sn":1,"ws":[{"cw":[{"w":"重来"}]}]}}})", 3));
    // Were both copies appended, the field would read 重来重来.
    EXPECT_EQ(p.field->text(), "重来");
    EXPECT_FALSE(p.audio->dictating());
}

TEST(SpeechInput, ADeniedMicrophoneRecordsNothing) {
    VoicePanel p;
    p.world.permissions().SetAnswer("android.permission.RECORD_AUDIO", platform::PermissionAnswer::Denied);
    p.panel->OpenVoicePanel();
    // Half a second in which a late start or connection would show up.
    p.world.Advance(0.5);
    EXPECT_FALSE(p.panel->recording());
    EXPECT_FALSE(p.audio->dictating());
    EXPECT_EQ(p.server.connections(), 0);

    p.world.permissions().SetAnswer("android.permission.RECORD_AUDIO", platform::PermissionAnswer::Granted);
    p.panel->OpenVoicePanel();
    EXPECT_TRUE(p.world.RunUntil([&] { return p.panel->recording(); })) << "asked again, granted, recording";
    // Must end the dictation and hide the panel's object at once. The focus on the field is
    // checked only after one more frame.
    p.panel->OpenKeyBoardInputPanel();
    EXPECT_FALSE(p.audio->dictating());
    EXPECT_FALSE(p.audio->sceneObject()->activeSelf());
    p.world.RunFrames(1);
    EXPECT_TRUE(p.field->isFocused()) << "the keyboard button hands over to the keyboard";
}

// The one-button board: starts, shows the text so far, stops; an error shows its reason and lets it start
// again.
TEST(SpeechInput, TheBoardTogglesDictationWithOneButtonAndShowsTextOrReason) {
    Dictation d;
    auto* view = engine::testing::MakeText("Output", engine::testing::MakeCanvas(), {0, 0, 400, 40}, "");
    auto* board = d.audio->sceneObject()->AddComponent<AudioImputBoardProcess>();
    board->outputTextView = view;
    board->buttonClose = engine::SceneObject::Create("Toggle")->AddComponent<engine::Button>();
    d.world.RunFrames(1);
    // The same button starts and stops, so what a press does depends on whether the board has
    // started.
    auto press = [&] { board->buttonClose->onClick.Invoke(); };

    press();
    d.mic = std::make_unique<engine::testing::WavMicrophone>(d.recording);
    EXPECT_TRUE(board->started);
    ASSERT_TRUE(d.Connected());
    d.server.PushText(R"({"code":0,"data":{"status":1,"result":{"sn":1,"ws":[{"cw":[{"w":"你好"}]}]}}})");
    ASSERT_TRUE(d.world.RunUntil([&] { return view->text() == "你好"; }));
    EXPECT_TRUE(d.audio->dictating()) << "the board leaves the dictation running";
    press();
    EXPECT_FALSE(board->started);
    EXPECT_FALSE(d.audio->dictating());
    EXPECT_TRUE(d.server.WaitForEnded(1));

    press();
    ASSERT_TRUE(d.Connected(2));
    d.server.Close(1011, "overload");
    // The close reason sent by the server has to reach the label, and the board must fall back to
    // its stopped state without another press.
    ASSERT_TRUE(d.world.RunUntil([&] { return view->text().find("overload") != std::string::npos; }));
    EXPECT_FALSE(board->started) << "ready to start again";

    press();
    ASSERT_TRUE(d.Connected(3));
    // This result fills slot 2 only. Slot 1 still holds 你好 from the first dictation, kept through
    // a stop by button and a failed connection, so the label shows both together.
    d.server.PushText(R"({"code":0,"data":{"status":2,"result":{"sn":2,"ws":[{"cw":[{"w":"呀"}]}]}}})");
    ASSERT_TRUE(d.world.RunUntil([&] { return !board->started; }));
    EXPECT_EQ(view->text(), "你好呀") << "the slots of the first dictation stay";
    EXPECT_FALSE(d.audio->dictating());
}

} // namespace
} // namespace vr
