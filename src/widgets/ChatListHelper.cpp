/*
 * Keeps a window of rows, data indices beginIndex to endIndex, as children in index order, so a
 * child's place plus beginIndex is its data index. Init reads the direction from the layout group
 * and moves the template children into an inactive cache; UpdateCount and Refresh do nothing until
 * it has succeeded. From then on LateUpdate measures the content against the parent's rect and
 * makes one change a frame at most: add a row, drop a row, or take a step of the move that
 * moveIndex asks for.
 */
#include "widgets/ChatListHelper.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/Time.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "shell/services/Util.h"
#include "widgets/ListContent.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(ChatListHelper)

namespace {
// Slack for the overhang tests in MoveStep, so rounding in the layout cannot keep a move from
// ending.
constexpr float kEpsilon = 0.01f;
}

ChatListHelper* ChatListHelper::Get(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    if (auto* existing = object->GetComponent<ChatListHelper>())
        return existing;
    return object->AddComponent<ChatListHelper>();
}

engine::RectTransform* ChatListHelper::content() const {
    return GetComponent<engine::RectTransform>();
}

engine::RectTransform* ChatListHelper::mask() const {
    return engine::RectTransform::Of(sceneObject()->parent());
}

int ChatListHelper::rowCount() const {
    return static_cast<int>(sceneObject()->children().size());
}

engine::SceneObject* ChatListHelper::Row(int index) const {
    // With beginIndex 5, index 7 is child 2. The rowCount test matters after Clear, when
    // beginIndex and endIndex are both 0 and IsCreated(0) holds without a row.
    if (!IsCreated(index) || index - beginIndex >= rowCount())
        return nullptr;
    return sceneObject()->children()[static_cast<size_t>(index - beginIndex)].get();
}

engine::Vec2 ChatListHelper::ForwardPivot() const {
    engine::Vec2 p = content()->pivot();
    return isHorizontalList ? engine::Vec2{0, p.y} : engine::Vec2{p.x, 1};
}

engine::Vec2 ChatListHelper::OtherPivot() const {
    engine::Vec2 p = content()->pivot();
    return isHorizontalList ? engine::Vec2{1, p.y} : engine::Vec2{p.x, 0};
}

bool ChatListHelper::IsFoward() const {
    auto* rt = content();
    return rt && rt->pivot() == ForwardPivot();
}

// Without a content rect or mask, Measure returns zeros and this is true.
bool ChatListHelper::ContentInMask() const {
    Ends e = Measure();
    return e.content <= e.mask;
}

float ChatListHelper::Length(const engine::SceneObject& row) const {
    auto* rt = engine::RectTransform::Of(&row);
    return rt ? GetPositionValue(rt->size()) : 0;
}

float ChatListHelper::Spacing() const {
    auto* l = layout.get();
    return l ? l->spacing : 0;
}

ChatListHelper::Ends ChatListHelper::Measure() const {
    auto* c = content();
    auto* m = mask();
    if (!c || !m)
        return {};
    // Example, vertical: a mask from -400 to 0 and content from -900 to 100 give beyondFirst 100
    // and beyondLast 500, which with the mask's 400 make up the content's 1000. A negative value
    // is a gap inside the mask.
    engine::Rect cr = Util::CalculateRelativeRect(m->transform(), c->transform());
    engine::Rect mr = m->rect();
    if (isHorizontalList)
        return {cr.width, mr.width, mr.x - cr.x, cr.xMax() - mr.xMax()};
    return {cr.height, mr.height, cr.yMax() - mr.yMax(), mr.y - cr.y};
}

