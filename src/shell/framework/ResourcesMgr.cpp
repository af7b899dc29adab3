/*
 * Turns a resource path into a new scene object: the template comes from the map ht or from the
 * resources, and is then instantiated without a parent. Both failures are logged and give null, so
 * callers must check the result.
 */
#include "shell/framework/ResourcesMgr.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace vr {

ENGINE_COMPONENT(ResourcesMgr)

engine::Ref<ResourcesMgr> ResourcesMgr::s_instance;

ResourcesMgr* ResourcesMgr::GetInstance() {
    // one per scene: the instance dies with its scene and the next scene makes its own
    if (!s_instance)
        s_instance = engine::SceneObject::Create("_ResourceMgr")->AddComponent<ResourcesMgr>();
    return s_instance.get();
}

engine::SceneObject* ResourcesMgr::LoadAsset(const std::string& path, bool cache, bool hidden) {
    std::shared_ptr<const engine::Template> tmpl;
    // A kept template is used even when this call has cache unset; the flag only decides whether a
    // fresh load is stored.
    if (auto it = ht.find(path); it != ht.end())
        tmpl = it->second;
    if (!tmpl) {
        tmpl = engine::Resources::LoadTemplate(path);
        // A failed load is not stored, so the next call for the path tries again.
        if (tmpl && cache)
            ht[path] = tmpl;
    }
    if (!tmpl) {
        engine::Log::Error("ResourcesMgr/GetInstance()/TResource 提取的资源找不到，请检查。 path=" + path);
        return nullptr;
    }
    engine::SceneObject* made =
        hidden ? engine::InstantiateInactive(tmpl, nullptr) : engine::Instantiate(tmpl, nullptr);
    if (!made)
        engine::Log::Error("ResourcesMgr/LoadAsset()/克隆资源不成功，请检查。 path=" + path);
    return made;
}

} // namespace vr
