// The demo server's publishing: title checks, temporary storage credentials on a loopback object store
// that checks them (run inside the demo server), and the registration of a work, which then leads the
// feed of every device that has not seen it yet.
#pragma once

#include "LoopbackObjectStore.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vidro::server {

class DemoPublish final {
public:
    using Query = std::multimap<std::string, std::string>;
    using Json = nlohmann::ordered_json;

    // Starts the object store on a free loopback port, its data in a fresh temporary folder.
    DemoPublish();
    ~DemoPublish();

    // The envelope for a publishing endpoint; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);
    // Works published since this device's last feed page, newest first, in the feed's record form.
    Json TakeNew(const std::string& deviceId);
    std::string storeEndpoint() const { return m_store->endpoint(); }
    // The public address of an object the app stored, or none.
    std::optional<std::string> StoredAddress(const std::string& key) const;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<vidro::testing::LoopbackObjectStore> m_store;
    std::mutex m_mutex;
    int m_next{1};
    std::vector<Json> m_works;
    std::map<std::string, size_t> m_seen;
};

} // namespace vidro::server
