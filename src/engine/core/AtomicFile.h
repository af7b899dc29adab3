// Replaces a file's whole content in one step, for every file the app writes: a crash, a full disk or a
// failed write leaves the old content as it was, never half of the new one.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

class AtomicFile final {
public:
    enum class Existing { Replace, Keep };

    // A temporary file beside the target (made with these permissions), every byte written, the file
    // synced, moved over the target, the folder synced. An empty code on success. With Existing::Keep a
    // file already in place stays as it is and the code is std::errc::file_exists.
    static std::error_code Write(const std::filesystem::path& file, std::string_view bytes,
                                 Existing existing = Existing::Replace, unsigned permissions = 0600);
};

} // namespace engine
