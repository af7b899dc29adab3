// The gift effects over a live room: each gift's icon flies along a curve across the view for 2 s (any
// number at once), and its effect clip is queued to play once after the ones before it.
#pragma once

#include "engine/core/Math.h"
#include "live/socket/WebSocketProtocol.h"
#include "shell/forms/BaseUIForm.h"

#include <map>
#include <random>
#include <vector>

namespace vr {

class VideoPlayerHelper;

class LiveGiftEffectView final : public BaseUIForm {
public:
    static constexpr const char* kPath = "LiveCommu/LiveGiftEffectView";
    static constexpr double kFlightSeconds = 2;

    struct BezierAnim {
        engine::Ref<engine::SceneObject> obj;
        engine::Vec3 p0, p1, p2;
        double time{0};
        BezierAnim(engine::SceneObject* icon, engine::Vec3 start, engine::Vec3 control, engine::Vec3 end);
        // False once the flight is over.
        bool Update(double dt);
        static engine::Vec3 At(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, double t);
    };

    static void Add(const WebSocketProtocol::GiftModel& gift, int count);
    static void SwitchLiveGiftEffect(bool show);
    static LiveGiftEffectView* Instance();

    void AddEffect(const WebSocketProtocol::GiftModel& gift, int count);
    void Clear();
    void CacheItem(engine::SceneObject* icon);
    engine::Vec3 RandomEndPoint();
    engine::Vec3 RandomStartPoint(engine::Vec3 end);
    static engine::Vec3 GetMidPoint(engine::Vec3 start, engine::Vec3 end);

    VideoPlayerHelper* videoHelper() const { return m_videoHelper.get(); }
    const std::vector<BezierAnim>& flying() const { return animlist; }
    int idleIcons() const;
    // Angles are drawn from this; tests seed it.
    std::mt19937 random{std::random_device{}()};

    engine::Ref<engine::SceneObject> effectItem;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<LiveGiftEffectView>& b) {
        DescribeForm(b);
        b.Field("effectItem", &LiveGiftEffectView::effectItem);
    }

private:
    engine::Ref<VideoPlayerHelper> m_videoHelper;
    std::map<int, std::vector<engine::Ref<engine::SceneObject>>> cacheMap;
    std::vector<BezierAnim> animlist;
};

} // namespace vr
