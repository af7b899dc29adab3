/*
 * Flies bullet comments across the view as pooled copies of a template, one tween per comment.
 * ShowDanMu takes an object from the pool, dresses it, places it in the next lane and records a
 * flight; when the tween completes, Recall drops the flight and puts the object back. objectPool
 * holds the idle objects, m_flights the moving ones and m_laneCounts the flights per lane, so the
 * three have to change together. Pausing freezes the tweens, and flights begun meanwhile wait as
 * well. A tap on another user's comment leads to the report pop-up or, when logged out, to the
 * login.
 */
#include "player/comments/ZAVDanMuNewMgr.h"

#include "community/ZAVReportPanel.h"
#include "engine/core/LastInstance.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/ZAVDanMuNewControl.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/state/ZAVStatusManager.h"
#include "widgets/TextExtension.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vr::DanMuFunc {

ENGINE_COMPONENT(ZAVDanMuNewText)
ENGINE_COMPONENT(ZAVDanMuNewMgr)

namespace {
const engine::Color kSelfOutline{1, 0.6745098f, 0.18431373f, 1};

} // namespace

void ZAVDanMuNewMgr::Describe(engine::TypeBuilder<ZAVDanMuNewMgr>& b) {
    b.Field("_scrollDirection", &ZAVDanMuNewMgr::_scrollDirection)
        .Field("DanMuTxt", &ZAVDanMuNewMgr::DanMuTxt)
        .Field("_BoolCount", &ZAVDanMuNewMgr::_BoolCount);
}

ZAVDanMuNewMgr* ZAVDanMuNewMgr::Instance() {
    return engine::LastInstance<ZAVDanMuNewMgr>().get();
}

// Cutting comes before escaping, so the limit applies to the comment itself and cannot split an
// escape sequence.
std::string ZAVDanMuNewMgr::DisplayText(const std::string& text) {
    return TextExtension::EscapeRichText(
        TextExtension::Utf16Prefix(TextExtension::ValidUtf8(text), kMaxTextUnits));
}

void ZAVDanMuNewMgr::Awake() {
    engine::LastInstance<ZAVDanMuNewMgr>() = engine::Ref<ZAVDanMuNewMgr>(this);
    if (!_displayer)
        _displayer = engine::Ref<ZAVDanMuNewControl>(GetComponentInParent<ZAVDanMuNewControl>());
    // The template is only copied from and stays hidden itself.
    if (auto* tmpl = DanMuTxt.get())
        tmpl->SetActive(false);
}

void ZAVDanMuNewMgr::Start() {
    if (m_madeAhead || !DanMuTxt)
        return;
    m_madeAhead = true;
    for (int i = 0; i < _BoolCount; ++i)
        if (auto* copy = engine::Instantiate(*DanMuTxt, sceneObject())) {
            copy->SetActive(false);
            objectPool.emplace_back(copy);
        }
}

void ZAVDanMuNewMgr::OnDestroy() {
    // Killed so that no tween goes on moving its object once the engine is gone.
    for (Flight& f : m_flights)
        f.tween.Kill();
    m_flights.clear();
}

// Without a view this is 0, and a comment would start and end at the same x.
float ZAVDanMuNewMgr::Width() const {
    auto* view = _displayer.get();
    auto* rt = view ? engine::RectTransform::Of(view->sceneObject()) : nullptr;
    return rt ? rt->rect().width : 0;
}

// Returns an idle object without removing it from the pool; ShowDanMu does that. References to
// destroyed objects are dropped first, and an empty pool grows by one copy, so _BoolCount is a
// head start and no upper limit.
engine::SceneObject* ZAVDanMuNewMgr::GetObjectPool() {
    std::erase_if(objectPool, [](const auto& o) { return !o; });
    if (!objectPool.empty())
        return objectPool.front().get();
    if (!DanMuTxt)
        return nullptr;
    auto* copy = engine::Instantiate(*DanMuTxt, sceneObject());
    if (!copy)
        return nullptr;
    copy->SetActive(false);
    objectPool.emplace_back(copy);
    return copy;
}

