// What receives the keyboard service's events: the keyboard showed (with its picture size), hid,
// committed text, sent a key, or failed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace vr {

class ImeDelegateBase : public engine::Component {
public:
    virtual void OnIMEShow(engine::Vec2 size) = 0;
    virtual void OnIMEHide() = 0;
    virtual void OnIMECommit(const std::string& text) = 0;
    virtual void OnIMEKey(int32_t key) = 0;
    virtual void OnIMEError(int32_t type, const std::string& text) = 0;
};

} // namespace vr
