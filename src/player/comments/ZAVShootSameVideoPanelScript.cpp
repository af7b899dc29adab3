/*
 * Shows a song beside the works made with it, and asks the server to send a task for that song.
 * Display takes the playing entry, sends its song id and returns; the answer later stores the song
 * and the works, and SetLeftPanel and SelfShow draw them. Rows are copies of one hidden template,
 * and a cell draws its cover and count from the work handed to it. CreateSameMission sends the id
 * of the stored song, so it has one to send once an answer has brought song details, and an empty
 * one before that.
 */
#include "player/comments/ZAVShootSameVideoPanelScript.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Toggle.h"
#include "net/api/WorkAPI.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/ZAVLanguageCTL.h"
#include "widgets/TextExtension.h"
#include "widgets/images/ZAVImageManager.h"
#include "widgets/popups/ZAVToastPanel.h"

namespace vr {

ENGINE_COMPONENT(ZAVSameVideoCellScript)
ENGINE_COMPONENT(ZAVShootSameVideoPanelScript)

namespace {
engine::Text* Label(engine::SceneObject* parent, const char* path) {
    auto* t = parent ? parent->transform().Find(path) : nullptr;
    return t ? t->sceneObject().GetComponent<engine::Text>() : nullptr;
}
} // namespace

void ZAVSameVideoCellScript::Awake() {
    if (auto* o = coverObject.get())
        m_cover = engine::Ref<engine::RawImage>(o->GetComponent<engine::RawImage>());
    if (auto* o = PlayNumberObject.get())
        m_PlayNumber = engine::Ref<engine::Text>(o->GetComponent<engine::Text>());
    // A cell given its work before Awake ran had no cover or count component to fill, so the
    // stored work is drawn again here.
    Show();
}

void ZAVSameVideoCellScript::SetVideo(const RecommendWorkInfo& video) {
    currentVideo = video;
    Show();
}

// Called from SetVideo and from Awake, so whichever runs last finds the work and the components
// together. Without a work it changes nothing.
void ZAVSameVideoCellScript::Show() {
    if (!currentVideo)
        return;
    if (auto* cover = m_cover.get())
        ZAVImageManager::LoadImageToComponent(currentVideo->poster, cover);
    if (auto* count = m_PlayNumber.get())
        count->SetText(std::to_string(currentVideo->viewNum));
}

void ZAVSameVideoCellScript::ActiveBorder() {
    if (auto* o = BorderObject.get())
        o->SetActive(true);
}

void ZAVSameVideoCellScript::DeactiveBorder() {
    if (auto* o = BorderObject.get())
        o->SetActive(false);
}

void ZAVShootSameVideoPanelScript::Describe(engine::TypeBuilder<ZAVShootSameVideoPanelScript>& b) {
    using P = ZAVShootSameVideoPanelScript;
    b.Field("scrollViewScript", &P::scrollViewScript)
        .Field("rowTemplate", &P::rowTemplate)
        .Field("toggleGroup", &P::toggleGroup)
        .Field("LeftPanel", &P::LeftPanel)
        .Field("RightPanel", &P::RightPanel)
        .Field("CloseButton", &P::CloseButton)
        .Field("MissionButton", &P::MissionButton);
}

void ZAVShootSameVideoPanelScript::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    // A group set in the scene wins; the one on the panel's own object is the fallback.
    if (!toggleGroup)
        toggleGroup = engine::Ref<engine::ToggleGroup>(GetComponent<engine::ToggleGroup>());
    // The template is a pattern for SelfShow to copy. Left on, it would stand in the list as a row
    // without a work.
    if (auto* row = rowTemplate.get())
        row->SetActive(false);
    if (auto* b = CloseButton.get())
        b->onClick.Add(this, [this] { CloseUIForm(); });
    if (auto* b = MissionButton.get())
        b->onClick.Add(this, [this] { CreateSameMission(); });
}

std::string ZAVShootSameVideoPanelScript::SongIdOf(const VidroVideoItemInfo* entry) {
    return entry && entry->song ? entry->song->songId : std::string();
}

void ZAVShootSameVideoPanelScript::Display() {
    BaseUIForm::Display();
    currentWork = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    m_pageIndex = 1;
    // The handler keeps this number. Two quick openings get 1 and 2; when the answer to 1 arrives,
    // m_request is already 2 and the answer is dropped, whichever of the two comes first.
    unsigned request = ++m_request;
    WorkAPI::GetSameVideoList(
        SongIdOf(currentWork.get()), m_pageIndex, kPageSize,
        OnRequestSuccessDelegate<QHSameVideoListResult>(this,
                                                        [this, request](const QHSameVideoListResult& answer) {
                                                            // only the latest opening's answer shows
                                                            if (request != m_request)
                                                                return;
                                                            // Song details are optional in the answer. Without
                                                            // them the stored song and the left panel stay as
                                                            // they are and just the list changes.
                                                            if (answer.songInfo) {
                                                                sameVideoSong = *answer.songInfo;
                                                                SetLeftPanel(*answer.songInfo, answer.total);
                                                            }
                                                            videos = answer.list;
                                                            // One page is asked for and at most one is shown: an
                                                            // answer with 23 works keeps its first 20.
                                                            if (videos.size() > kPageSize)
                                                                videos.resize(kPageSize);
                                                            SelfShow();
                                                        }),
        OnRequestFailDelegate(this, [](const std::string& message) {
            engine::Log::Info("[ShootSame]: the works of the song did not load: " + message);
        }));
}

