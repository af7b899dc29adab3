// The editor screen's controller: the cut step's state and its back action. The trim bar, music and
// thumbnails build on it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"

namespace vr {

class ZAVVideoEditorPlayer;

class ZAVVideoEditorController final : public engine::Component {
public:
    static inline engine::Ref<ZAVVideoEditorController> instence;

    int AddListenerOnBackAction(engine::Delegate<void()> listener) {
        return OnBackAction.Add(std::move(listener));
    }
    int AddListenerOnClickShowMode(engine::Delegate<void()> listener) {
        return OnClickShowModeAction.Add(std::move(listener));
    }
    void OnClickBack() { OnBackAction.Invoke(); }
    void OnClickShowMode() { OnClickShowModeAction.Invoke(); }
    // Sets the trim range up for the clip that plays.
    void VideoPlayerOnReady();

    engine::Ref<ZAVVideoEditorPlayer> VideoPlayer;
    engine::Event<> OnBackAction;
    engine::Event<> OnClickShowModeAction;
    std::int32_t VideoDuraction{0};
    bool isCutVideo{true};

    void Awake() override;
    void OnDestroy() override;
};

} // namespace vr
