#include "shell/services/Util.h"

#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "platform/Crypto.h"
#include "platform/Services.h"

#include <algorithm>

namespace vr {

engine::Rect Util::CalculateRelativeRect(const engine::Transform& root, const engine::Transform& child) {
    auto* rt = engine::RectTransform::Of(&child.sceneObject());
    if (!rt)
        return {};
    auto corners = rt->worldCorners();
    for (auto& c : corners)
        c = root.InverseTransformPoint(c);
    return engine::RectTransform::Bounds(corners);
}

bool Util::UIIntersect(const engine::Transform& root, const engine::Transform& a,
                       const engine::Transform& b) {
    engine::Rect ra = CalculateRelativeRect(root, a);
    engine::Rect rb = CalculateRelativeRect(root, b);
    return std::max(ra.y, rb.y) <= std::min(ra.yMax(), rb.yMax()) &&
           std::max(ra.x, rb.x) <= std::min(ra.xMax(), rb.xMax());
}

void Util::OpenAppDetail() {
    platform::Services::share().OpenAppSettings();
}

std::string Util::AppChannel() {
    if (appChannel.empty()) {
        std::string text = engine::Resources::LoadText("app_store").value_or(std::string());
        // the resource is one line; its line break is no part of the name
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        appChannel = text;
    }
    return appChannel;
}

std::string Util::md5(const std::string& text) {
    return platform::crypto::Md5Hex(text);
}

} // namespace vr
