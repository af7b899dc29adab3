// An entry of the navigation stack, and the way a form is addressed: its path and the data it opens with.
#pragma once

#include <any>
#include <string>

namespace vr {

class NavigationModel final {
public:
    NavigationModel(std::string panelName, std::any msgContent)
        : panelName(std::move(panelName)), msgContent(std::move(msgContent)) {}

    const std::string& GetPanelName() const { return panelName; }
    const std::any& GetMsgContent() const { return msgContent; }

    // When this entry is popped, the entry below it is shown again.
    bool isDisplayLastPanel{true};
    std::string panelName;
    std::any msgContent;
};

} // namespace vr
