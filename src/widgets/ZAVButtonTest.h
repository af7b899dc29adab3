// A wiring aid for button events: shows a line in its label and writes it to the log.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace vr {

class ZAVButtonTest final : public engine::Component {
public:
    void PrintTestLog(const std::string& text);

    engine::Ref<engine::Text> textGO;

    static void Describe(engine::TypeBuilder<ZAVButtonTest>& b) { b.Field("textGO", &ZAVButtonTest::textGO); }
};

} // namespace vr