void ZAVShootSameVideoPanelScript::SetLeftPanel(const SameVideoSongInfo& song, int usedCount) {
    auto* left = LeftPanel.get();
    if (!left)
        return;
    if (auto* t = left->transform().Find("TopContentCpntainer/CoverImage"))
        if (auto* image = t->sceneObject().GetComponent<engine::RawImage>())
            ZAVImageManager::LoadImageToComponent(song.icon, image);
    if (auto* t = Label(left, "TopContentCpntainer/NameKRL"))
        t->SetText(TextExtension::EscapeRichText(song.name));
    // A song without an author empties the label, so the name from an earlier song does not stay.
    // The space at the end of the path is part of the string looked up.
    if (auto* t = Label(left, "TopContentCpntainer/AuthorKRL "))
        t->SetText(TextExtension::EscapeRichText(song.author ? song.author->nickName : std::string()));
    if (auto* t = Label(left, "TopContentCpntainer/UsedKRL"))
        t->SetText(std::to_string(usedCount) + ZAVLanguageCTL::GetLocalizedString("人使用"));
}

void ZAVShootSameVideoPanelScript::SelfShow() {
    // The old rows go before the template and the content are looked at, so a panel lacking either
    // ends with an empty list rather than with the works of an earlier song.
    for (auto& row : m_rows)
        if (auto* o = row.get())
            engine::Destroy(o);
    m_rows.clear();
    auto* content = scrollViewScript.get();
    auto* tmpl = rowTemplate.get();
    if (!content || !tmpl)
        return;
    // n counts from 1 and Row turns it into an index: three works give rows 1 to 3, which show
    // videos[0] to videos[2].
    for (int n = 1; n <= static_cast<int>(videos.size()); ++n)
        if (auto* row = engine::Instantiate(*tmpl, content)) {
            row->SetActive(true);
            m_rows.emplace_back(row);
            Row(row, n);
        }
}

void ZAVShootSameVideoPanelScript::Row(engine::SceneObject* row, int n) {
    auto p = row->transform().localPosition();
    row->transform().SetLocalPosition({p.x, p.y, 0});
    auto* cell = row->GetComponent<ZAVSameVideoCellScript>();
    if (!cell)
        return;
    if (n - 1 >= 0 && n - 1 < static_cast<int>(videos.size()))
        cell->SetVideo(videos[static_cast<size_t>(n - 1)]);
    // choosing a work has no effect
    cell->actionDelegate = [](const RecommendWorkInfo&) {};
    if (auto* t = row->transform().Find("Panel/SelectToggle"))
        if (auto* toggle = t->sceneObject().GetComponent<engine::Toggle>())
            toggle->SetGroup(toggleGroup);
}

void ZAVShootSameVideoPanelScript::CreateSameMission() {
    std::string songId = sameVideoSong ? sameVideoSong->songId : std::string();
    // Read before the upload and captured by value, as the success handler sets the stored flag to
    // 1 before it looks at this one. The first successful upload therefore still sees 0.
    int used = engine::Settings::GetInt(kUsedKey, 0);
    WorkAPI::UploadShootSameVideoMission(
        songId,
        OnRequestSuccessDelegate<bool>(
            this,
            [used](const bool& hasSameAccoCam) {
                engine::Settings::SetInt(kUsedKey, 1);
                engine::Settings::Save();
                // With used 0 the mission panel opens whatever the server answers. With used 1 an
                // answer of false gives the toast and stops there, and an answer of true opens the
                // panel again.
                if (used != 0 && !hasSameAccoCam) {
                    ZAVToastPanel::Show(ZAVLanguageCTL::GetLocalizedString(
                        "已发送拍同款任务到你的Vesk VR相机，在相机上登陆你的账号就可以立即看到"));
                    return;
                }
                UIManager::GetInstance()->ShowUIForms(PanelName::ZAV_CREATE_VIDEO_MISSION_PANEL);
            }),
        OnRequestFailDelegate(this, [](const std::string& message) {
            engine::Log::Info("[ShootSame]: the task was not sent: " + message);
        }));
}

} // namespace vr
