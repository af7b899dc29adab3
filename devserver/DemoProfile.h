// The demo server's profile pieces: the default avatars, and head photos the app put into the object
// store, which a profile update names by their object key.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vidro::server {

class DemoProfile final {
public:
    using Query = std::multimap<std::string, std::string>;
    // The address of a stored object, or none when the store holds no such object.
    using StoredObject = std::function<std::optional<std::string>(const std::string& key)>;

    explicit DemoProfile(StoredObject stored) : m_stored(std::move(stored)) {}

    // The default avatars; none for other paths.
    std::optional<std::string> Answer(const std::string& path, const Query& query, const std::string& body,
                                      const std::string& base) const;
    // A profile update as the accounts take it: its photo id with the address of that head photo
    // ("headPhoto"), when the id names a default avatar or a picture in the store.
    std::string Rewrite(const std::string& path, const std::string& body) const;

private:
    StoredObject m_stored;
};

} // namespace vidro::server
