/*
 * Turns a resource path into a live window: it settles the container, loads the template,
 * instantiates it under the container's object and looks for the Window component on the result.
 * Each stage returns null on failure.
 */
#include "engine/binding/ViewLocator.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

Window* ResourcesViewLocator::LoadWindow(WindowContainer* container, const std::string& path) {
    if (!container)
        container = GlobalWindowManager::Find();
    if (!container) {
        Log::Error(GlobalWindowManager::kNotFound);
        return nullptr;
    }
    auto tmpl = Resources::LoadTemplate(path);
    if (!tmpl) {
        Log::Error("[ViewLocator]: no window template at \"" + path + "\"");
        return nullptr;
    }
    SceneObject* object = Instantiate(tmpl, container->sceneObject());
    if (!object)
        return nullptr;
    auto* window = object->GetComponent<Window>();
    if (!window) {
        Log::Error("[ViewLocator]: the template at \"" + path + "\" holds no window");
        // The instance is already a child of the container, so it is removed before reporting
        // failure.
        DestroyImmediate(object);
        return nullptr;
    }
    return window;
}

} // namespace engine
