// The application state that the players, forms and live code read to decide whom a command goes to.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

enum class States {
    None = 0,
    AssetsLoading = 1,
    VideoPlaying = 2,
    VideoSlidering = 3,
    VideoTriggerGrabing = 4,
    VideoEditing = 5,
    LocalAlbum = 6,
    Search = 7,
    SuspendPlaying = 8,
    Liveing = 9,
};

// Lives on "_StateManager", which survives scene loads, so the state carries into a live room and back.
// Another one (the main scene's root has one) is a window on that same state and stays with its scene.
class StateManager final : public engine::Component {
public:
    static StateManager* GetInstance();

    void ChangeState(States state);
    States GetCurrentState() const;

    void Awake() override;
    void OnDestroy() override;

    States m_CurrentState{States::None};
};

} // namespace vr
