// Fills a scrolled list from one row template without making every row at once: a few rows at
// once, then one per frame while the last one is in view; it can open at a data index, growing
// backwards from there without moving what is on screen.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class ScrollRect;
} // namespace engine

namespace vr {

class ItemListHelper final : public engine::Component {
public:
    using SetItem = engine::Delegate<void(engine::SceneObject* row, int index)>;
    using EndCall = engine::Delegate<void()>;

    // The object's builder, added when it has none.
    static ItemListHelper* Get(engine::SceneObject* object);

    void StartCreate(int count, SetItem setItem, EndCall endcall);
    void StartCreateByIndex(int index, int count, SetItem setItem, EndCall endcall);
    void Clear();
    // -1 keeps the total.
    void Refresh(int total = -1);
    void RefreshCount(int total);
    // Each clear starts a new fill. An answer to a page request is applied only to the fill that
    // asked for it: these do nothing once the list has been cleared or filled again since.
    int currentFill() const { return m_fill; }
    void Refresh(int total, int forFill);
    void RefreshCount(int total, int forFill);

    engine::SceneObject* viewMask() const;
    bool ScrollRectEnabled() const;
    void SetScrollRectEnabled(bool enabled);
    engine::Vec2 Pivot() const;
    void SetPivot(engine::Vec2 pivot);
    bool IsMoved() const;
    void SetDataCount(int count) { totalCount = count; }

    engine::Ref<engine::SceneObject> item;
    int totalCount{0};
    SetItem setItem;
    int maxCreateCountOnStart{5};
    int maxRefreshCountOnFrame{50};
    bool justCreateInsideViewOnStart{true};
    EndCall endcall;
    bool ready{false};
    int readyCount{-1};
    int createIndex{0};
    int reverseCreateIndex{-1};
    int startIndex{-1};
    engine::Vec2 initPivot{0.5f, 0.5f};
    bool isReverseCreateOnThisFrame{false};
    bool needSetScrollRectEnabled{false};
    engine::Vec2 initContentPos;
    // Told the total each time every row of a total not reported yet exists: callers ask for the
    // next page here.
    engine::Delegate<void(int total)> onCreateLast;
    int lastTotalCount{0};

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ItemListHelper>& b) {
        b.Field("maxCreateCountOnStart", &ItemListHelper::maxCreateCountOnStart)
            .Field("maxRefreshCountOnFrame", &ItemListHelper::maxRefreshCountOnFrame)
            .Field("justCreateInsideViewOnStart", &ItemListHelper::justCreateInsideViewOnStart);
    }

private:
    engine::RectTransform* content() const;
    engine::ScrollRect* scrollRect() const;
    int rowCount() const;
    void FirstCreationStep();
    bool FillFromEnd();
    void StartFromEnd(int rows);
    void Complete();
    void Pause();
    bool LastRowInsideView();
    void CreateForward();
    void CreateBackward();
    // A filled copy of the template; false when the fill changed under the callback.
    bool MakeRow(int index, int siblingIndex);
    void Fill(engine::SceneObject* row, int index);
    void Resize(int total, bool refill);

    int m_fill{0};
};

} // namespace vr
