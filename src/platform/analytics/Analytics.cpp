/*
 * Turns analytics calls into JSON records and hands them to Keep, so every call type shares one
 * storage path. Super properties gather in m_super and are copied into each later track record.
 * JsonLinesAnalytics::Keep appends a record as one line of a capped file.
 */
#include "platform/Analytics.h"

#include <fstream>

namespace platform {

void RecordingAnalytics::Track(const std::string& event, const nlohmann::ordered_json& properties) {
    // Merges into a copy, so the event's own values win on a shared key while m_super stays
    // unchanged: super {"a":1} with event {"a":2} records a as 2.
    nlohmann::ordered_json merged = m_super;
    if (properties.is_object())
        merged.update(properties);
    Keep({{"call", "track"}, {"event", event}, {"properties", merged}});
}

void RecordingAnalytics::RegisterSuperProperties(const nlohmann::ordered_json& properties) {
    if (properties.is_object())
        m_super.update(properties);
    Keep({{"call", "superProperties"}, {"properties", properties}});
}

void RecordingAnalytics::TrackAppInstall(const nlohmann::ordered_json& properties) {
    Keep({{"call", "install"}, {"properties", properties}});
}

void RecordingAnalytics::Login(const std::string& userId) {
    Keep({{"call", "login"}, {"userId", userId}});
}

void RecordingAnalytics::HandleSchemeLink(const std::string& url) {
    Keep({{"call", "link"}, {"url", url}});
}

std::vector<nlohmann::ordered_json> RecordingAnalytics::Events() const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& r : m_records)
        if (r["call"] == "track")
            out.push_back({{"event", r["event"]}, {"properties", r["properties"]}});
    return out;
}

void JsonLinesAnalytics::Keep(nlohmann::ordered_json record) {
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    // Indent -1 keeps the record on one line, and the replace handler substitutes invalid UTF-8
    // where dump would otherwise throw.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    // A line that would take the file past its cap starts a new one; the old one replaces the older.
    auto size = std::filesystem::file_size(m_file, ec);
    // An empty file is not rotated, so a single line longer than the cap is still written.
    if (!ec && size > 0 && size + line.size() > m_cap) {
        auto old = m_file;
        old += ".1";
        std::filesystem::rename(m_file, old, ec);
    }
    std::ofstream out(m_file, std::ios::app | std::ios::binary);
    if (out)
        out << line;
}

} // namespace platform
