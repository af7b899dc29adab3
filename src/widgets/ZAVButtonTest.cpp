/*
 * Shows a text in the label, when one is set, and logs it either way.
 */
#include "widgets/ZAVButtonTest.h"

#include "engine/core/Log.h"

namespace vr {

ENGINE_COMPONENT(ZAVButtonTest)

void ZAVButtonTest::PrintTestLog(const std::string& text) {
    if (textGO)
        textGO->SetText(text);
    engine::Log::Info(text);
}

} // namespace vr
