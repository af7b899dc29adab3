/*
 * Runs bullet comments over a fixed set of reusable text lines, the template line plus copies made
 * in Start. A new list or a seek goes through UpdateValidDanMuData, which queues the comments not
 * yet past and restarts the lines in their lanes. From then on the lines pull: each time one has
 * crossed the area it asks GetDanMuInfo for its next text, a placeholder if nothing is due, and
 * sets off again. Due times are judged against CurPlayTime, so the owner has to keep that in step
 * with the video.
 */
#include "player/comments/ZAVDanMuMgr.h"

#include "engine/core/LastInstance.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/ZAVDanMuNewMgr.h"

#include <random>

namespace vr::DanMuFunc {

ENGINE_COMPONENT(ZAVDanMuMgr)
ENGINE_COMPONENT(ZAVDanMuText)

namespace {

std::mt19937& Random() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

const engine::Color kAdvertColor{1, 0.5f, 0.9f, 1};
const engine::Color kOwnColor{1, 0.68f, 0.19f, 1};

float Width(const engine::Ref<engine::RectTransform>& rt) {
    return rt ? rt->rect().width : 0;
}

float Height(const engine::Ref<engine::RectTransform>& rt) {
    return rt ? rt->rect().height : 0;
}

} // namespace

void ZAVDanMuMgr::Describe(engine::TypeBuilder<ZAVDanMuMgr>& b) {
    b.Field("zavDanMuMod", &ZAVDanMuMgr::zavDanMuMod).Field("ShowDanMuCount", &ZAVDanMuMgr::ShowDanMuCount);
}

ZAVDanMuMgr* ZAVDanMuMgr::Instance() {
    return engine::LastInstance<ZAVDanMuMgr>().get();
}

void ZAVDanMuMgr::Start() {
    PlaceHolderDanmu = ZAVDanMuInfo("", 0, engine::Color{0, 0, 0, 1}, 100, 1, 1);
    if (zavDanMuMod)
        DanMuTextList.push_back(zavDanMuMod);
    // Registered before the lines start, because StartMove finds its engine through Instance() and
    // gives up without one.
    engine::LastInstance<ZAVDanMuMgr>() = engine::Ref<ZAVDanMuMgr>(this);
    InitDanMuItemList();
    // A list handed over before Start is already filtered into the queue but had no lines to run
    // on, so it sets off here.
    if (!DanMuContentList.empty())
        StartDanMuMove();
}

void ZAVDanMuMgr::OnDestroy() {
    // Another engine may have registered since; its entry is left alone.
    if (engine::LastInstance<ZAVDanMuMgr>().get() == this)
        engine::LastInstance<ZAVDanMuMgr>() = {};
}

void ZAVDanMuMgr::InitDanMuItemList() {
    if (!zavDanMuMod)
        return;
    engine::SceneObject* mod = zavDanMuMod->sceneObject();
    engine::SceneObject* parent = mod->parent();
    // The template already sits in the list, so a ShowDanMuCount of 6 makes five copies.
    while (static_cast<int>(DanMuTextList.size()) < ShowDanMuCount) {
        engine::SceneObject* copy = engine::Instantiate(*mod, parent);
        if (!copy)
            break;
        copy->transform().SetLocalScale({1, 1, 1});
        copy->transform().SetLocalRotation(engine::Quat{});
        auto* line = copy->GetComponent<ZAVDanMuText>();
        if (!line)
            line = copy->AddComponent<ZAVDanMuText>();
        DanMuTextList.emplace_back(line);
    }
    // Lines beyond the count are switched off. The max keeps a negative count from turning into a
    // huge size_t, which would skip the loop.
    for (size_t i = static_cast<size_t>(std::max(ShowDanMuCount, 0)); i < DanMuTextList.size(); ++i)
        if (DanMuTextList[i])
            DanMuTextList[i]->sceneObject()->SetActive(false);
}

// Filters the full list again, not the queue, so a seek backwards brings back comments already
// shown.
void ZAVDanMuMgr::UpdateSeekPlayTime(std::int64_t timeMs) {
    CurPlayTime = timeMs;
    UpdateValidDanMuData();
}

void ZAVDanMuMgr::EnqueueDanMu(const std::vector<ZAVDanMuInfo>& list) {
    DanMuTotalList = list;
    UpdateValidDanMuData();
}

// Rebuilds the queue and restarts the lines, which cuts off texts in flight. At CurPlayTime 5000,
// comments at 3000, 5000 and 8000 leave the last two: 5000 is due at once, 8000 waits.
// GetDanMuInfo looks only at the front, so the list has to come in time order, or a late comment
// holds back those behind it.
void ZAVDanMuMgr::UpdateValidDanMuData() {
    if (!DanMuTotalList)
        return;
    StopDanMuMove();
    DanMuContentList.clear();
    for (const ZAVDanMuInfo& info : *DanMuTotalList)
        if (info.offsetTime >= CurPlayTime)
            DanMuContentList.push_back(info);
    StartDanMuMove();
}

ZAVDanMuInfo ZAVDanMuMgr::GetDanMuInfo() {
    // Own comments wait for no moment: the next line to ask takes one.
    if (!InsertSelfDanMuContentList.empty()) {
        ZAVDanMuInfo info = std::move(InsertSelfDanMuContentList.front());
        InsertSelfDanMuContentList.pop_front();
        return info;
    }
    if (!DanMuContentList.empty() && CurPlayTime >= DanMuContentList.front().offsetTime) {
        ZAVDanMuInfo info = std::move(DanMuContentList.front());
        DanMuContentList.pop_front();
        return info;
    }
    return PlaceHolderDanmu;
}

void ZAVDanMuMgr::ClearInvalidDanMuAfterSeek() {
    while (!DanMuContentList.empty() && DanMuContentList.front().offsetTime < CurPlayTime)
        DanMuContentList.pop_front();
}

void ZAVDanMuMgr::StartDanMuMove() {
    for (auto& line : DanMuTextList) {
        if (!line || !line->sceneObject()->activeSelf())
            continue;
        // Each line keeps the lane it first ran in, so two lines never share one.
        line->startY = startY;
        line->StartMove(startY);
        // StartMove sets IsMove, so a pause has to be applied again after it.
        if (m_paused)
            line->PauseMove();
        startY += Height(line->MRect) - 10;
    }
    startY = 0;
}

void ZAVDanMuMgr::StopDanMuMove() {
    for (auto& line : DanMuTextList)
        if (line)
            line->StopMove();
}

void ZAVDanMuMgr::PauseDanMuMove() {
    m_paused = true;
    for (auto& line : DanMuTextList)
        if (line)
            line->PauseMove();
}

void ZAVDanMuMgr::ResumeDanMuMove() {
    m_paused = false;
    for (auto& line : DanMuTextList)
        if (line)
            line->ResumeMove();
}

void ZAVDanMuMgr::ShowDanmu() {
    // Stops at ShowDanMuCount so that the surplus lines switched off in InitDanMuItemList stay
    // off.
    for (int i = 0; i < static_cast<int>(DanMuTextList.size()) && i < ShowDanMuCount; ++i)
        if (DanMuTextList[i])
            DanMuTextList[i]->Show();
}

void ZAVDanMuMgr::HideDanmu() {
    for (auto& line : DanMuTextList)
        if (line)
            line->Hide();
}

// Blanks the texts only: moving lines keep moving and pick up their next comment after crossing.
void ZAVDanMuMgr::ClearDanmu() {
    for (auto& line : DanMuTextList)
        if (line && line->text)
            line->text->SetText("");
}

engine::Color ZAVDanMuMgr::GetColor() {
    std::uniform_real_distribution<float> channel(0.2f, 1.0f);
    return engine::Color{channel(Random()), channel(Random()), channel(Random()), 1};
}

// Between the two ends the result is a random multiple of 25. For Posy 100, n is 4: a percentage
// of 0.7 gives 0, 25, 50 or 75, and 0.3 gives -100, -75, -50 or -25.
float ZAVDanMuMgr::GetRandPosY(float Posy, double posYPercentage) {
    IsUpPos = posYPercentage > 0.5;
    if (posYPercentage == 0)
        return Posy - 10;
    if (posYPercentage == 1)
        return 10 - Posy;
    const int n = static_cast<int>(Posy) / 25;
    // Under 25 there is no step to draw, and a distribution from 0 to -1 would be invalid.
    if (n <= 0)
        return 0;
    std::uniform_int_distribution<int> k =
        IsUpPos ? std::uniform_int_distribution<int>(0, n - 1) : std::uniform_int_distribution<int>(-n, -1);
    return static_cast<float>(k(Random()) * 25);
}

// A line.

void ZAVDanMuText::Describe(engine::TypeBuilder<ZAVDanMuText>& b) {
    b.Field("PRect", &ZAVDanMuText::PRect)
        .Field("MRect", &ZAVDanMuText::MRect)
        .Field("text", &ZAVDanMuText::text);
}

void ZAVDanMuText::Awake() {
    if (!text)
        text = engine::Ref<engine::Text>(sceneObject()->GetComponentInChildren<engine::Text>(true));
    if (!MRect)
        MRect = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(sceneObject()));
    if (!PRect)
        if (engine::SceneObject* area = sceneObject()->parent())
            PRect = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(area));
}

