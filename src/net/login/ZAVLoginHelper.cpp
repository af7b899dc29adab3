/*
 * Hands out the engine's ZAVLoginHelper service, through which the login and onboarding forms
 * share their choices.
 */
#include "net/login/ZAVLoginHelper.h"

#include "engine/core/Engine.h"

namespace vr {

ZAVLoginHelper& ZAVLoginHelper::Helper() {
    return engine::Engine::Current().Service<ZAVLoginHelper>();
}

void ZAVLoginHelper::Clear() {
    auto& h = Helper();
    h.gender = -1;
    h.headerId.reset();
    h.nickName.reset();
}

} // namespace vr
