// A minimal dictation board: one button starts and stops dictation, a label shows the text or the error.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace vr {

class ZAVAudioInputManager;

class AudioImputBoardProcess final : public engine::Component {
public:
    engine::Ref<engine::Text> outputTextView;
    engine::Ref<engine::Button> buttonClose;
    bool started{false};

    void Start() override;

    static void Describe(engine::TypeBuilder<AudioImputBoardProcess>& b);

private:
    engine::Ref<ZAVAudioInputManager> m_Audio;
};

} // namespace vr
