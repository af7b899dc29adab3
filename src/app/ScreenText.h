// What a user would see, as text: the active scene, then each visible canvas (topmost first) with its
// top-level panels (topmost first) and their visible texts and controls. Controls carry the path a
// "click" or "type" line takes.
#pragma once

#include <optional>
#include <string>

namespace vr::app {

class ScreenText final {
public:
    std::string Render() const;
    // The screen when it differs from what this call returned last time.
    std::optional<std::string> TakeIfChanged();
    // The screen now, remembered as the last one taken.
    std::string Take();

private:
    std::string m_last;
    bool m_any{false};
};

} // namespace vr::app