void ZAVDanMuText::StartMove(float offset) {
    ZAVDanMuMgr* mgr = ZAVDanMuMgr::Instance();
    if (!mgr)
        return;
    _zavDanMuInfo = mgr->GetDanMuInfo();
    // The new text is laid out first, so the line enters and leaves the area with its own width.
    if (text) {
        text->SetText(ZAVDanMuNewMgr::DisplayText(_zavDanMuInfo.content));
        if (MRect)
            MRect->SetSizeDelta({text->preferredWidth(), MRect->sizeDelta().y});
    }
    const float areaWidth = Width(PRect);
    // Half the area plus half the text puts a centred line just outside the edge. An area of 1000
    // and a text of 200 give 600, so the line runs from 600 to -600: 1200 units, 8 seconds at
    // speed 150.
    Posx = (areaWidth + Width(MRect)) / 2;
    float y;
    // Adverts ignore the lane offset and fly at the height of the first lane.
    if (_zavDanMuInfo.isADBarrage) {
        _zavDanMuInfo.color = kAdvertColor;
        y = Height(PRect) / 2;
    } else {
        y = Height(PRect) / 2 - offset;
        // A comment without an author id is never taken for the user's own.
        if (ZAVUserSessionManager::IsLogin() && !_zavDanMuInfo.authorID.empty() &&
            _zavDanMuInfo.authorID == ZAVUserSessionManager::CurUser().userId)
            _zavDanMuInfo.color = kOwnColor;
    }
    PosY = y;
    transform().SetLocalPosition({Posx, y, 0});
    if (text)
        text->color = _zavDanMuInfo.color;
    transform().SetLocalScale({1, 1, 1});
    Speed = kSpeed;
    IsMove = true;
}

// Parks the line where its last run began, which is what Posx and PosY are kept for.
void ZAVDanMuText::StopMove() {
    IsMove = false;
    transform().SetLocalPosition({Posx, PosY, 0});
    transform().SetLocalScale({1, 1, 1});
}

void ZAVDanMuText::FixedUpdate() {
    if (!IsMove)
        return;
    engine::Vec3 p = transform().localPosition();
    p.x -= static_cast<float>(engine::Time::fixedDeltaTime()) * Speed;
    transform().SetLocalPosition(p);
    if (p.x <= -Posx) {
        // Cleared first, so the line stays stopped if StartMove finds no engine and returns early.
        IsMove = false;
        StartMove(startY);
    }
}

} // namespace vr::DanMuFunc
