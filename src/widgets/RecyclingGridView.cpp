/*
 * Fills a scrolling grid by calling the provider for each index in rising order, with m_filling
 * telling NewListViewItem which place is being filled. m_cells holds the shown cells by index and
 * m_pool the hidden ones waiting for reuse. Every count change or refresh goes through Fill, which
 * parks the surplus, runs the provider, restores the child order and rebuilds the layout. Paging
 * is separate: a scroll listener measures the pull past the end and calls the loader.
 */
#include "widgets/RecyclingGridView.h"

#include "engine/core/ObjectCopy.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(RecyclingGridView)

void RecyclingGridView::InitGridView(int count, ItemProvider provider) {
    m_provider = std::move(provider);
    SetListItemCount(count, true);
}

void RecyclingGridView::SetListItemCount(int count, bool resetPosition) {
    m_count = std::max(0, count);
    Fill();
    if (resetPosition && scrollRect) {
        // Movement is stopped first, so leftover speed does not carry the list away from its top,
        // which is position 1.
        scrollRect->StopMovement();
        scrollRect->SetVerticalNormalizedPosition(1);
    }
}

void RecyclingGridView::RefreshAllShownItem() {
    Fill();
}

engine::SceneObject* RecyclingGridView::ItemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_cells.size()))
        return nullptr;
    return m_cells[index].object.get();
}

engine::SceneObject* RecyclingGridView::NewListViewItem(const std::string& templateName) {
    // m_filling is -1 outside Fill, so a cell can be asked for only from within the provider.
    if (m_filling < 0 || !content)
        return nullptr;
    auto index = static_cast<size_t>(m_filling);
    if (index < m_cells.size() && m_cells[index].object && m_cells[index].templateName == templateName)
        return m_cells[index].object.get();
    // The place held a cell from another template: it goes to the pool and a matching one takes
    // over the index.
    if (index < m_cells.size())
        Park(m_cells[index]);
    engine::SceneObject* made = nullptr;
    auto pooled = std::find_if(m_pool.begin(), m_pool.end(),
                               [&](const Cell& c) { return c.object && c.templateName == templateName; });
    if (pooled != m_pool.end()) {
        // The object is read before erase, which invalidates the iterator.
        made = pooled->object.get();
        m_pool.erase(pooled);
    } else {
        auto* found = sceneObject()->transform().Find(templateName);
        made = found ? engine::Instantiate(found->sceneObject(), content->sceneObject()) : nullptr;
    }
    if (!made)
        return nullptr;
    // named by its place, so a script or a test can point at a row
    made->SetName(std::to_string(index));
    Cell cell{made, templateName};
    // Appending lands on the right index only if every earlier index got a cell.
    if (index < m_cells.size())
        m_cells[index] = cell;
    else
        m_cells.push_back(cell);
    made->SetActive(true);
    return made;
}

void RecyclingGridView::Park(Cell& cell) {
    // Cells are kept for reuse rather than destroyed, so emptying a grid never moves objects about.
    if (auto* o = cell.object.get()) {
        o->SetActive(false);
        // A parked cell gives up its index as a name, so a lookup by index finds only shown cells.
        o->SetName(cell.templateName);
        m_pool.push_back(cell);
    }
    cell.object = nullptr;
}

void RecyclingGridView::Fill() {
    // Surplus cells leave from the back: going from 10 to 7 parks indices 9, 8 and 7 and leaves
    // the rest in place.
    while (static_cast<int>(m_cells.size()) > m_count) {
        Park(m_cells.back());
        m_cells.pop_back();
    }
    if (!m_provider)
        return;
    for (int i = 0; i < m_count; ++i) {
        m_filling = i;
        m_provider(*this, i);
    }
    m_filling = -1;
    // the shown cells first, in order, before the parked ones
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (auto* o = m_cells[i].object.get())
            o->transform().SetSiblingIndex(static_cast<int>(i));
    // The content takes its new height now: a list still pulled past its old end would otherwise ask
    // for the next page again before the layout catches up.
    if (content && content->sceneObject()->activeInHierarchy())
        engine::LayoutSystem::ForceRebuild(*content);
}

float RecyclingGridView::PulledPastEnd() const {
    if (!scrollRect || !content)
        return 0;
    auto* view = scrollRect->viewport ? scrollRect->viewport.get()
                                      : engine::RectTransform::Of(scrollRect->sceneObject());
    float contentHeight = content->rect().height;
    // Content that fits the view has no end to pull past.
    if (!view || contentHeight <= view->rect().height)
        return 0;
    float y = scrollRect->verticalNormalizedPosition();
    // The position is 0 at the bottom and negative beyond it: -0.05 with a content height of 2000
    // gives 100.
    return y < 0 ? -y * contentHeight : 0;
}

void RecyclingGridView::OnPulledPastEnd(const engine::Object* owner, float beyond,
                                        std::function<void()> load) {
    // Kept on the grid because PullFailed compares with it too; a later call replaces the
    // threshold for listeners added before.
    m_pullBeyond = beyond;
    if (!scrollRect)
        return;
    // The listener is tied to owner, which may outlive the grid, so the grid is checked on each
    // call.
    engine::Ref<RecyclingGridView> self(this);
    scrollRect->onValueChanged.Add(owner, [self, load = std::move(load)](engine::Vec2) {
        if (!self)
            return;
        // Falling back to the threshold ends the pull and lifts the block a failed page had set;
        // until then a blocked pull asks for nothing.
        if (self->PulledPastEnd() <= self->m_pullBeyond)
            self->m_failedPull = false;
        else if (!self->m_failedPull)
            load();
    });
}

} // namespace vr
