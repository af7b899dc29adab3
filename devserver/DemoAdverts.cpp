/*
 * Loads the adverts once and builds the dated schedule anew for each matching request, so the
 * dates follow the clock while the server runs. Both days carry the same list.
 */
#include "DemoAdverts.h"
#include "DemoEnvelope.h"

#include <fmt/core.h>

#include <ctime>
#include <fstream>
#include <stdexcept>

namespace vidro::server {

namespace {

using Json = nlohmann::ordered_json;

std::string LocalDate(int daysFromToday) {
    std::time_t when = std::time(nullptr) + static_cast<std::time_t>(daysFromToday) * 86400;
    std::tm local{};
    localtime_r(&when, &local);
    return fmt::format("{}-{}-{}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace

DemoAdverts::DemoAdverts(const std::filesystem::path& file, bool on) : m_on(on) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("missing " + file.string());
    // A missing "adverts" key throws from at(), before the check of its type.
    m_adverts = Json::parse(in).at("adverts");
    if (!m_adverts.is_array())
        throw std::runtime_error(file.string() + ": \"adverts\" is not a list");
}

std::optional<std::string> DemoAdverts::Answer(const std::string& path, const std::string& base) const {
    if (path != "/vr/advertisement/getAdSchedule")
        return std::nullopt;
    Json schedule = Json::array();
    if (m_on)
        for (int day : {0, 1})
            schedule.push_back({{"date", LocalDate(day)}, {"list", m_adverts}});
    std::string text = Ok({{"adSchedule", schedule}}).dump();
    // The 8 is the length of "{{BASE}}". The search resumes after the inserted base, so inserted
    // text isn't scanned again.
    for (size_t at = 0; (at = text.find("{{BASE}}", at)) != std::string::npos; at += base.size())
        text.replace(at, 8, base);
    return text;
}

} // namespace vidro::server
