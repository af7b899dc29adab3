// What a user would see, as text: the active scene, then each visible canvas (topmost first) with its
// top-level panels (topmost first) and their visible texts and controls. Controls carry the path a
// "click" or "type" line takes.
#pragma once

#include <optional>
#include <string>

namespace vr::app {

class ScreenText final {
public:
    // With times false, running times (a video's position) are left out.
    std::string Render(bool times = true) const;
    // The screen when it differs from what this call returned last time; with times false a change of
    // running times alone does not count.
    std::optional<std::string> TakeIfChanged(bool times = true);
    // The screen now, remembered as the last one taken.
    std::string Take(bool times = true);

private:
    // The last screen taken, as it is compared (without running times when they do not count).
    std::string m_last;
    bool m_any{false};
};

} // namespace vr::app
