// The phone's banner pager: a horizontal scroll view that snaps to pages, moves on by itself every 6 s
// and settles a drag on the nearest page; and one activity banner of it.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/ScrollRect.h"

#include <functional>
#include <vector>

namespace vr {

class PageView final : public engine::Component,
                       public engine::BeginDragHandler,
                       public engine::EndDragHandler {
public:
    static constexpr double kFirstStep = 1;
    static constexpr double kStepEvery = 6;

    engine::Ref<engine::ScrollRect> rect;
    float targethorizontal{0};
    bool isDrag{false};
    std::vector<float> posList;
    int currentPageIndex{-1};
    std::function<void(int)> OnPageChanged;
    bool stopMove{true};
    float smooting{4};
    float sensitivity{0};
    float startTime{0};
    float startDragHorizontal{0};
    bool isInit{false};

    void Init();
    void pageTo(int index);
    void SetIndexMove(int index);
    void SetPageIndex(int index);
    void AutoNext();

    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<PageView>& b);

private:
    float Position() const;
    void SetCurrent(int index);
};

// One activity banner: its picture, and its page opened in the system browser on a press.
class ActivityItem final : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    std::string image_url;
    std::string content_url;
    engine::Ref<engine::Button> button;

    void OnInit();
    void Awake() override;
    static void Describe(engine::TypeBuilder<ActivityItem>& b);
};

} // namespace vr
