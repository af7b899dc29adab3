// The demo server's cloud space: each user's files (a few demo files to begin with), the space they use,
// renames and deletions, and temporary credentials on a loopback object store (run inside the demo
// server) for uploads and downloads. An upload becomes a file when it is reported, once per upload however
// often the report is repeated.
#pragma once

// The tests build this file too, with the test folder (not its support folder) on the include path.
#if __has_include("support/LoopbackObjectStore.h")
#include "support/LoopbackObjectStore.h"
#else
#include "LoopbackObjectStore.h"
#endif

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vidro::server {

class DemoCloud final {
public:
    using Query = std::multimap<std::string, std::string>;
    using Json = nlohmann::ordered_json;

    static constexpr const char* kBucket = "vidro-cloud";
    static constexpr std::int64_t kCap = 10LL << 30;

    // Starts the object store on a free loopback port, its data in a fresh temporary folder (or in
    // storeFolder). The demo files are read from mediaFolder when a user first comes.
    explicit DemoCloud(std::filesystem::path mediaFolder, std::filesystem::path storeFolder = {});
    ~DemoCloud();

    // The envelope for a cloud-space endpoint of files, space and transfers; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base);

    // For the share endpoints: a user's file in the form of a list entry ({"fileType", "resourceDetails"}),
    // and a copy of such an entry into another user's space (a new id, the same stored object).
    std::optional<Json> Resource(const std::string& userId, const std::string& resourceId);
    std::optional<std::string> AddCopy(const std::string& userId, const Json& entry);

    vidro::testing::LoopbackObjectStore& store() { return *m_store; }
    // The demo's transfers move at 8 MiB a second, so that the task list shows them under way with their
    // progress (the tests' cloud stays as fast as loopback is).
    void PaceTransfers() { m_store->SetRate(8LL << 20); }

private:
    struct Upload {
        std::string user, objectKey;
        int fileType{1};
        std::string resourceId; // set once reported
    };
    struct Space {
        std::vector<Json> files; // newest first
        bool seeded{false};
    };

    Space& SpaceOf(const std::string& userId, const std::string& base);
    Json Credentials(const std::string& objectKey);
    Json Entry(const std::string& id, const std::string& name, int fileType, int duration, std::int64_t size,
               const std::string& objectKey, const std::string& poster);

    std::filesystem::path m_media;
    std::filesystem::path m_folder;
    bool m_ownFolder{false};
    std::unique_ptr<vidro::testing::LoopbackObjectStore> m_store;
    std::mutex m_mutex;
    int m_next{1};
    std::map<std::string, Space> m_spaces;
    std::map<std::string, Upload> m_uploads; // taskId ->
};

} // namespace vidro::server
