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
class StateManager final : public engine::Component {
public:
    static StateManager* GetInstance();

    void ChangeState(States state) { m_CurrentState = state; }
    States GetCurrentState() const { return m_CurrentState; }

    void Awake() override;
    void OnDestroy() override;

    States m_CurrentState{States::None};
};

} // namespace vr
