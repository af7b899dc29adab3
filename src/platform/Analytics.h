// The analytics tracking service: named events with properties, super properties, the logged-in user.
#pragma once

#include <nlohmann/json.hpp>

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

// What the app told the service, in order, as {"call", ...} records; both kinds below keep them.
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

// Appends every record as one JSON line to a local file (the desktop's stand-in for the service).
class JsonLinesAnalytics final : public RecordingAnalytics {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file) : m_file(std::move(file)) {}

protected:
    void Keep(nlohmann::ordered_json record) override;

private:
    std::filesystem::path m_file;
};

} // namespace platform
