// The bridge to the plug-in's picture loader: it asks for small video covers, takes the encoded answers
// the plug-in sends on its own thread, and decodes and hands on one of them per frame.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Texture2D.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vr {

class AndroidGlidePlugin final : public engine::Component {
public:
    using Delivered = std::function<void(const std::string& path, const std::shared_ptr<engine::Texture2D>&)>;

    // The scene's bridge, or null; never made here.
    static AndroidGlidePlugin* Instance();

    void LoadVideoCover(const std::string& path);

    Delivered LoadImageCallBackSuccess;

    // What the plug-in's threads leave for the main thread, under one lock.
    struct Answers {
        std::mutex mutex;
        std::deque<std::string> currentTaskList;
        std::map<std::string, std::string> CurrentHanleTaskDict;
        // Requests answered without a picture to deliver: failures, and second answers for a path that
        // still waits (which free their request slot all the same).
        int unanswered{0};
    };

    void Update() override;

private:
    std::shared_ptr<Answers> m_answers{std::make_shared<Answers>()};
};

} // namespace vr
