// Templates and scenes from any text (a list at the top makes it a scene file): parsed and checked as the
// loader does, built into the running scene, a few frames run with them, then destroyed.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "support/FuzzRun.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    fuzzing::FuzzRun run;
    std::string error;
    bool scene = json.is_array();
    auto tmpl =
        scene ? engine::Template::FromSceneJson(json, &error) : engine::Template::FromJson(json, &error);
    if (!tmpl)
        return 0;
    if (scene) {
        for (auto& root : tmpl->Build(&error))
            engine::SceneObject::Attach(std::move(root), engine::SceneManager::GetActiveScene());
    } else {
        engine::Instantiate(tmpl);
    }
    run.RunFrames(3);
    for (auto* root : engine::SceneManager::GetActiveScene().GetRootObjects())
        engine::Destroy(root);
    run.RunFrames(2);
    return 0;
}