void ChatListHelper::Init(SetItem set, GetItemKitformKey key, float offset) {
    setItem = std::move(set);
    getItemKey = std::move(key);
    rectOffset = offset;
    beginIndex = endIndex = listCount = 0;
    moveIndex = -1;
    if (m_ready) {
        // Set up already: the templates stay, the rows go.
        Clear();
        return;
    }
    if (auto* h = GetComponent<engine::HorizontalLayoutGroup>()) {
        isHorizontalList = true;
        layout = h;
    } else if (auto* v = GetComponent<engine::VerticalLayoutGroup>()) {
        isHorizontalList = false;
        layout = v;
    } else {
        engine::Log::Error("无效组件:ScrollListHelper");
        // m_ready stays false here, so calls that arrive before the component is gone do nothing.
        engine::Destroy(this);
        return;
    }
    auto* holder = engine::SceneObject::Create("cache", sceneObject()->parent());
    auto* holderRect = holder->AddComponent<engine::RectTransform>();
    holder->transform().SetLocalScale({1, 1, 1});
    holderRect->SetAnchoredPosition3D({0, 0, 0});
    holder->SetActive(false);
    cache = holder;
    auto& children = sceneObject()->children();
    // The last child's name is the key for rows when no getItemKey is given.
    if (!children.empty())
        m_defaultKey = children.back()->name();
    // Reparenting takes the template out of children, which is what ends the loop.
    while (!children.empty()) {
        engine::SceneObject* tmpl = children.back().get();
        tmpl->transform().SetParent(&holder->transform(), false);
        itemPool[tmpl->name()].emplace_back(tmpl);
        // The margin ends up at least 50 longer than the longest template: an offset of 200 and a
        // template of 180 give 230. Length needs isHorizontalList, so the direction is settled
        // first.
        rectOffset = std::max(rectOffset, Length(*tmpl) + 50);
    }
    content()->SetPivot(ForwardPivot());
    m_ready = true;
}

// Leaves listCount and moveIndex alone. Callers that make rows afterwards must set beginIndex and
// endIndex to match them.
void ChatListHelper::Clear() {
    auto& children = sceneObject()->children();
    while (!children.empty())
        list::RemoveRow(*children.back());
    // A move under way goes on over the new rows, with a fresh proxy.
    DropMove();
    auto* rt = content();
    if (!rt)
        return;
    rt->SetPivot(ForwardPivot());
    rt->SetSizeWithCurrentAnchors(isHorizontalList ? engine::Axis::Horizontal : engine::Axis::Vertical, 0);
    SetContentPos(0, true);
    beginIndex = endIndex = 0;
}

engine::SceneObject* ChatListHelper::MakeRow(int index) {
    std::string key = getItemKey ? getItemKey(index) : m_defaultKey;
    auto it = itemPool.find(key);
    engine::SceneObject* tmpl =
        it == itemPool.end() || it->second.empty() ? nullptr : it->second.front().get();
    if (!tmpl) {
        // An empty stand-in keeps every later row at its place among the children, so a missing
        // template never shifts which row a data index names.
        engine::Log::Error("[ChatList]: no row template \"" + key + "\" for row " + std::to_string(index));
        auto* empty = engine::SceneObject::Create("EmptyRow", sceneObject());
        empty->AddComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
        return empty;
    }
    engine::SceneObject* row = engine::Instantiate(*tmpl, sceneObject());
    // When the two Create methods call MakeRow, the index range is not widened yet, so Row(index)
    // is still null inside this callback.
    if (setItem)
        setItem(row, index);
    return row;
}

// Going from empty to filled makes row 0 alone; LateUpdate adds the others as room allows. When
// the count shrinks, rows go from the back: rows 5 to 14 with a new count of 12 lose 14, 13 and
// 12.
void ChatListHelper::UpdateCount(int count) {
    count = std::max(count, 0);
    if (!m_ready)
        return;
    if (count > 0 && listCount == 0) {
        Clear();
        MakeRow(0);
        beginIndex = endIndex = 0;
    } else if (count == 0 && listCount > 0) {
        Clear();
    } else if (count > 0 && endIndex >= count) {
        // Rows of data that is gone go too; at least the first existing row stays.
        while (endIndex >= count && endIndex > beginIndex && rowCount() > 0) {
            list::RemoveRow(*sceneObject()->children().back());
            --endIndex;
        }
    }
    listCount = count;
}

