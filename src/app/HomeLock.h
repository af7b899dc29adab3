// One running vidro per home folder: a second one would clean the first one's cached media away at its
// start and both would write the settings.
#pragma once

#include <filesystem>
#include <string>

namespace vr::app {

class HomeLock final {
public:
    // Takes the lock of the folder (made when missing); on failure, error says why, naming the process
    // that holds it when another does.
    bool Acquire(const std::filesystem::path& home, std::string& error);
    ~HomeLock();

private:
    int m_fd{-1};
};

} // namespace vr::app
