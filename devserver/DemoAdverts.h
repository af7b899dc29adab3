// The demo server's advert schedule: the adverts of data/adverts.json, listed for today and tomorrow by the
// server's local calendar, as "2026-12-7" (no leading zeros). Off, the schedule is empty, so the other
// demos' feeds stay as they are.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace vidro::server {

class DemoAdverts final {
public:
    // Throws when the file is missing or not the demo's shape, so a broken file shows at start.
    DemoAdverts(const std::filesystem::path& file, bool on);

    // The envelope of the schedule; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const std::string& base) const;

private:
    nlohmann::ordered_json m_adverts;
    bool m_on;
};

} // namespace vidro::server
