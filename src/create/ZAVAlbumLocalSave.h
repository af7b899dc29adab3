// The video types the user chose for local album files, kept in the settings store.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vr {

struct LocalAlbum;

class ZAVAlbumLocalSave final {
public:
    // File address -> video type code; empty when nothing (or nothing readable) is stored.
    static std::map<std::string, std::int32_t> GetAllAlbumLocalSave();
    // Merges the pending choices into the stored map and empties them; an empty map writes nothing.
    static void SaveAllAlbumLocalSave(LocalAlbum& pending);
};

} // namespace vr
