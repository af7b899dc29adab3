/*
 * Shows a list of any length through one fixed page of tiles. SetItemCount stores the length and
 * pulls the page number back into range but draws nothing, so the new count shows only after
 * RefreshShownCells; the page buttons refresh by themselves. A refresh first creates the tiles
 * still lacking, then turns each slot into an item index and lets onFillCell supply the content.
 */
#include "create/album/ZAVAlbumGridView.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "shell/framework/EventTriggerListener.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(ZAVAlbumGridView)

void ZAVAlbumGridView::Describe(engine::TypeBuilder<ZAVAlbumGridView>& b) {
    using G = ZAVAlbumGridView;
    b.Field("itemTemplate", &G::itemTemplate)
        .Field("columns", &G::columns)
        .Field("rows", &G::rows)
        .Field("cellSize", &G::cellSize)
        .Field("spacing", &G::spacing)
        .Field("PageText", &G::PageText)
        .Field("PrevPageBtn", &G::PrevPageBtn)
        .Field("NextPageBtn", &G::NextPageBtn);
}

void ZAVAlbumGridView::Start() {
    EventTriggerListener::BindClick(PrevPageBtn.get(), this, [this] { PrevPage(); });
    EventTriggerListener::BindClick(NextPageBtn.get(), this, [this] { NextPage(); });
}

int ZAVAlbumGridView::PageCount() const {
    int size = std::max(1, PageSize());
    // Rounds up, and an empty list still has one page: with 8 tiles a page, 17 items give (17 + 7)
    // / 8 = 3 pages.
    return std::max(1, (m_count + size - 1) / size);
}

void ZAVAlbumGridView::SetItemCount(int count) {
    m_count = std::max(0, count);
    // A shorter list can leave the page past the end: page index 4 with 10 items and 8 tiles
    // becomes 1.
    m_page = std::clamp(m_page, 0, PageCount() - 1);
}

void ZAVAlbumGridView::NextPage() {
    if (m_page + 1 >= PageCount())
        return;
    ++m_page;
    RefreshShownCells();
}

void ZAVAlbumGridView::PrevPage() {
    if (m_page == 0)
        return;
    --m_page;
    RefreshShownCells();
}

void ZAVAlbumGridView::MakeCells() {
    // Empty references must go, because RefreshShownCells uses each stored tile without a test.
    std::erase_if(m_cells, [](const engine::Ref<engine::SceneObject>& c) { return !c; });
    if (static_cast<int>(m_cells.size()) >= PageSize())
        return;
    auto tmpl = engine::Resources::LoadTemplate(itemTemplate);
    if (!tmpl) {
        engine::Log::Error("[Album Grid]: no tile template " + itemTemplate);
        return;
    }
    while (static_cast<int>(m_cells.size()) < PageSize()) {
        int slot = static_cast<int>(m_cells.size());
        engine::SceneObject* cell = engine::Instantiate(tmpl, sceneObject());
        cell->SetName(std::to_string(slot));
        if (auto* rect = engine::RectTransform::Of(cell)) {
            int row = slot / columns, column = slot % columns;
            // The block of tiles is centred on the anchor. With the default sizes it is 940 wide
            // and 320 high, so columns start at x = -360 and step by 240, and the rows lie at y =
            // 85 and -85.
            float width = columns * cellSize.x + (columns - 1) * spacing.x;
            float height = rows * cellSize.y + (rows - 1) * spacing.y;
            rect->SetSizeDelta(cellSize);
            rect->SetAnchoredPosition({-width / 2 + cellSize.x / 2 + column * (cellSize.x + spacing.x),
                                       height / 2 - cellSize.y / 2 - row * (cellSize.y + spacing.y)});
        }
        m_cells.emplace_back(cell);
    }
}

void ZAVAlbumGridView::RefreshShownCells() {
    MakeCells();
    int first = m_page * PageSize();
    for (int slot = 0; slot < static_cast<int>(m_cells.size()); ++slot) {
        engine::SceneObject* cell = m_cells[static_cast<size_t>(slot)].get();
        int index = first + slot;
        bool shown = index < m_count;
        // Tiles past the last item are hidden and kept for other pages: the third page of 17 items
        // shows one tile and hides seven.
        cell->SetActive(shown);
        if (shown && onFillCell)
            onFillCell(*this, cell, index, slot / columns, slot % columns);
    }
    if (PageText)
        PageText->SetText(std::to_string(m_page + 1) + " / " + std::to_string(PageCount()));
    if (PrevPageBtn)
        PrevPageBtn->SetActive(m_page > 0);
    if (NextPageBtn)
        NextPageBtn->SetActive(m_page + 1 < PageCount());
}

} // namespace vr
