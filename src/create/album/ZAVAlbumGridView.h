// A paged grid of tiles made from one template: a page of columns x rows cells is kept and refilled by
// index, so a folder of thousands of files costs one page of tiles.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace vr {

class ZAVAlbumGridView final : public engine::Component {
public:
    // Fills a cell with the entry of the index; row and column are the cell's place on the page.
    using FillCell = std::function<void(ZAVAlbumGridView& grid, engine::SceneObject* cell, int index, int row,
                                        int column)>;

    void SetItemCount(int count);
    int ItemCount() const { return m_count; }
    // Refills the cells shown from the fill callback.
    void RefreshShownCells();
    void NextPage();
    void PrevPage();
    int Page() const { return m_page; }
    int PageCount() const;
    int PageSize() const { return columns * rows; }

    FillCell onFillCell;
    // The resource path of the tile template.
    std::string itemTemplate;
    int columns{4};
    int rows{2};
    engine::Vec2 cellSize{220, 150};
    engine::Vec2 spacing{20, 20};
    // The page text ("2 / 7"), when the template has one.
    engine::Ref<engine::Text> PageText;
    engine::Ref<engine::SceneObject> PrevPageBtn;
    engine::Ref<engine::SceneObject> NextPageBtn;

    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVAlbumGridView>& b);

private:
    void MakeCells();

    std::vector<engine::Ref<engine::SceneObject>> m_cells;
    int m_count{0};
    int m_page{0};
};

} // namespace vr
