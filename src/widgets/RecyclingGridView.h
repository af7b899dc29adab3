// A scrolling grid or list whose cells come from named templates (inactive children of the grid's object)
// and are filled through an index callback. A cell shown at an index is handed back for that index while
// it came from the same template, so rows keep what they hold until they are filled again. Cells are named
// by their index.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <functional>
#include <string>
#include <vector>

namespace vr {

class RecyclingGridView final : public engine::Component {
public:
    using ItemProvider = std::function<engine::SceneObject*(RecyclingGridView& grid, int index)>;

    void InitGridView(int count, ItemProvider provider);
    // resetPosition false keeps the scroll position (a page appended under what the user looks at).
    void SetListItemCount(int count, bool resetPosition = true);
    void RefreshAllShownItem();
    int ItemTotalCount() const { return m_count; }
    bool IsInitialised() const { return static_cast<bool>(m_provider); }
    // For the provider: the cell for the index being filled, made from the named template unless the cell
    // shown there already came from it. Null when the grid has no such template.
    engine::SceneObject* NewListViewItem(const std::string& templateName);
    engine::SceneObject* ItemAt(int index) const;
    // How far the content has been pulled past its end, as the normalised position times the content's
    // height; 0 while it is not pulled or fits the view.
    float PulledPastEnd() const;
    // Paging by pulls: load runs (while owner lives) at every step the content is pulled past its end by
    // more than beyond units. A page such a pull asked for that failed (PullFailed) is asked again on the
    // next pull, not at every step of the one that asked as it springs back.
    void OnPulledPastEnd(const engine::Object* owner, float beyond, std::function<void()> load);
    // The page failed: while the pull that asked still holds past the end it asks nothing more; landed
    // after the list is back, the next step past the end asks at once.
    void PullFailed() { m_failedPull = PulledPastEnd() > m_pullBeyond; }
    // The list was reloaded or emptied: the next pull asks at once.
    void ResetPull() { m_failedPull = false; }

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;

    static void Describe(engine::TypeBuilder<RecyclingGridView>& b) {
        b.Field("scrollRect", &RecyclingGridView::scrollRect).Field("content", &RecyclingGridView::content);
    }

private:
    struct Cell {
        engine::Ref<engine::SceneObject> object;
        std::string templateName;
    };
    void Fill();
    void Park(Cell& cell);

    ItemProvider m_provider;
    int m_count{0};
    int m_filling{-1};
    std::vector<Cell> m_cells;
    std::vector<Cell> m_pool;
    float m_pullBeyond{0};
    bool m_failedPull{false};
};

} // namespace vr
