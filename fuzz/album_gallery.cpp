// The phone gallery as outside input: the plug-in's JSON text of entries, and a file of any bytes in the
// gallery folder under each name kind (photo, video). The entries read are newest first; the folder's
// listing is a JSON array of at most the files there.
#include "community/person/ZAVPersonPgeAlbumModel.h"
#include "platform/android/GalleryFolder.h"
#include "support/FuzzRun.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzRun run;
    auto pieces = fuzzing::Pieces(data, size, 2);
    if (auto entries = vr::ZAVPersonPgeAlbumModel::ReadEntries(pieces[0]))
        for (size_t i = 1; i < entries->size(); ++i)
            fuzzing::Expect((*entries)[i - 1].addDate >= (*entries)[i].addDate,
                            "the entries are not newest first");
    auto folder = run.dataFolder() / "album";
    std::filesystem::create_directories(folder);
    for (const char* name : {"a.png", "b.jpg", "c.mp4"})
        std::ofstream(folder / name, std::ios::binary) << pieces[1];
    auto listed = nlohmann::json::parse(platform::ListGalleryFolder(folder.string(), true), nullptr, false);
    fuzzing::Expect(listed.is_array() && listed.size() <= 3, "the listing is no array of the folder's files");
    return 0;
}
