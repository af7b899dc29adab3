// The shell of the loading form; it shows what its template holds.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class LoadPanel final : public BaseUIForm {
public:
    static constexpr const char* Path = "Kitforms/UI/Panel/LoadPanel";
};

} // namespace vr
