/*
 * Turns event kinds and numeric values into the texts that are reported. Both functions depend on
 * their argument alone and keep no state.
 */
#include "shell/analytics/EventDot.h"

#include <fmt/format.h>

#include <cmath>

namespace vr {

// Each enumerator has its case and there is no default, so a compiler can warn about a new one
// left out. A value outside the enum gives an empty view; the others point at literals and stay
// valid.
std::string_view EventDotName(EventDot kind) {
    switch (kind) {
    case EventDot::searchssuc:
        return "searchssuc";
    case EventDot::bulletchat:
        return "bulletchat";
    case EventDot::playvideo:
        return "playvideo";
    case EventDot::complete_playback:
        return "complete_playback";
    case EventDot::homepage_tabusage:
        return "homepage_tabusage";
    case EventDot::searchResult:
        return "searchResult";
    case EventDot::likeclick:
        return "likeclick";
    case EventDot::collectionclick:
        return "collectionclick";
    case EventDot::followclick:
        return "followclick";
    case EventDot::registered_users:
        return "registered_users";
    case EventDot::watch_live:
        return "watch_live";
    case EventDot::send_gift:
        return "send_gift";
    case EventDot::follow_steamer:
        return "follow_steamer";
    case EventDot::send_message_live:
        return "send_message_live";
    case EventDot::live_broadcast:
        return "live_broadcast";
    case EventDot::live_30:
        return "live_30";
    case EventDot::register_click:
        return "register_click";
    }
    return {};
}

// 3.0 becomes "3" and 2.5 stays "2.5". NaN and infinity fail the first test and reach the general
// format.
std::string DotValue::Decimal(double number) {
    // Whole numbers without a fraction, others in the shortest form that reads back the same.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return fmt::format("{:.0f}", number);
    return fmt::format("{}", number);
}

} // namespace vr
