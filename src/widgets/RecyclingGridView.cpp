#include "widgets/RecyclingGridView.h"

#include "engine/core/ObjectCopy.h"
#include "engine/ui/ScrollRect.h"
#include "widgets/ListContent.h"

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
    if (m_filling < 0 || !content)
        return nullptr;
    auto index = static_cast<size_t>(m_filling);
    if (index < m_cells.size() && m_cells[index].object && m_cells[index].templateName == templateName)
        return m_cells[index].object.get();
    auto* found = sceneObject()->transform().Find(templateName);
    if (!found)
        return nullptr;
    engine::SceneObject* made = engine::Instantiate(found->sceneObject(), content->sceneObject());
    if (!made)
        return nullptr;
    // named by its place, so a script or a test can point at a row
    made->SetName(std::to_string(index));
    if (index < m_cells.size()) {
        if (auto* old = m_cells[index].object.get())
            list::RemoveRow(*old);
        m_cells[index] = {made, templateName};
    } else {
        m_cells.push_back({made, templateName});
    }
    made->transform().SetSiblingIndex(static_cast<int>(index));
    made->SetActive(true);
    return made;
}

void RecyclingGridView::Fill() {
    while (static_cast<int>(m_cells.size()) > m_count) {
        if (auto* row = m_cells.back().object.get())
            list::RemoveRow(*row);
        m_cells.pop_back();
    }
    if (!m_provider)
        return;
    for (int i = 0; i < m_count; ++i) {
        m_filling = i;
        m_provider(*this, i);
    }
    m_filling = -1;
}

float RecyclingGridView::PulledPastEnd() const {
    if (!scrollRect || !content)
        return 0;
    auto* view = scrollRect->viewport ? scrollRect->viewport.get()
                                      : engine::RectTransform::Of(scrollRect->sceneObject());
    float contentHeight = content->rect().height;
    if (!view || contentHeight <= view->rect().height)
        return 0;
    float y = scrollRect->verticalNormalizedPosition();
    return y < 0 ? -y * contentHeight : 0;
}

} // namespace vr
