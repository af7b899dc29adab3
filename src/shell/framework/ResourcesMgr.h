// The scene's loader of form and panel templates, with an optional cache of loaded templates.
#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Template.h"

#include <map>
#include <memory>
#include <string>

namespace vr {

class ResourcesMgr final : public engine::Component {
public:
    // The scene's loader; made on an object "_ResourceMgr" when the scene has none.
    static ResourcesMgr* GetInstance();

    // A new instance of the template at the path; with cache set the template is kept for later calls.
    // A hidden one comes deactivated and awoken, to be enabled first when it is shown.
    engine::SceneObject* LoadAsset(const std::string& path, bool cache, bool hidden = false);

    std::map<std::string, std::shared_ptr<const engine::Template>> ht;

private:
    static engine::Ref<ResourcesMgr> s_instance;
};

} // namespace vr