void ChatListHelper::Refresh(int index, int count, bool scrollToEnd) {
    if (!m_ready)
        return;
    if (count != -1)
        listCount = std::max(count, 0);
    // A stopped routine can no longer clear the flag itself, and LateUpdate would stay blocked.
    StopCoroutine(m_scrolling);
    refreshing = false;
    Clear();
    if (listCount <= 0)
        return;
    int s = std::clamp(index, 0, listCount - 1);
    beginIndex = s;
    // endIndex is inclusive: from row 0 of 50 with a limit of 10, rows 0 to 10 are made; from row
    // 45 the range ends at 49.
    endIndex = s + maxRefreshCreateCount < listCount ? s + maxRefreshCreateCount : listCount - 1;
    for (int i = s; i <= endIndex; ++i)
        MakeRow(i);
    if (scrollToEnd)
        m_scrolling = StartCoroutine(ScrollToEnd());
}

engine::Coroutine ChatListHelper::ScrollToEnd() {
    // Holds LateUpdate off, so no row is added or dropped between measuring and scrolling.
    refreshing = true;
    // The new rows get their sizes from the layout pass, so measuring waits for the end of the
    // frame.
    co_await engine::EndOfFrame();
    Ends e = Measure();
    if (e.content > e.mask) {
        list::SetPivotInPlace(*content(), OtherPivot());
        // Moving by exactly the overhang brings the content's last end onto the mask's.
        Reveal(Measure().beyondLast);
        co_await engine::EndOfFrame();
    }
    refreshing = false;
}

void ChatListHelper::OnDisable() {
    // The routine that would clear it ends with the disabling.
    refreshing = false;
}

bool ChatListHelper::ItemInsideView(int index) const {
    engine::SceneObject* row = Row(index);
    if (!row)
        return false;
    auto* m = mask();
    // Without a mask nothing can hide the row, so an existing row counts as visible.
    if (!m)
        return true;
    return Util::UIIntersect(m->transform(), row->transform(), m->transform());
}

void ChatListHelper::SetContentPos(float value, bool assign) {
    auto* rt = content();
    if (!rt)
        return;
    engine::Vec2 p = rt->anchoredPosition();
    float& along = isHorizontalList ? p.x : p.y;
    along = assign ? value : along + value;
    rt->SetAnchoredPosition(p);
}

void ChatListHelper::Reveal(float amount) {
    // y grows upwards and x to the right, so showing more of the last end moves a vertical list up
    // and a horizontal one left.
    SetContentPos(isHorizontalList ? -amount : amount, false);
}

void ChatListHelper::LateUpdate() {
    if (!m_ready || refreshing || listCount == 0 || !mask())
        return;
    // A row made in the previous frame must be part of the content's size before measuring, or the
    // same gap would be filled twice.
    engine::LayoutSystem::RebuildIfDirty(*content());
    Ends e = Measure();
    // The order is deliberate: each change makes e stale, so the first that succeeds ends the
    // frame. A move advances only in frames where no row is added or dropped.
    if (CreateAtLastEnd(e) || CreateAtFirstEnd(e) || RemoveOne(e))
        return;
    MoveStep();
}

bool ChatListHelper::CreateAtLastEnd(const Ends& e) {
    int i = endIndex + 1;
    if (i < 0 || i >= listCount || e.beyondLast >= rectOffset)
        return false;
    // Content longer than the mask is pinned at its first end, so the new row extends it past the
    // last end. Shorter content keeps its pivot.
    if (e.content > e.mask && !IsFoward())
        list::SetPivotInPlace(*content(), ForwardPivot());
    MakeRow(i);
    endIndex = i;
    return true;
}

bool ChatListHelper::CreateAtFirstEnd(const Ends& e) {
    int i = beginIndex - 1;
    if (i < 0 || i >= listCount || e.beyondFirst >= rectOffset)
        return false;
    if (e.content > e.mask && IsFoward())
        list::SetPivotInPlace(*content(), OtherPivot());
    // MakeRow's new row has to become the first child, or Row would map indices to the wrong
    // children.
    MakeRow(i)->transform().SetAsFirstSibling();
    beginIndex = i;
    return true;
}

