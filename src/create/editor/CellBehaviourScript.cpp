/*
 * Shows one song in the music list, switches its collected mark and downloads its track for the
 * video editor. Fill stores the song in m_Info, on which the picture, the star and the download
 * are based. A cell can be filled with another song while a request runs, so the picture and
 * collect callbacks compare song ids first. Download works on copies and gives its result to the
 * editor's parameters only during the same opening, then closes the music panel.
 */
#include "create/editor/CellBehaviourScript.h"

#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/api/WorkAPI.h"
#include "net/login/PageLinks.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/Services.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/images/ZAVCommonImageUnit.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace vr {

ENGINE_COMPONENT(CellBehaviourScript)

namespace {

// Pads to two digits: 5 becomes "05" and 12 stays "12". Tip passes no negative values.
std::string SongTwoDigits(long long v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

void SetSongText(engine::SceneObject* cell, const char* name, const std::string& text) {
    // A cell layout without this child or its label is accepted; the text is then left out.
    if (auto* child = cell->FindDescendant(name))
        if (auto* label = child->GetComponent<engine::Text>())
            label->SetText(text);
}

} // namespace

void CellBehaviourScript::Describe(engine::TypeBuilder<CellBehaviourScript>& b) {
    b.Field("m_NeedCollectStar", &CellBehaviourScript::m_NeedCollectStar)
        .Field("m_CollectedStar", &CellBehaviourScript::m_CollectedStar)
        .Field("LoadPanel", &CellBehaviourScript::LoadPanel);
}

std::string CellBehaviourScript::Tip(const SongListItemInfo& song) {
    // A negative duration counts as 0. 215000 ms gives 3 minutes and 35 seconds, shown as "03:35";
    // the minutes start again at 00 after 59.
    long long ms = std::max<long long>(0, song.durationMs);
    return song.artist + " " + SongTwoDigits((ms / 60000) % 60) + ":" + SongTwoDigits((ms / 1000) % 60);
}

std::string CellBehaviourScript::FileNameFor(const std::string& url) {
    // The query and fragment are cut off so that the extension comes from the path alone:
    // "a/tune.mp3?x=1" leaves "tune.mp3". Without a slash the whole path is taken as the last
    // part.
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::string last = path.substr(path.find_last_of('/') + 1);
    std::string extension;
    // Only a dot followed by at most five characters counts as an extension; a longer tail is
    // taken as part of the name.
    if (auto dot = last.find_last_of('.'); dot != std::string::npos && last.size() - dot - 1 <= 5) {
        extension = last.substr(dot);
        // One character that is not a letter or digit drops the whole extension. Clearing it also
        // ends the loop, since the size becomes 0.
        for (size_t i = 1; i < extension.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(extension[i])))
                extension.clear();
        // A name that ends in a dot leaves just the dot, which is dropped too.
        if (extension.size() < 2)
            extension.clear();
    }
    // The hash covers the full url with its query, so the same url leads to the same file name and
    // urls that differ only in the query do not share one. Hex digits also keep characters of the
    // url out of the file name.
    return "song-" + platform::crypto::ToHex(platform::crypto::Sha256(url)) + extension;
}

void CellBehaviourScript::Awake() {
    if (LoadPanel)
        LoadPanel->SetActive(false);
    if (!m_NeedCollectStar)
        m_NeedCollectStar = engine::Resources::LoadTexture("ProductStar");
    if (!m_CollectedStar)
        m_CollectedStar = engine::Resources::LoadTexture("ProductStarRed");
    // The listeners may be added only once; a second run of Awake would otherwise make one tap act
    // twice.
    if (m_wired)
        return;
    m_wired = true;
    auto* own = GetComponent<engine::Button>();
    // A cell without a button of its own gets one, because tapping the cell is what starts the
    // download.
    if (!own)
        own = sceneObject()->AddComponent<engine::Button>();
    own->onClick.Add(this, [this] { Download(); });
    if (auto* o = sceneObject()->FindDescendant("Button_Collect"))
        if ((m_CollectBtn = o->GetComponent<engine::Button>()))
            m_CollectBtn->onClick.Add(this, [this] { CollectOrCancel(); });
    // This button gets no listener; ShowStar uses it to reach the RawImage that carries the star.
    if (auto* o = sceneObject()->FindDescendant("Button_Collect_Image"))
        m_CollectImageBtn = o->GetComponent<engine::Button>();
}

void CellBehaviourScript::Update() {
    // Any rotation the cell picks up is undone each frame, and the transform is written only when
    // there is something to undo.
    if (transform().localRotation() != engine::Quat::Identity())
        transform().SetLocalRotation(engine::Quat::Identity());
}

void CellBehaviourScript::Fill(const SongListItemInfo& song,
                               const std::shared_ptr<engine::Texture2D>& defaultCover) {
    auto p = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, 0});
    m_Info = song;
    SetSongText(sceneObject(), "Text_Tip1", Tip(song));
    SetSongText(sceneObject(), "Text_Name", song.name);
    SetSongText(sceneObject(), "Text_Tip2", song.creatTime);
    ShowStar(song.isCollect == 1);
    // The default cover goes in before loading starts, so a reused cell does not keep the previous
    // song's picture while the new one loads or if it fails.
    if (auto* o = sceneObject()->FindDescendant("Image"))
        if (auto* image = o->GetComponent<engine::RawImage>())
            image->texture = defaultCover;
    // The count belongs to the song, so each fill gets its full number of tries.
    imageLoadCount = 0;
    LoadImage();
}

void CellBehaviourScript::ShowStar(bool collected) {
    if (!m_CollectImageBtn)
        return;
    if (auto* image = m_CollectImageBtn->GetComponent<engine::RawImage>())
        image->texture = collected ? m_CollectedStar : m_NeedCollectStar;
}

