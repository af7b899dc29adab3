// A long list of rows of different heights (a live room's chat) where only the rows near the view
// exist: one row a frame is made as an end of the content comes within a margin of the view, from
// the template its key names, and rows far beyond the view are dropped again. The content's pivot
// sits at the end away from the growing one, so rows on screen never jump.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class LinearLayoutGroup;
class RectTransform;
} // namespace engine

namespace vr {

class ChatListHelper final : public engine::Component {
public:
    // Data index -> the name of the template its row is made from.
    using GetItemKitformKey = engine::Delegate<std::string(int index)>;
    using SetItem = engine::Delegate<void(engine::SceneObject* row, int index)>;

    // The object's list, added when it has none.
    static ChatListHelper* Get(engine::SceneObject* object);

    void Init(SetItem setItem, GetItemKitformKey getItemKey, float rectOffset);
    void UpdateCount(int count);
    // Rebuilds the rows from a data index on; count -1 keeps the number of rows.
    void Refresh(int index, int count, bool scrollToEnd);
    bool ItemInsideView(int index) const;
    bool IsCreated(int index) const { return beginIndex <= index && index <= endIndex; }
    // Scrolls until the row of that data index is wholly in view.
    void MoveTo(int index) { moveIndex = index; }
    // Along the list's axis: sets the content's anchored position (assign) or moves it by value.
    void SetContentPos(float value, bool assign);

    engine::RectTransform* content() const;
    engine::RectTransform* mask() const;
    bool ContentInMask() const;
    bool IsFoward() const;
    float GetPositionValue(engine::Vec2 v) const { return isHorizontalList ? v.x : v.y; }
    // The row of a data index, or null when it does not exist.
    engine::SceneObject* Row(int index) const;

    GetItemKitformKey getItemKey;
    SetItem setItem;
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>, std::less<>> itemPool;
    engine::Ref<engine::SceneObject> cache;
    int beginIndex{0};
    int endIndex{0};
    int listCount{0};
    float rectOffset{200};
    bool isHorizontalList{false};
    engine::Ref<engine::LinearLayoutGroup> layout;
    engine::Ref<engine::RectTransform> moveHerlper;
    int moveIndex{-1};
    float MOVE_SPEED{2000};
    bool justCreate{false};
    int maxRefreshCreateCount{10};
    bool refreshing{false};

    void LateUpdate() override;
    void OnDisable() override;

    static void Describe(engine::TypeBuilder<ChatListHelper>& b) {
        b.Field("MOVE_SPEED", &ChatListHelper::MOVE_SPEED)
            .Field("justCreate", &ChatListHelper::justCreate)
            .Field("maxRefreshCreateCount", &ChatListHelper::maxRefreshCreateCount);
    }

private:
    // Where the content lies against the mask along the axis: its length, the mask's, and how far
    // it reaches beyond each end of the mask.
    struct Ends {
        float content{0}, mask{0}, beyondFirst{0}, beyondLast{0};
    };
    Ends Measure() const;
    engine::Vec2 ForwardPivot() const;
    engine::Vec2 OtherPivot() const;
    int rowCount() const;
    float Length(const engine::SceneObject& row) const;
    float Spacing() const;

    void Clear();
    engine::SceneObject* MakeRow(int index);
    bool CreateAtLastEnd(const Ends& e);
    bool CreateAtFirstEnd(const Ends& e);
    bool RemoveOne(const Ends& e);
    void MoveStep();
    void DropMove();
    // Moves the content so more of its first end (towards < 0) or last end (> 0) shows.
    void Reveal(float amount);
    engine::Coroutine ScrollToEnd();

    bool m_ready{false};
    std::string m_defaultKey;
    engine::CoroutineHandle m_scrolling;
};

} // namespace vr