bool ChatListHelper::RemoveOne(const Ends& e) {
    if (justCreate || rowCount() < 2 || e.content <= e.mask)
        return false;
    auto& children = sceneObject()->children();
    float R = rectOffset;
    auto dropLast = [&] {
        // A dropped row takes its gap to the neighbour with it, so the spacing counts too.
        float s = Length(*children.back()) + Spacing();
        // Two limits stop rows from being dropped and made again in turn. With R 230 and an
        // overhang of 500, a row taking 100 goes, leaving 400; one taking 300 stays, since 200
        // would fall inside the margin where CreateAtLastEnd adds a row.
        if (e.beyondLast < 2 * R || e.beyondLast - s <= R)
            return false;
        list::SetPivotInPlace(*content(), ForwardPivot());
        list::RemoveRow(*children.back());
        --endIndex;
        return true;
    };
    auto dropFirst = [&] {
        float s = Length(*children.front()) + Spacing();
        if (e.beyondFirst < 2 * R || e.beyondFirst - s <= R)
            return false;
        list::SetPivotInPlace(*content(), OtherPivot());
        list::RemoveRow(*children.front());
        // The second child is now the first, so beginIndex moves with it to keep Row's mapping
        // right.
        ++beginIndex;
        return true;
    };
    // The far end from the pivot first; rows beyond the pivot's end go too (the pivot moves over in
    // place first), or scrolling one way would keep every row it passed.
    return IsFoward() ? dropLast() || dropFirst() : dropFirst() || dropLast();
}

void ChatListHelper::DropMove() {
    if (auto* proxy = moveHerlper.get())
        engine::Destroy(proxy->sceneObject());
    moveHerlper.reset();
}

void ChatListHelper::MoveStep() {
    if (moveIndex == -1)
        return;
    if (moveIndex < 0 || moveIndex >= listCount) {
        // No such row: nothing to scroll to.
        moveIndex = -1;
        DropMove();
        return;
    }
    // At a speed of 2000, a frame of 0.016 seconds allows a step of 32 units.
    float step = MOVE_SPEED * static_cast<float>(engine::Time::deltaTime());
    // The target row does not exist yet. Scrolling towards it brings that end within the margin,
    // and the Create methods then make rows until it is reached.
    if (moveIndex < beginIndex || moveIndex > endIndex) {
        DropMove();
        Reveal(moveIndex < beginIndex ? -step : step);
        return;
    }
    engine::SceneObject* row = Row(moveIndex);
    auto* rowRect = engine::RectTransform::Of(row);
    auto* m = mask();
    if (!rowRect)
        return;
    if (!moveHerlper) {
        auto* proxy = engine::SceneObject::Create("moveHerlper", m->sceneObject());
        auto* rt = proxy->AddComponent<engine::RectTransform>();
        proxy->SetActive(false);
        rt->SetAnchors(rowRect->anchorMin(), rowRect->anchorMax());
        rt->SetPivot(rowRect->pivot());
        rt->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, rowRect->size().x);
        rt->SetSizeWithCurrentAnchors(engine::Axis::Vertical, rowRect->size().y);
        proxy->transform().SetPosition(row->transform().position());
        moveHerlper = rt;
        return;
    }
    // Rows made at the first end can push the row along; the proxy follows it.
    moveHerlper->transform().SetPosition(row->transform().position());
    engine::Rect pr = Util::CalculateRelativeRect(m->transform(), moveHerlper->transform());
    engine::Rect mr = m->rect();
    float lastOver = isHorizontalList ? pr.xMax() - mr.xMax() : mr.y - pr.y;
    float firstOver = isHorizontalList ? mr.x - pr.x : pr.yMax() - mr.yMax();
    float shift = 0;
    if (GetPositionValue({pr.width, pr.height}) > GetPositionValue({mr.width, mr.height}) + kEpsilon) {
        // Longer than the view: it can never show whole, so its start is brought to the view's start.
        shift = std::fabs(firstOver) > kEpsilon ? -std::clamp(firstOver, -step, step) : 0;
    } else if (lastOver > kEpsilon) {
        // With a step of 32, an overhang of 50 closes by 32, then by 18; the next pass finds no
        // shift and ends the move.
        shift = std::min(step, lastOver);
    } else if (firstOver > kEpsilon) {
        shift = -std::min(step, firstOver);
    }
    if (shift == 0) {
        DropMove();
        moveIndex = -1;
        return;
    }
    Reveal(shift);
    moveHerlper->transform().SetPosition(row->transform().position());
}

} // namespace vr
