/*
 * Routes messages by type through the engine's single MessageCenter service, so the static methods
 * share one handler map.
 */
#include "shell/framework/MessageCenter.h"

#include "engine/core/Engine.h"

namespace vr {

void MessageCenter::AddMsgListener(const std::string& messageType, DelMessageDelivery handler) {
    engine::Engine::Current().Service<MessageCenter>().m_handlers[messageType].Add(std::move(handler));
}

void MessageCenter::SendMessage(const std::string& messageType, const KeyValuesUpdate& update) {
    auto& handlers = engine::Engine::Current().Service<MessageCenter>().m_handlers;
    // Looked up with find, so sending a type nobody listens to adds no empty entry.
    if (auto it = handlers.find(messageType); it != handlers.end())
        it->second.Invoke(update);
}

} // namespace vr
