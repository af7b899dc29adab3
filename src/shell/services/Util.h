// Small platform and geometry operations the screens share.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "player/lists/VidroVideoItemInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace vr {

class Util final {
public:
    using AlbumItems = std::vector<std::shared_ptr<VidroVideoItemInfo>>;
    using AlbumCallback = engine::Delegate<void(const std::optional<AlbumItems>& items)>;

    // Opens the app's page in the app market the device's maker ships; false when no market takes it. The
    // market package is not used.
    static bool JumpAndroidMarketShop(const std::string& appPackageName,
                                      const std::string& marketPackageName);
    // The system's settings page of this app (a permission denied for good is given back there).
    static void OpenAppDetail();
    // Launches another installed app; one that is not installed is only logged.
    static void OpenAndroidApp(const std::string& packageName);
    // The phone's album as playable entries, which also become the player's local-album list; none when
    // there is no media centre or the album cannot be read. Photos join the player's list either way.
    static void GetLocalAlbumDatas(AlbumCallback callback, bool includePhotos);

    // The bounds of the child rectangle's four world corners in the root's local space; an empty
    // rectangle at the origin when the child is no rectangle.
    static engine::Rect CalculateRelativeRect(const engine::Transform& root, const engine::Transform& child);
    // Whether the two rectangles overlap in the root's space; edges that touch count.
    static bool UIIntersect(const engine::Transform& root, const engine::Transform& a,
                            const engine::Transform& b);
    // The MD5 of the text's bytes, as it stands, in 32 lower-case hex digits: the key of remote pictures.
    static std::string md5(const std::string& text);

    // The distribution channel: the text resource "app_store", read once per run (again while it is empty).
    static std::string AppChannel();
};

} // namespace vr
