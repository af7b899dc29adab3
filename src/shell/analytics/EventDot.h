// The analytics events the app reports, with the ordered names of their parameters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vr {

// The text sent is the value's name.
enum class EventDot {
    searchssuc = 1,
    bulletchat = 3,
    playvideo = 4,
    complete_playback = 5,
    homepage_tabusage = 6,
    searchResult = 7,
    likeclick = 8,
    collectionclick = 9,
    followclick = 10,
    registered_users = 12,
    watch_live = 14,
    send_gift = 15,
    follow_steamer = 17,
    send_message_live = 18,
    live_broadcast = 19,
    live_30 = 20,
    register_click = 21,
};

std::string_view EventDotName(EventDot kind);

// The names a person page's list tab types report (tab type minus 1 is the index).
inline constexpr std::array<std::string_view, 5> HOMEPAGE_TABUSAGE{"work", "like", "collect", "", "album"};

// One positional value of an event, in its default text form: flags as "True" or "False", numbers in
// plain decimal, a missing value (nullptr) as an empty text.
class DotValue final {
public:
    DotValue(std::nullptr_t) {}
    DotValue(std::string text) : m_text(std::move(text)) {}
    DotValue(const char* text) : m_text(text ? text : "") {}
    DotValue(std::string_view text) : m_text(text) {}
    DotValue(bool flag) : m_text(flag ? "True" : "False") {}
    template <typename N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>)
        DotValue(N number)
        : m_text(Decimal(number)) {}

    const std::string& text() const { return m_text; }

private:
    static std::string Decimal(double number);
    static std::string Decimal(std::int64_t number) { return std::to_string(number); }
    template <typename N> static std::string Decimal(N number) {
        if constexpr (std::is_integral_v<N>)
            return Decimal(static_cast<std::int64_t>(number));
        else
            return Decimal(static_cast<double>(number));
    }
    std::string m_text;
};

using DotValues = std::vector<DotValue>;

} // namespace vr
