// The fixed VR forms of the main scene, opened when the scene is made: the main menu, the bullet
// comments (closed again while the user has them switched off) and the like animation.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <string>
#include <vector>

namespace vr {

class FixedPanelManager final {
public:
    static FixedPanelManager& GetInstance();

    // A new list on every read, in the order the forms open.
    std::vector<std::string> PanelList() const;
    void Init();
};

// Opens the fixed forms when the scene is made.
class CanvasManager final : public engine::Component {
public:
    void Awake() override;
};

} // namespace vr
