/*
 * Builds one tab per title from a template and keeps the chosen index, the toggles, the labels'
 * looks and the indicator bar in step. Start finds the containers and builds; a toggle turned on
 * leads to OnClickSegmentTab, which stores the index and notifies, while SelectTabWithoutNotify
 * stores it silently. Neither scrolls anything itself: they set m_IsAdjustSegmentView, and Update
 * scrolls the strip and puts the bar under the tab. During a page drag IndicatorOnDragAdjust
 * clears m_IsAdjustingIndicator and owns the bar until IndicatorOnEndDragAdjust hands it back to
 * Update.
 */
#include "widgets/ZAVSegmentViewController.h"

#include "engine/resources/Resources.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "widgets/ListContent.h"

namespace vr {

ENGINE_COMPONENT(ZAVSegmentViewController)

namespace {
engine::RectTransform* ChildRect(engine::RectTransform* parent, size_t index) {
    if (!parent || parent->sceneObject()->children().size() <= index)
        return nullptr;
    return engine::RectTransform::Of(parent->sceneObject()->children()[index].get());
}
} // namespace

void ZAVSegmentViewController::Start() {
    m_SegmentViewControllerRectTransform = GetComponent<engine::RectTransform>();
    m_SegmentViewScrollRect = GetComponent<engine::ScrollRect>();
    // SegmentContent must have the tabs' container as its first child and the indicator's as its
    // second, whose own first child is the bar.
    m_TabsContent = ChildRect(SegmentContent.get(), 0);
    if (auto* tabs = m_TabsContent.get()) {
        auto* group = tabs->GetComponent<engine::ToggleGroup>();
        m_ContentToggleGroup = group ? group : tabs->sceneObject()->AddComponent<engine::ToggleGroup>();
    }
    m_started = true;
    BuildTabs();
    RefreshLooks(m_SelectTabIndex);
    m_IndicatorContent = ChildRect(SegmentContent.get(), 1);
}

void ZAVSegmentViewController::OnEnable() {
    // The group is null until Start has found or added it, hence the check.
    if (auto* group = m_ContentToggleGroup.get())
        group->EnsureValidState();
}

void ZAVSegmentViewController::SetSegmentTitleLists(std::vector<std::string> titles) {
    // Before Start has built tabs, storing the titles is enough, as Start builds from them.
    if (m_SegmentTabsLists.empty()) {
        segmentTitleLists = std::move(titles);
        return;
    }
    RemoveTabs();
    segmentTitleLists = std::move(titles);
    BuildTabs();
    RefreshLooks(m_SelectTabIndex);
}

void ZAVSegmentViewController::RemoveTabs() {
    for (auto& tab : m_SegmentTabsLists) {
        if (!tab)
            continue;
        // Out of the group first: a group losing its chosen toggle would choose (and report) another.
        if (auto* toggle = tab->GetComponent<engine::Toggle>()) {
            // Listeners go first, so that leaving the group cannot call OnClickSegmentTab.
            toggle->onValueChanged.Clear();
            toggle->SetGroup(nullptr);
        }
        list::RemoveRow(*tab);
    }
    m_SegmentTabsLists.clear();
}

// Appends to m_SegmentTabsLists, so a rebuild has to call RemoveTabs first. Without a container or
// template no tab is made.
void ZAVSegmentViewController::BuildTabs() {
    auto* holder = m_TabsContent.get();
    auto tmpl = engine::Resources::LoadTemplate(RESOURCES_KITFORM_SEGMENT_TAB);
    if (!holder || !tmpl)
        return;
    auto* own = m_SegmentViewControllerRectTransform.get();
    float stripHeight = own ? own->size().y : 0;
    for (size_t i = 0; i < segmentTitleLists.size(); ++i) {
        engine::SceneObject* tab = engine::Instantiate(tmpl, holder->sceneObject());
        if (!tab)
            return;
        tab->SetName("SegmentTab" + std::to_string(i));
        auto* label = tab->GetComponentInChildren<engine::Text>(true);
        if (label)
            label->SetText(segmentTitleLists[i]);
        auto* row = tab->AddComponent<engine::HorizontalLayoutGroup>();
        row->spacing = 0;
        row->padding.left = row->padding.right = LeftAndRightTextPadding;
        row->padding.top = row->padding.bottom = TopAndBottomTextPadding;
        row->childControlHeight = true;
        row->childControlWidth = false;
        row->SetDirty();
        // A strip 60 high with padding 10 gives the label 60 - 26 = 34.
        if (label)
            label->rectTransform().SetSizeWithCurrentAnchors(
                engine::Axis::Vertical, stripHeight - static_cast<float>(2 * TopAndBottomTextPadding + 6));
        if (auto* toggle = tab->GetComponent<engine::Toggle>())
            toggle->SetGroup(m_ContentToggleGroup);
        m_SegmentTabsLists.emplace_back(tab);
    }
    // The group settles on the chosen tab before anyone listens, so building reports no switch.
    SyncToggle(m_SelectTabIndex);
    for (size_t i = 0; i < m_SegmentTabsLists.size(); ++i)
        if (auto* toggle = m_SegmentTabsLists[i]->GetComponent<engine::Toggle>()) {
            int index = static_cast<int>(i);
            // Only a tab turned on in a strip that shows is a choice: the group turns others off as it
            // goes, and picks one of its own while the strip is being switched off.
            toggle->onValueChanged.Add(this, [this, index](bool on) {
                if (on && sceneObject()->activeInHierarchy())
                    OnClickSegmentTab(index, true);
            });
        }
}

// An index with no tab is ignored, for instance a kept selection after a shorter title list
// arrives.
void ZAVSegmentViewController::SyncToggle(int index) {
    if (index < 0 || index >= static_cast<int>(m_SegmentTabsLists.size()))
        return;
    auto* tab = m_SegmentTabsLists[static_cast<size_t>(index)].get();
    auto* toggle = tab ? tab->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle)
        return;
    toggle->SetIsOnWithoutNotify(true);
    if (auto* group = m_ContentToggleGroup.get())
        group->NotifyToggleOn(*toggle, false);
}

