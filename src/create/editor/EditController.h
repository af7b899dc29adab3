// Holds the work being edited and the topic tags the upload form shows, on the scene object
// "_EditController", made on first use.
#pragma once

#include "create/editor/ParamsBean.h"
#include "engine/core/ComponentRegistry.h"

#include <optional>
#include <string>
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

    // A work every new controller starts with (the host's demo opens the upload step on a clip of its
    // choosing, as the editor's cut step would leave it).
    static void SetStartingWork(std::optional<vr::ParamsBean> work);
    // The same from a JSON file with the work's fields (videoPath, startMs, duration, visualType, workName,
    // audioPath, isVideoSoundMute, topicList of {topic, topicId}); false and why when it cannot be read.
    static bool LoadStartingWork(const std::string& path, std::string& why);

    void Awake() override;
    void OnDestroy() override;
};

} // namespace vr
