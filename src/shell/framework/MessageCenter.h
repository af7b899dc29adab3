// A typed message centre: handlers per message type, each receiving a key and a value.
#pragma once

#include "engine/core/Delegate.h"

#include <any>
#include <map>
#include <string>

namespace vr {

struct KeyValuesUpdate {
    std::string Key;
    std::any Values;
};

class MessageCenter final {
public:
    using DelMessageDelivery = engine::Delegate<void(const KeyValuesUpdate&)>;

    static void AddMsgListener(const std::string& messageType, DelMessageDelivery handler);
    static void SendMessage(const std::string& messageType, const KeyValuesUpdate& update);

private:
    std::map<std::string, engine::Event<const KeyValuesUpdate&>> m_handlers;
};

} // namespace vr
