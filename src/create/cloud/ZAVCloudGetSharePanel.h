// A cloud share link found on the clipboard: its passcode shown or asked for, or word that it has expired;
// "Look" opens the shared files.
#pragma once

#include "shell/forms/BaseUIForm.h"

#include <optional>
#include <string>

namespace vr {

class IGroup;

class ZAVCloudGetSharePanel final : public BaseUIForm {
public:
    static constexpr const char* kPath = "ZAVCloud/ZAVCloudGetSharePanel";
    static constexpr const char* kByCodePath = "ZAVCloud/ZAVCloudGetShareByCodePanel";
    static constexpr const char* kErrorPath = "ZAVCloud/ZAVCloudGetShareErrorPanel";

    // The clipboard check: a share link found there opens the form it calls for (a login first when
    // nobody is logged in); anything else is left alone.
    static void CheckGetShare();
    // The passcode of a share text: the four characters after its last colon (full-width first), spaces
    // removed, when the text's last line break follows them; none otherwise.
    static std::optional<std::string> GetCode(const std::string& str);

    engine::Ref<IGroup> group;
    std::string shareId;
    std::optional<std::string> code;

    void Awake() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVCloudGetSharePanel>& b) { DescribeForm(b); }

private:
    void Look();
};

} // namespace vr
