/*
 * Turns a server record or a phone album file into a play-list entry with a media item for the
 * player. A record's address is first tested against http(s) and the app's own folders; a refused
 * one still yields an entry, but with an empty item. A live room is folded into the same fields as
 * an ordinary work. In both constructors mediaItem and workMediaItem end up as one shared object,
 * so a change through either is seen through the other.
 */
#include "player/lists/VidroVideoItemInfo.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "player/core/VideoType.h"

#include <filesystem>

namespace vr {

namespace {

bool Inside(const std::filesystem::path& path, const std::string& folder) {
    if (folder.empty())
        return false;
    auto root = std::filesystem::path(folder).lexically_normal();
    auto rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

// A server's play address is opened only when it is http(s) or inside the app's own folders: never a
// path of the working folder or elsewhere on the device.
bool IsOpenable(const std::string& address, engine::video::PathKind kind) {
    namespace fs = std::filesystem;
    // Joining with an absolute address drops the folder, and .. steps can climb out of it, so the
    // joined path is normalised and tested again.
    if (kind == engine::video::PathKind::RelativeToStreamingAssets)
        return Inside((fs::path(engine::Application::streamingAssetsPath()) / address).lexically_normal(),
                      engine::Application::streamingAssetsPath());
    if (engine::video::IsHttpUrl(address))
        return true;
    std::string local = address.starts_with("file://") ? address.substr(7) : address;
    fs::path path(local);
    if (!path.is_absolute())
        return false;
    // Without this, /data/app/x/../../other would count as inside /data/app, because its relative
    // form starts with x.
    path = path.lexically_normal();
    return Inside(path, engine::Application::persistentDataParentPath()) ||
           Inside(path, engine::Application::persistentDataPath()) ||
           Inside(path, engine::Application::streamingAssetsPath());
}

} // namespace

VidroVideoItemInfo::VidroVideoItemInfo(const UAlbumInfo& album) {
    playUrl = "file://" + album.path;
    mediaItem->mediaPath = {engine::video::PathKind::AbsolutePathOrUrl, playUrl};
    mediaItem->PlayUrls.auto_ = playUrl;
    mediaItem->ItemVideoType = kAlbumVideoType;
    mediaItem->LocalAlbumMediaType = album.mediaType;
    mediaItem->name = album.name;
    mediaItem->cover = album.url;
    path = album.path;
    workMediaItem = mediaItem;
    duration = album.duration;
    poster = album.url;
    quality = kAlbumVideoType;
    width = album.width;
    height = album.height;
    workTitle = album.name;
}

VidroVideoItemInfo::VidroVideoItemInfo(const UserWork& source, engine::video::PathKind kind) {
    UserWork w = source;
    // A reference into the copy: the branch below overwrites only the work's own address fields,
    // so the room's data is still intact for the last lines.
    const LiveRecommendWorkInfo& live = w.liveRecommendWorkInfo;
    bool isLive = w.feedType == 2;
    if (isLive) {
        w.playUrl = live.playUrl;
        if (live.playUrls) {
            w.playUrls.resHD = live.playUrls->resHD;
            w.playUrls.resFHD = live.playUrls->resFHD;
            w.playUrls.res2K = live.playUrls->res2K;
            w.playUrls.res4K = live.playUrls->res4K;
            w.playUrls.res8K = live.playUrls->res8K;
        }
        w.quality = live.quality;
    }
    // Must follow the live branch, so that auto_ takes the room's address for a live room.
    w.playUrls.auto_ = w.playUrl;
    workMediaItem = CreatMediaItem(w.playUrl, kind, w.quality);
    // The queue holds the entry's item: without an address too, so that it still names its work.
    mediaItem = workMediaItem;
    duration = w.duration;
    poster = w.poster;
    quality = w.quality;
    workTitle = w.workTitle;
    vType = w.vType;
    topics = w.topics;
    isLike = w.isLike;
    isCollect = w.isCollect;
    adInfo = w.adInfo;
    adTopViewStyle = w.adTopViewStyle;
    song = w.song;
    viewNum = w.viewNum;
    likeNum = w.likeNum;
    state = w.state;
    song = w.song;
    feedType = w.feedType;
    if (!isLive) {
        workId = w.workId;
        author = w.author;
    } else {
        // The room's id serves as the work id; NewWorksOf in ZAVRecommendWorkManager makes the
        // same choice when it looks for duplicates, so the two must agree.
        workId = live.liveId;
        if (live.anchor)
            author = *live.anchor;
    }
    playUrl = w.playUrl;
    workMediaItem->cover = w.poster;
    workMediaItem->workId = workId;
    workMediaItem->PlayUrls = w.playUrls;
    workMediaItem->isLive = isLive;
    liveRecommendWorkInfo = isLive ? live : w.author.live;
}

std::shared_ptr<MediaItem> VidroVideoItemInfo::CreatMediaItem(const std::string& address,
                                                              engine::video::PathKind kind,
                                                              std::int32_t code) {
    if (address.empty()) {
        engine::Log::Error("VidroVideoItemInfo: a work without a play address");
        return std::make_shared<MediaItem>();
    }
    if (!IsOpenable(address, kind)) {
        engine::Log::Error(
            "VidroVideoItemInfo: a play address that is neither http(s) nor in the app's folders: " +
            address.substr(0, 200));
        return std::make_shared<MediaItem>();
    }
    auto item = std::make_shared<MediaItem>();
    item->mediaPath = {kind, address};
    // An unknown code leaves the type that a new MediaItem starts with.
    if (IsKnownVideoType(code))
        item->ItemVideoType = code;
    mediaItem = item;
    return item;
}

} // namespace vr
