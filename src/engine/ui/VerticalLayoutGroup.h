// Children in one column, top to bottom.
#pragma once

#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup final : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
    static void Describe(TypeBuilder<VerticalLayoutGroup>& b) { DescribeLinear(b); }
};

} // namespace engine
