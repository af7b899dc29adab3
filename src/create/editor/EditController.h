// Holds the work being edited and the topic tags the upload form shows, on the scene object
// "_EditController", made on first use.
#pragma once

#include "create/editor/ParamsBean.h"
#include "engine/core/ComponentRegistry.h"

#include <vector>

namespace vr {

class EditController final : public engine::Component {
public:
    static constexpr const char* kObjectName = "_EditController";

    static EditController& GetInstance();

    vr::ParamsBean& ParamsBean() { return paramsBean; }
    void AddTopicObj(engine::SceneObject* tag);
    void RemoveTopicObj(engine::SceneObject* tag);
    void ClearTopicObjs();

    vr::ParamsBean paramsBean;
    std::vector<engine::Ref<engine::SceneObject>> topicObjs;

    void OnDestroy() override;
};

} // namespace vr