void ZAVSegmentViewController::RefreshLooks(int selected) {
    for (size_t i = 0; i < m_SegmentTabsLists.size(); ++i) {
        auto* tab = m_SegmentTabsLists[i].get();
        auto* label = tab ? tab->GetComponentInChildren<engine::Text>(true) : nullptr;
        if (!label)
            continue;
        bool on = static_cast<int>(i) == selected;
        // Size and style come before the width is taken below, because preferredWidth depends on
        // both.
        label->fontSize = static_cast<float>(on ? SelectTabFontSize : NoSelectTabFontSize);
        label->fontStyle = on ? engine::FontStyle::Bold : engine::FontStyle::Normal;
        label->SetLayoutDirty(); // the tab's height follows the label's size
        label->color = on ? SelectTabColor : NoSelectTabColor;
        // The tab's layout reads the label's width as it stands, so the label takes its text's now.
        label->rectTransform().SetSizeWithCurrentAnchors(engine::Axis::Horizontal, label->preferredWidth());
    }
}

void ZAVSegmentViewController::OnClickSegmentTab(int index, bool notify) {
    m_IsAdjustSegmentView = true;
    // Stored before the callback, so a listener asking GetCurrentSelectIndex gets the new tab; the
    // looks are refreshed from the field afterwards and so follow a listener that selects another.
    m_SelectTabIndex = index;
    if (notify && SegmentViewControllerSwitchoverTab)
        SegmentViewControllerSwitchoverTab(index);
    RefreshLooks(m_SelectTabIndex);
}

void ZAVSegmentViewController::SelectTabWithoutNotify(int index) {
    m_IsAdjustSegmentView = true;
    m_SelectTabIndex = index;
    RefreshLooks(m_SelectTabIndex);
    SyncToggle(index);
}

engine::RectTransform* ZAVSegmentViewController::Bar() const {
    return ChildRect(m_IndicatorContent.get(), 0);
}