void CellBehaviourScript::LoadImage() {
    if (!m_Info)
        return;
    std::string url =
        ZAVCommonImageUnit::GetHeadImageUrl(m_Info->icon, ZAVCommonImageUnit::ImageSizeEnum::SMALL);
    // Allows two tries: the first call raises the count to 1, a failure calls again and raises it
    // to 2, and after a second failure the method stops here.
    if (imageLoadCount > 1) {
        engine::Log::Info("load image time out! url:" + url);
        return;
    }
    ++imageLoadCount;
    // A recycled cell may show another song by the time the picture comes.
    std::string songId = m_Info->songId;
    ImageLoaderManager::Instance()->LoadCacheImageWithUrl(
        url,
        {this,
         [this, songId](const std::shared_ptr<engine::Texture2D>& texture, int) {
             if (!m_Info || m_Info->songId != songId)
                 return;
             if (auto* o = sceneObject()->FindDescendant("Image"))
                 if (auto* image = o->GetComponent<engine::RawImage>())
                     image->texture = texture;
         }},
        {this, [this, songId] {
             if (m_Info && m_Info->songId == songId)
                 LoadImage();
         }});
}

void CellBehaviourScript::CollectOrCancel() {
    std::string songId = m_Info ? m_Info->songId : std::string();
    bool wasCollected = m_Info && m_Info->isCollect == 1;
    // 1 asks to collect the song and 2 to cancel that.
    int opType = wasCollected ? 2 : 1;
    // Both outcomes end here: success passes the new state and failure the old one. For a song not
    // yet collected opType is 1, so success applies 1 and failure 0. The star does not change
    // before the answer, and collectChanged is told the resulting state in both cases.
    auto apply = [this, songId](int isCollect) {
        if (!m_Info || m_Info->songId != songId)
            return;
        m_Info->isCollect = isCollect;
        ShowStar(isCollect == 1);
        if (collectChanged)
            collectChanged(songId, isCollect);
    };
    WorkAPI::CollectOrCancelSong(
        ZAVUserSessionManager::CurUser().userId, songId, opType,
        {this, [apply, opType](const QHWorkCollectResult&) { apply(opType == 1 ? 1 : 0); }},
        {this, [apply, opType](const std::string& message) {
             engine::Log::Info("collect song failed, " + message);
             apply(opType == 1 ? 0 : 1);
         }});
}

void CellBehaviourScript::Download() {
    // One download per cell at a time; further taps are ignored until the running one has finished
    // or could not be sent.
    if (m_downloading)
        return;
    if (LoadPanel)
        LoadPanel->SetActive(true);
    // The song is copied because the cell may show another one by the time the download ends. A
    // song without an mp3 address falls back to the default track.
    std::optional<SongListItemInfo> song = m_Info;
    std::string url = song && !song->mp3.empty() ? song->mp3 : PageLinks::Current().defaultSong;
    engine::Log::Info("[Music]: download " + url);
    namespace fs = std::filesystem;
    fs::path folder = engine::Application::persistentDataPath();
    fs::path target = folder / FileNameFor(url);
    // Written beside the target and moved over it once whole, so a broken download never leaves a half
    // file under the song's name.
    fs::path partial = target.string() + ".part";
    auto request = platform::HttpRequest::Create(url);
    request->downloadPath = partial.string();
    request->timeout = 60;
    m_downloading = true;
    // The cell may be gone when the download ends. The steps up to the check of self use only
    // captured values, so the file and the choice are still kept in that case.
    engine::Ref<CellBehaviourScript> self(this);
    auto* bridge = ZAVVideoEditorBridge::instance.get();
    std::uint64_t opening = bridge ? bridge->openings : 0;
    request->onFinished = [self, song, target, partial, opening](const platform::HttpRequestPtr&,
                                                                 const platform::HttpResult& result) {
        std::error_code ec;
        // A success status alone is not enough, the partial file has to exist as well. The
        // error_code overloads report file errors without throwing out of the callback.
        bool ok = result.isSuccessStatus() && fs::exists(partial, ec);
        if (ok) {
            fs::rename(partial, target, ec);
            ok = !ec;
        }
        if (!ok) {
            fs::remove(partial, ec);
            engine::Log::Warning("[Music]: download failed: " +
                                 (result.hasAnswer() ? "status " + std::to_string(result.status)
                                                     : std::string(platform::HttpErrorName(result.error))));
        }
        // The choice belongs to the opening of the editor that asked for it.
        auto* bridge = ZAVVideoEditorBridge::instance.get();
        if (ok && bridge && bridge->isEditorState && bridge->openings == opening) {
            auto& work = EditController::GetInstance().ParamsBean();
            work.audioPath = target.string();
            work.songListItemInfo = song;
        }
        if (!self)
            return;
        // This part runs after a failure as well, so the cell can be tapped again and the music
        // panel closes either way.
        self->m_downloading = false;
        if (self->LoadPanel)
            self->LoadPanel->SetActive(false);
        if (auto* ui = UIManager::GetInstance())
            ui->CloseUIForms(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL);
    };
    std::error_code ec;
    // The folder has to exist before the request is sent, because the download is written into it.
    fs::create_directories(folder, ec);
    // When the request cannot be sent, the busy flag and the loading panel are reset here, and the
    // music panel closes just as it does after a finished download.
    if (!platform::Services::http().Send(request)) {
        m_downloading = false;
        if (LoadPanel)
            LoadPanel->SetActive(false);
        engine::Log::Warning("[Music]: cannot send " + url);
        if (auto* ui = UIManager::GetInstance())
            ui->CloseUIForms(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL);
    }
}

} // namespace vr
