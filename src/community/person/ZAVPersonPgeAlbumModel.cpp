#include "community/person/ZAVPersonPgeAlbumModel.h"

#include "create/CenterController.h"
#include "create/album/MediaReaderController.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace vr {

std::optional<std::vector<UAlbumInfo>> ZAVPersonPgeAlbumModel::ReadEntries(const std::string& text) {
    ReadReport parse;
    Json list = ParseJsonText(text, parse);
    if (!parse.ok() || !list.is_array())
        return std::nullopt;
    std::vector<UAlbumInfo> entries;
    entries.reserve(list.size());
    for (const auto& item : list) {
        ReadReport one;
        UAlbumInfo entry;
        JsonValue<UAlbumInfo>::Read(entry, item, one);
        if (!one.ok() || !item.is_object()) {
            engine::Log::Warning("[Album]: left out a gallery entry: " + one.Summary());
            continue;
        }
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UAlbumInfo& a, const UAlbumInfo& b) { return a.addDate > b.addDate; });
    return entries;
}

void ZAVPersonPgeAlbumModel::GetAllAlbumModels(Success success, Failure failure, bool isGetPhoto) {
    auto* centre = CenterController::Instance();
    if (!centre) {
        if (failure.IsAlive())
            failure("no media centre");
        return;
    }
    centre->CheckPermission([success, failure, isGetPhoto](bool granted) {
        if (!granted) {
            if (failure.IsAlive())
                failure("storage access refused");
            return;
        }
        auto& reader = MediaReaderController::Instance();
        auto entries = ReadEntries(isGetPhoto ? reader.getAlbums() : reader.getAlbumVideos());
        if (!entries) {
            engine::Log::Error("[Album]: the gallery's answer is no list of entries");
            if (failure.IsAlive())
                failure("the gallery's answer is no list of entries");
            return;
        }
        if (success.IsAlive())
            success(*entries);
    });
}

} // namespace vr
