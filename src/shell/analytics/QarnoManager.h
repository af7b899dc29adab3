// The wrapper of the analytics tracking service: super properties once, the "_vesk" suffix on every event
// name and property key, deep links, and who is logged in. A failure of the service is logged, never
// passed on.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace vr {

class QarnoManager final : public engine::Component {
public:
    static constexpr const char* kObjectName = "QarnoManager";
    static constexpr const char* kSuffix = "_vesk";
    using Properties = std::vector<std::pair<std::string, std::string>>;

    // The live wrapper: the kept one, else the one in the scene, else a new one on its own object.
    static QarnoManager* Instance();

    void HandleTrack(const std::string& eventName, const Properties& properties);
    void Login(const std::string& userId);
    void TrackAppInstall(const nlohmann::ordered_json& properties);
    void RegisterSuperProperties(const nlohmann::ordered_json& properties);

    void Awake() override;
};

} // namespace vr
