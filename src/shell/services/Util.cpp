/*
 * Gathers independent helpers for the screens: opening markets, settings and other apps, reading
 * the phone's album, comparing rectangles, and finding the app's channel. Those that reach outside
 * the app hand the work to a platform service or the media centre. The album read also refills the
 * player's list, and the channel is the one value cached here.
 */
#include "shell/services/Util.h"

#include "create/CenterController.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "platform/Crypto.h"
#include "platform/Services.h"
#include "player/lists/MainVideoPlayListController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace vr {

namespace {

// Plain substring tests, first match wins: any name holding "mi" goes to the Xiaomi market.
std::string MarketPrefix(const std::string& deviceName) {
    // The words are lower case, so the name must be lowered first. Order matters: "redmi" matches
    // at "mi", and a name holding both "mi" and "sm" never reaches the Samsung entry. A name with
    // no match gets the general market address.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kMarkets{{
        {"vivo", "vivomarket://details?id="},
        {"huawei", "appmarket://details?id="},
        {"honor", "appmarket://details?id="},
        {"mi", "mimarket://details?id="},
        {"oppo", "oppomarket://details?id="},
        {"pacm00", "oppomarket://details?id="},
        {"sm", "samsungapps://details?id="},
    }};
    for (const auto& [word, prefix] : kMarkets)
        if (deviceName.find(word) != std::string::npos)
            return std::string(prefix);
    return "market://details?id=";
}

// A photo or a picture up to 7680 x 2480 plays; larger videos are beyond the player.
constexpr long long kMaxVideoPixels = 19046401;

struct ChannelCache {
    std::string channel;
};

} // namespace

bool Util::JumpAndroidMarketShop(const std::string& appPackageName, const std::string&) {
    std::string name = engine::SystemInfo::deviceModel();
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // outside ASCII can have as plain char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    engine::Log::Info("设备名称: " + name);
    return platform::Services::share().OpenUrl(MarketPrefix(name) + appPackageName);
}

void Util::OpenAppDetail() {
    platform::Services::share().OpenAppSettings();
}

void Util::OpenAndroidApp(const std::string& packageName) {
    if (!platform::Services::share().LaunchApp(packageName))
        engine::Log::Info("未安装此软件：" + packageName);
}

void Util::GetLocalAlbumDatas(AlbumCallback callback, bool includePhotos) {
    // Whether the callback is still alive is asked when the answer comes, since its owner may have
    // gone while the album was being read. No value means the read failed; an empty list means it
    // worked but nothing fitted.
    auto answer = [callback](const std::optional<AlbumItems>& items) {
        if (callback.IsAlive())
            callback(items);
    };
    auto* centre = CenterController::Instance();
    if (!centre) {
        answer(std::nullopt);
        return;
    }
    centre->GetLocalAlbumDatas(
        [answer, includePhotos](const std::vector<UAlbumInfo>& entries) {
            auto& lists = MainVideoPlayListController::GetInstance();
            // Cleared only once a read has succeeded, so a failed one leaves the earlier album
            // list in place, and a repeated one does not double the entries.
            lists.RemoveAllUAlbums();
            AlbumItems items;
            for (const auto& entry : entries) {
                bool photo = entry.mediaType == UAlbumInfo::kPhoto;
                // 7680 x 2480 is 19046400 pixels, one below the limit, and stays; 7680 x 3840 is
                // 29491200 and is skipped. The width is widened first so that the product is
                // computed in long long.
                if (!photo && static_cast<long long>(entry.width) * entry.height >= kMaxVideoPixels)
                    continue;
                auto item = lists.AddUAlbumVidroVideo(entry);
                if (!photo || includePhotos)
                    items.push_back(std::move(item));
            }
            answer(items);
        },
        [answer] { answer(std::nullopt); }, includePhotos);
}

engine::Rect Util::CalculateRelativeRect(const engine::Transform& root, const engine::Transform& child) {
    auto* rt = engine::RectTransform::Of(&child.sceneObject());
    if (!rt)
        return {};
    // Each corner is moved into the root's space before the bounds are taken, so a child turned
    // against the root yields the box around it, larger than the child itself.
    auto corners = rt->worldCorners();
    for (auto& c : corners)
        c = root.InverseTransformPoint(c);
    return engine::RectTransform::Bounds(corners);
}

bool Util::UIIntersect(const engine::Transform& root, const engine::Transform& a,
                       const engine::Transform& b) {
    engine::Rect ra = CalculateRelativeRect(root, a);
    engine::Rect rb = CalculateRelativeRect(root, b);
    // Spans 0 to 10 and 10 to 20 meet, as 10 <= 10; with 11 to 20 the test is 11 <= 10 and fails.
    // Both axes must pass. A transform without a rectangle counts as an empty one at the root's
    // origin.
    return std::max(ra.y, rb.y) <= std::min(ra.yMax(), rb.yMax()) &&
           std::max(ra.x, rb.x) <= std::min(ra.xMax(), rb.xMax());
}

std::string Util::AppChannel() {
    auto& cache = engine::Engine::Current().Service<ChannelCache>().channel;
    if (cache.empty()) {
        // The resource file ends in a line break, which no header value may carry.
        std::string text = engine::Resources::LoadText("app_store").value_or(std::string());
        // For "abc" and a line break, first is 0 and last is 2, so three characters are kept. A
        // text of blanks alone has no first, and substr would throw on that position, hence the
        // test below.
        auto first = text.find_first_not_of(" \t\r\n");
        auto last = text.find_last_not_of(" \t\r\n");
        cache = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }
    return cache;
}

std::string Util::md5(const std::string& text) {
    return platform::crypto::Md5Hex(text);
}

} // namespace vr
