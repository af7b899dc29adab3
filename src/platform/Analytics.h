// The analytics tracking service: named events with properties, super properties, the logged-in user.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Track(const std::string& event, const nlohmann::ordered_json& properties) = 0;
    virtual void RegisterSuperProperties(const nlohmann::ordered_json& properties) = 0;
    virtual void TrackAppInstall(const nlohmann::ordered_json& properties) = 0;
    virtual void Login(const std::string& userId) = 0;
    virtual void HandleSchemeLink(const std::string& url) = 0;
};

// What the app told the service, in order, as {"call", ...} records, kept in memory (tests read them).
class RecordingAnalytics : public Analytics {
public:
    void Track(const std::string& event, const nlohmann::ordered_json& properties) override;
    void RegisterSuperProperties(const nlohmann::ordered_json& properties) override;
    void TrackAppInstall(const nlohmann::ordered_json& properties) override;
    void Login(const std::string& userId) override;
    void HandleSchemeLink(const std::string& url) override;

    const std::vector<nlohmann::ordered_json>& records() const { return m_records; }
    // Tracked events only: {"event", "properties"} with the super properties merged in.
    std::vector<nlohmann::ordered_json> Events() const;

protected:
    virtual void Keep(nlohmann::ordered_json record) { m_records.push_back(std::move(record)); }

private:
    nlohmann::ordered_json m_super = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json> m_records;
};

// Appends every record as one JSON line to a local file (the desktop's stand-in for the service) and keeps
// none in memory. Past the size cap the file becomes "<file>.1" (the one older file kept) and a new one
// starts.
class JsonLinesAnalytics final : public RecordingAnalytics {
public:
    static constexpr std::uintmax_t kDefaultCap = 1024 * 1024;
    explicit JsonLinesAnalytics(std::filesystem::path file, std::uintmax_t cap = kDefaultCap)
        : m_file(std::move(file)), m_cap(cap) {}

protected:
    void Keep(nlohmann::ordered_json record) override;

private:
    std::filesystem::path m_file;
    std::uintmax_t m_cap;
};

} // namespace platform
