// Puts the local album grid into a page: the page's template holds a slot where the grid belongs, and the
// slot makes the grid from its own template the first time it shows, fitted into the slot's rectangle.
// Inside a page the page's own close button serves, so the grid's frame, title and close button are hidden.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class LocalAlbumController;

class LocalAlbumSlot final : public engine::Component {
public:
    static constexpr const char* kGridTemplate = "LocalAlbum/LocalAlbumPanel";

    bool IsPublishPanel{false};

    LocalAlbumController* Grid() const { return m_grid.get(); }

    void Awake() override;

    static void Describe(engine::TypeBuilder<LocalAlbumSlot>& b) {
        b.Field("IsPublishPanel", &LocalAlbumSlot::IsPublishPanel);
    }

private:
    engine::Ref<LocalAlbumController> m_grid;
};

} // namespace vr
