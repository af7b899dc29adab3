// Children in one row, left to right.
#pragma once

#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup final : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
    static void Describe(TypeBuilder<HorizontalLayoutGroup>& b) { DescribeLinear(b); }
};

} // namespace engine