// Gives -1 for an object that is not flying, such as one idle in the pool.
int ZAVDanMuNewMgr::LaneOf(const engine::SceneObject* object) const {
    for (const Flight& f : m_flights)
        if (f.object.get() == object)
            return f.lane;
    return -1;
}

bool ZAVDanMuNewMgr::ShowDanMu(const std::string& tx, bool isSelf, std::int32_t id) {
    // The turn wraps here, not where it is advanced: after the last lane it equals kLanes and has
    // to return to 0 before it indexes the arrays.
    if (_DanMuYPositon >= kLanes || _DanMuYPositon < 0)
        _DanMuYPositon = 0;
    int lane = _DanMuYPositon;
    // The limit holds back other users' comments only; the user's own flies even in a full lane.
    if (!isSelf && m_laneCounts[lane] >= kMaxPerLane) {
        // the lane still turns, so a flood spreads its few survivors over every lane
        ++_DanMuYPositon;
        return false;
    }
    engine::SceneObject* object = GetObjectPool();
    if (!object)
        return false;
    std::erase_if(objectPool, [object](const auto& o) { return o.get() == object; });
    // named by the comment, so a script or a test can point at one
    object->SetName("DanMu" + std::to_string(id));
    object->SetActive(true);
    msgTextList.emplace_back(object);

    // The label is laid out once here; flying only moves the object.
    auto* marker = object->GetComponent<ZAVDanMuNewText>();
    engine::Text* label =
        marker && marker->text ? marker->text.get() : object->GetComponentInChildren<engine::Text>();
    float w = 0;
    if (label) {
        label->SetText(DisplayText(tx));
        w = label->preferredWidth();
        if (auto* lrt = engine::RectTransform::Of(label->sceneObject()))
            lrt->SetSizeDelta({w, lrt->sizeDelta().y});
    }

    // Each comment covers twice the view's width in kFlightSeconds whatever its length, so at a
    // given width all move equally fast and none catches up with another. Right to left with a
    // width of 800, x runs from 800 to -800.
    float W = Width();
    float startX = _scrollDirection == ScrollDirection::RightToLeft ? W : -W;
    engine::Transform& t = object->transform();
    t.SetLocalPosition({startX, static_cast<float>(posY[lane]), 0});
    ++_DanMuYPositon;
    if (auto* rt = engine::RectTransform::Of(object))
        rt->SetSizeDelta({w + 50, kObjectHeight});

    auto* image = object->GetComponent<engine::Image>();
    if (!image)
        image = object->AddComponent<engine::Image>();
    // Lanes lie closer than an object is tall: a tap counts only on the band the text shows in, so it
    // reaches the comment under the finger, not a neighbour's taller box.
    if (!image->hitFilter)
        image->hitFilter = [rt = engine::RectTransform::Of(object)](engine::Vec2 screen) {
            return rt && std::fabs(rt->ScreenToLocal(screen).y) <= kTapHalfHeight;
        };
    engine::Outline* outline = nullptr;
    if (label) {
        outline = label->sceneObject()->GetComponent<engine::Outline>();
        if (!outline)
            outline = label->sceneObject()->AddComponent<engine::Outline>();
    }
    // Both branches set the colour and the outline, since a pooled object may last have carried
    // the other kind of comment.
    if (isSelf) {
        image->sprite = engine::Resources::LoadSprite(kSelfPicture);
        image->color = engine::Color{1, 1, 1, 1};
        if (outline)
            outline->effectColor = kSelfOutline;
    } else {
        // The image stays because its hitFilter decides which taps count; alpha 0 also hides a
        // sprite left over from an own comment.
        image->color = engine::Color{1, 1, 1, 0};
        if (outline)
            outline->effectColor = engine::Color{0, 0, 0, 0};
    }

    // The callback holds references it can test, because the engine or the object may be destroyed
    // before the flight ends.
    engine::Ref<ZAVDanMuNewMgr> self(this);
    engine::Ref<engine::SceneObject> flying(object);
    engine::Tween tween = engine::Tweens::LocalMoveX(t, -startX, kFlightSeconds)
                              .SetEase(engine::Ease::Linear)
                              .SetTarget(object)
                              .OnComplete([self, flying] {
                                  if (self && flying)
                                      self->RemoveMsgTextList(flying.get());
                              });
    // A comment sent while the video is paused waits at its starting edge until ResumeDanMuMove.
    if (m_paused)
        tween.Pause();
    m_flights.push_back({flying, lane, tween});
    ++m_laneCounts[lane];

    // The click handler keeps this flight's full text and id by value, as tx need not outlive the
    // call and the object will carry other comments later.
    std::string content = tx;
    EventTriggerListener::BindClick(object, this,
                                    [this, content, id, isSelf] { OnClickDanMuText(content, id, isSelf); });
    return true;
}

