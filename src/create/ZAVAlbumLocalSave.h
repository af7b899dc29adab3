// The video types the user chose for local album files, kept in the settings store under
// "local_album_save" as {"albumItems": {"m_keys": [paths], "m_values": [codes]}}.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vr {

struct LocalAlbum;

class ZAVAlbumLocalSave final {
public:
    // File path -> video type code; empty when nothing (or nothing readable) is stored.
    static std::map<std::string, std::int32_t> GetAllAlbumLocalSave();
    // Merges the pending choices into the stored map, writes it, and empties the player's map of
    // pending choices; an empty map writes nothing.
    static void SaveAllAlbumLocalSave(LocalAlbum& pending);
    // The plain file path of an album address: one "file://" in front goes.
    static std::string FilePath(const std::string& address);
};

} // namespace vr
