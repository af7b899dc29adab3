// The developer's server picker: four buttons for the environments of "ServerType"; choosing another one
// stores it and quits, so the next start runs against it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"

#include <cstdint>

namespace vr {

class ServerSelectPanel final : public engine::Component {
public:
    static constexpr const char* kKey = "ServerType";
    static constexpr double kQuitDelay = 0.3;

    engine::Ref<engine::Button> test1Btn;   // 1 domestic test
    engine::Ref<engine::Button> normal1Btn; // 2 domestic production
    engine::Ref<engine::Button> test2Btn;   // 3 overseas test
    engine::Ref<engine::Button> normal2Btn; // 4 overseas production
    // The environment shown as chosen.
    std::int32_t visualType{2};

    // The environment the request layer uses for a stored value: 1, 3 and 4 as they are, anything else
    // (nothing stored included) domestic production.
    static std::int32_t InEffect();

    void CloseOrOpenPanel();
    // A press of the button of that environment.
    void Choose(std::int32_t type);

    void OnEnable() override;
    static void Describe(engine::TypeBuilder<ServerSelectPanel>& b);

private:
    engine::Button* ButtonOf(std::int32_t type) const;
    bool m_wired{false};
};

} // namespace vr