// Takes the object out of the flying ones; false when it was not flying (so it is pooled only once).
void ZAVDanMuNewMgr::Recall(engine::SceneObject* object) {
    // Only an object found among the flights is recalled, so a second call for the same one
    // changes neither the lane count nor the pool.
    auto it = std::find_if(m_flights.begin(), m_flights.end(),
                           [object](const Flight& f) { return f.object.get() == object; });
    if (it == m_flights.end())
        return;
    if (it->lane >= 0 && it->lane < kLanes)
        --m_laneCounts[it->lane];
    m_flights.erase(it);
    std::erase_if(msgTextList, [object](const auto& o) { return !o || o.get() == object; });
    if (std::none_of(objectPool.begin(), objectPool.end(),
                     [object](const auto& o) { return o.get() == object; }))
        objectPool.emplace_back(object);
    object->SetActive(false);
}

// Meant for a flight that has run its course: the tween is not stopped here, unlike in
// DeleteAllMsgList.
void ZAVDanMuNewMgr::RemoveMsgTextList(engine::SceneObject* object) {
    if (object)
        Recall(object);
}

void ZAVDanMuNewMgr::DeleteAllMsgList() {
    // The flights are taken out and the counts zeroed before any tween is killed, so a Recall
    // arriving meanwhile finds nothing and cannot push a count below zero.
    auto flights = std::move(m_flights);
    m_flights.clear();
    m_laneCounts.fill(0);
    for (Flight& f : flights) {
        f.tween.Kill();
        if (auto* o = f.object.get()) {
            if (std::none_of(objectPool.begin(), objectPool.end(),
                             [o](const auto& p) { return p.get() == o; }))
                objectPool.emplace_back(o);
            o->SetActive(false);
        }
    }
    std::erase_if(msgTextList, [](const auto& o) { return isGameobjct(o.get()); });
}

void ZAVDanMuNewMgr::PauseDanMuMove() {
    // The view calls this or ResumeDanMuMove on each update with a player, so only a change of
    // state touches the tweens.
    if (std::exchange(m_paused, true))
        return;
    for (Flight& f : m_flights)
        f.tween.Pause();
}

void ZAVDanMuNewMgr::ResumeDanMuMove() {
    if (!std::exchange(m_paused, false))
        return;
    for (Flight& f : m_flights)
        f.tween.Play();
}

void ZAVDanMuNewMgr::OnClickDanMuText(const std::string& content, std::int32_t id, bool isSelf) {
    UIManager* ui = UIManager::GetInstance();
    if (ZAVStatusManager::Instance().isHideRay || isSelf || (ui && ui->UIPanelPauseVideo))
        return;
    // the pop-up of a comment already showing (which also holds switching works off)
    if (auto* popUp = ui ? ui->GetBaseUIFormWithName(PanelName::ZAV_REPORT_BARRAGE) : nullptr;
        popUp && popUp->sceneObject()->activeInHierarchy())
        return;
    // A logged-out tap only starts the login; the comment is not remembered and has to be tapped
    // again afterwards.
    if (!ZAVUserSessionManager::IsLogin()) {
        if (UMeng* umeng = UMeng::Instance())
            umeng->Login();
        if (ui)
            ui->CloseUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
        return;
    }
    // the pop-up shows the text as plain text, cut as it flies
    ReportBarragePanel::Open(TextExtension::Utf16Prefix(TextExtension::ValidUtf8(content), kMaxTextUnits),
                             id);
}

} // namespace vr::DanMuFunc