engine::RectTransform* ZAVSegmentViewController::Tab(int index) const {
    if (index < 0 || index >= static_cast<int>(m_SegmentTabsLists.size()))
        return nullptr;
    return engine::RectTransform::Of(m_SegmentTabsLists[static_cast<size_t>(index)].get());
}

float ZAVSegmentViewController::LabelWidth(int index) const {
    auto* label = ChildRect(Tab(index), 0);
    return label ? label->size().x : 0;
}

void ZAVSegmentViewController::Update() {
    if (!m_IsAdjustingIndicator || !m_started)
        return;
    auto* tab = Tab(m_SelectTabIndex);
    auto* bar = Bar();
    auto* own = m_SegmentViewControllerRectTransform.get();
    if (!tab || !own)
        return;
    // RefreshLooks may have changed label widths, so pending layout is settled before x and the
    // tab's size are read.
    if (auto* tabs = m_TabsContent.get())
        engine::LayoutSystem::RebuildIfDirty(*tabs);
    float pad = static_cast<float>(LeftAndRightTextPadding);
    float W = own->size().x;
    float x = tab->anchoredPosition().x;
    if (bar && bar->size().x != tab->size().x - 2 * pad)
        bar->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, tab->size().x - 2 * pad);
    if (m_IsAdjustSegmentView) {
        // Cleared only here, after the early returns, so a request made before the tab exists
        // waits for it.
        m_IsAdjustSegmentView = false;
        if (auto* content = SegmentContent.get()) {
            float width = content->size().x;
            // Start, end or middle: with W 300 and a content width of 900, x 100 gives 0, x 800
            // gives 300 - 900 = -600 (the right end), and x 400 gives 150 - 400 = -250, which
            // brings x to mid-strip.
            float at = x < W / 2 ? 0 : width <= x + W / 2 ? W - width : W / 2 - x;
            content->SetAnchoredPosition({at, content->anchoredPosition().y});
        }
    }
    if (bar && bar->anchoredPosition().x != x)
        bar->SetAnchoredPosition({x, bar->anchoredPosition().y});
}

void ZAVSegmentViewController::IndicatorOnDragAdjust(float ratio,
                                                     ZAVPageViewController::PositionDirection direction) {
    bool left = direction == ZAVPageViewController::PositionDirection::Left;
    // Dragging left reveals the next page, as in ZAVPageViewController::Move. The first and last
    // tabs lack a neighbour on one side, and the bar is then left alone.
    int neighbour = left ? m_SelectTabIndex + 1 : m_SelectTabIndex - 1;
    auto* bar = Bar();
    if (!Tab(m_SelectTabIndex) || !Tab(neighbour) || !bar)
        return;
    m_IsAdjustingIndicator = false;
    // The pivot goes to the edge that must stay put while the bar grows towards the neighbour, and
    // the position shifts to keep the bar in place: a centred bar 80 wide at 200 gets pivot 0 and
    // x 160.
    float half = bar->size().x / 2;
    if (left && bar->pivot().x != 0) {
        bar->SetPivot({0, 0.5f});
        bar->SetAnchoredPosition({bar->anchoredPosition().x - half, bar->anchoredPosition().y});
    } else if (!left && bar->pivot().x != 1) {
        bar->SetPivot({1, 0.5f});
        bar->SetAnchoredPosition({bar->anchoredPosition().x + half, bar->anchoredPosition().y});
    }
    // With labels 60 and 80 wide, padding 10 and ratio 0.25 the bar's width is 60 + 120 * 0.25 =
    // 90.
    float w = LabelWidth(m_SelectTabIndex);
    float other = LabelWidth(neighbour);
    bar->SetSizeWithCurrentAnchors(engine::Axis::Horizontal,
                                   w + (w + other - 2 * static_cast<float>(LeftAndRightTextPadding)) * ratio);
}

// Must follow a drag, or Update keeps returning early and the bar stays stretched. Only the pivot
// is reset here; the next Update restores width and x.
void ZAVSegmentViewController::IndicatorOnEndDragAdjust() {
    m_IsAdjustingIndicator = true;
    if (auto* bar = Bar())
        bar->SetPivot({0.5f, 0.5f});
}

} // namespace vr
