/*
 * Keeps one controller for the work being edited, found or made on the first GetInstance and
 * remembered in a file-level ref until it is destroyed. A starting work, set directly or read from
 * JSON, waits in a second file-level value and is copied into a controller when it awakes, so it
 * has to be set before that. The topic tag methods keep the list of tag objects and destroy those
 * that leave it.
 */
#include "create/editor/EditController.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace vr {

ENGINE_COMPONENT(EditController)

namespace {
engine::Ref<EditController> g_editController;
std::optional<ParamsBean> g_startingWork;
} // namespace

void EditController::SetStartingWork(std::optional<vr::ParamsBean> work) {
    g_startingWork = std::move(work);
}

bool EditController::LoadStartingWork(const std::string& path, std::string& why) {
    std::ifstream in(path);
    // With exceptions off, broken JSON yields a discarded value, which the object test below
    // rejects along with arrays and bare numbers.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!in || !j.is_object()) {
        why = "cannot read the work " + path;
        return false;
    }
    // An absent key takes its default, but a key of the wrong type makes value() throw, such as
    // startMs given as text.
    try {
        vr::ParamsBean work;
        work.videoPath = j.value("videoPath", "");
        work.audioPath = j.value("audioPath", "");
        work.startMs = j.value("startMs", 0);
        work.duration = j.value("duration", 0);
        work.visualType = j.value("visualType", 111);
        work.workName = j.value("workName", "");
        work.isVideoSoundMute = j.value("isVideoSoundMute", 0);
        for (const auto& t : j.value("topicList", nlohmann::json::array()))
            work.topicList.push_back({t.value("topic", ""), t.value("topicId", "")});
        // a path of the file is taken from where the app was started
        if (!work.videoPath.empty())
            work.videoPath = std::filesystem::absolute(work.videoPath).string();
        // Set last, so a file that fails midway leaves the earlier starting work in place.
        SetStartingWork(std::move(work));
        return true;
    } catch (const std::exception& e) {
        why = "the work " + path + " is not of the expected form: " + e.what();
        return false;
    }
}

void EditController::Awake() {
    if (g_startingWork)
        paramsBean = *g_startingWork;
}

EditController& EditController::GetInstance() {
    if (!g_editController)
        if (auto* found = engine::SceneObject::Find(kObjectName))
            g_editController = found->GetComponent<EditController>();
    if (!g_editController)
        g_editController = engine::SceneObject::Create(kObjectName)->AddComponent<EditController>();
    return *g_editController;
}

void EditController::OnDestroy() {
    // Another controller going away must not clear the ref to the one in use.
    if (g_editController == this)
        g_editController.reset();
}

void EditController::AddTopicObj(engine::SceneObject* tag) {
    if (tag)
        topicObjs.emplace_back(tag);
}

void EditController::RemoveTopicObj(engine::SceneObject* tag) {
    // Empty refs are dropped in the same pass.
    std::erase_if(topicObjs,
                  [tag](const engine::Ref<engine::SceneObject>& o) { return !o || o.get() == tag; });
    if (tag)
        engine::Destroy(tag);
}

void EditController::ClearTopicObjs() {
    for (auto& tag : topicObjs)
        if (tag)
            engine::Destroy(tag.get());
    topicObjs.clear();
}

} // namespace vr
