/*
 * Shows sent gifts over the room as flying icons and queued clips. Add makes sure the form exists
 * and passes the gift to AddEffect, which queues the clip and puts an icon on a curve. Update
 * moves the icons and hands finished ones to CacheItem, and AddEffect takes them from there for
 * the next gift with the same id. The id travels in the icon's name, so renaming an icon breaks
 * its reuse. Awake sets the shared instance that the static calls work on, and OnDestroy clears
 * it.
 */
#include "live/ui/LiveGiftEffectView.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "live/ui/VideoPlayerHelper.h"
#include "shell/forms/UIManager.h"
#include "widgets/IGroup.h"
#include "widgets/images/NetTexture.h"

#include <algorithm>
#include <charconv>

namespace vr {

ENGINE_COMPONENT(LiveGiftEffectView)

namespace {
engine::Ref<LiveGiftEffectView> g_instance;

engine::Vec3 TurnedAboutZ(engine::Vec3 v, float degrees) {
    return engine::Quat::AngleAxis(degrees, {0, 0, 1}) * v;
}

// An icon without a RectTransform stays where it is.
void Place(engine::SceneObject* icon, engine::Vec3 at) {
    if (auto* rect = engine::RectTransform::Of(icon))
        rect->SetAnchoredPosition3D(at);
}
} // namespace

LiveGiftEffectView::BezierAnim::BezierAnim(engine::SceneObject* icon, engine::Vec3 start,
                                           engine::Vec3 control, engine::Vec3 end)
    : obj(icon), p0(start), p1(control), p2(end) {
    Place(icon, p0);
}

engine::Vec3 LiveGiftEffectView::BezierAnim::At(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, double t) {
    float u = static_cast<float>(1 - t), s = static_cast<float>(t);
    return p0 * (u * u) + p1 * (2 * u * s) + p2 * (s * s);
}

bool LiveGiftEffectView::BezierAnim::Update(double dt) {
    if (!obj)
        return false;
    // AddEffect hands icons over hidden. They appear on their first step, after the constructor
    // has put them at p0.
    if (!obj->activeSelf())
        obj->SetActive(true);
    time += dt;
    // Capped so that a long frame cannot overshoot: 1.9 s plus a step of 0.3 s gives t = 1, which
    // is exactly p2, and the flight ends.
    double t = std::min(time, kFlightSeconds) / kFlightSeconds;
    Place(obj.get(), At(p0, p1, p2, t));
    return time < kFlightSeconds;
}

LiveGiftEffectView* LiveGiftEffectView::Instance() {
    return g_instance.get();
}

void LiveGiftEffectView::Add(const WebSocketProtocol::GiftModel& gift, int count) {
    if (!g_instance) {
        auto* ui = UIManager::GetInstance();
        BaseUIForm* form = ui ? ui->CreateUiForm(kPath) : nullptr;
        if (!form)
            return;
        form->Push();
    }
    // Checked again because the instance is set by Awake of the new form, not by this function.
    // Without it the gift is dropped.
    if (g_instance)
        g_instance->AddEffect(gift, count);
}

void LiveGiftEffectView::SwitchLiveGiftEffect(bool show) {
    if (g_instance && !show)
        g_instance->Clear();
}

void LiveGiftEffectView::Awake() {
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
    g_instance = this;
    if (auto* video = IGroup::Get(sceneObject())->Get("GiftVideo"))
        m_videoHelper = video->GetComponent<VideoPlayerHelper>() ? video->GetComponent<VideoPlayerHelper>()
                                                                 : video->AddComponent<VideoPlayerHelper>();
    // The item is a template: AddEffect copies it and it never flies itself.
    if (effectItem)
        effectItem->SetActive(false);
}

void LiveGiftEffectView::Start() {
    // behind the other forms of its layer
    sceneObject()->transform().SetAsFirstSibling();
}

void LiveGiftEffectView::OnDestroy() {
    // A newer view may have taken the slot in its own Awake, and that one must stay registered.
    if (g_instance.get() == this)
        g_instance = nullptr;
}

int LiveGiftEffectView::idleIcons() const {
    int n = 0;
    for (const auto& [id, list] : cacheMap)
        n += static_cast<int>(list.size());
    return n;
}

void LiveGiftEffectView::AddEffect(const WebSocketProtocol::GiftModel& gift, int count) {
    if (m_videoHelper)
        m_videoHelper->Add(gift.EffectFilePath);
    if (!effectItem)
        return;
    engine::SceneObject* icon = nullptr;
    if (auto it = cacheMap.find(gift.GiftsId); it != cacheMap.end()) {
        // Takes the oldest idle icon of this gift and skips references whose object is gone. If
        // none is left, a new copy is made below.
        while (!it->second.empty() && !icon) {
            icon = it->second.front().get();
            it->second.erase(it->second.begin());
        }
        if (it->second.empty())
            cacheMap.erase(it);
    }
    if (!icon) {
        auto* parent = effectItem->parent();
        icon = engine::Instantiate(*effectItem, parent);
        // CacheItem reads the id back from this name. The picture is requested just for new
        // copies, since a reused icon had its own requested when it was made.
        icon->SetName(std::to_string(gift.GiftsId));
        icon->SetActive(false);
        if (auto* image = icon->GetComponent<engine::RawImage>(); image && !gift.Icon.empty())
            NetTexture::Create(image, gift.Icon);
    }
    // Written for a single gift too, as a reused icon may still show an earlier count.
    if (auto* label = icon->GetComponentInChildren<engine::Text>(true))
        label->SetText(count > 1 ? "x" + std::to_string(count) : std::string());
    // The end comes first because the start and the middle point both depend on its side.
    engine::Vec3 p2 = RandomEndPoint();
    engine::Vec3 p0 = RandomStartPoint(p2);
    engine::Vec3 p1 = GetMidPoint(p0, p2);
    animlist.emplace_back(icon, p0, p1, p2);
}

engine::Vec3 LiveGiftEffectView::RandomEndPoint() {
    std::uniform_real_distribution<float> angle(-120.f, 120.f);
    return TurnedAboutZ({0, 1200, 3000}, angle(random));
}

engine::Vec3 LiveGiftEffectView::RandomStartPoint(engine::Vec3 end) {
    std::uniform_real_distribution<float> angle(0.f, 180.f);
    float a = angle(random);
    // With a between 0 and 180 the start stays in one half of the circle, and the sign picks that
    // half from the end's side.
    return TurnedAboutZ({0, 100, -1500}, end.x > 0 ? -a : a);
}

engine::Vec3 LiveGiftEffectView::GetMidPoint(engine::Vec3 start, engine::Vec3 end) {
    // The middle lies far out on the end's side at the average height: heights of 100 and 1200
    // give 650.
    return {end.x < 0 ? -1920.f : 1920.f, (start.y + end.y) / 2, 0};
}

void LiveGiftEffectView::Update() {
    double dt = engine::Time::deltaTime();
    // Runs backwards so that erasing an entry shifts just those already updated.
    for (size_t i = animlist.size(); i-- > 0;) {
        if (!animlist[i].Update(dt)) {
            CacheItem(animlist[i].obj.get());
            animlist.erase(animlist.begin() + static_cast<long>(i));
        }
    }
}

void LiveGiftEffectView::CacheItem(engine::SceneObject* icon) {
    if (!icon)
        return;
    int id = 0;
    const std::string& name = icon->name();
    std::from_chars(name.data(), name.data() + name.size(), id);
    cacheMap[id].emplace_back(icon);
    icon->SetActive(false);
}

void LiveGiftEffectView::Clear() {
    if (m_videoHelper)
        m_videoHelper->Clear();
    // Icons still in flight become idle ones rather than being destroyed, so later gifts can use
    // them.
    for (auto& anim : animlist)
        CacheItem(anim.obj.get());
    animlist.clear();
}

} // namespace vr
