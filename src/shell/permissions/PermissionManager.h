// Every runtime permission the app asks for goes through here: an explanation pop-up says why the app needs
// it (a phone panel in portrait, an in-scene panel in landscape), then the system is asked, the pop-up
// closes once the user has answered, and the answer is reported (1 granted, 2 denied, 3 denied for good).
#pragma once

#include "engine/core/Delegate.h"
#include "platform/Permissions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class PermissionManager final {
public:
    using AnswerHandler = engine::Delegate<void(int answer)>;
    static constexpr const char* kMobPanelPath = "Common/PermissionDecriptionMobPanel";

    // False (and no pop-up, no answer) when the permission is held already; true when the answer follows.
    static bool RequestPermission(const std::string& permission, AnswerHandler answer);
    // The same with the caller's callbacks (new ones when none are given); the pop-up closes after the
    // caller's handlers have run.
    static bool RequestPermission(const std::string& permission,
                                  std::shared_ptr<platform::PermissionCallbacks> callbacks);
    // Several permissions together behind one pop-up with the texts of the label key, held or not.
    static void RequestPermissions(const std::vector<std::string>& permissions,
                                   std::shared_ptr<platform::PermissionCallbacks> callbacks,
                                   const std::string& labelKey);

    // Shows the explanation of the key; onShow runs once it is up (at once where none can be shown).
    static void ShowDecriptionPop(const std::string& key, std::function<void()> onShow);
    // Landscape when the screen is turned to either side or is wider than high.
    static bool IsLandscapeModel();
    // The key of the explanation texts: the permission's name without "android.permission.".
    static std::string KeyOf(const std::string& permission);

private:
    struct ShownPop;
    // Filled once the request's pop-up is shown; the answers hide what it holds.
    using ShownSlot = std::shared_ptr<std::shared_ptr<ShownPop>>;
    static std::shared_ptr<ShownPop> Show(const std::string& key, std::function<void()> onShow);
    static void AddHiding(platform::PermissionCallbacks& callbacks, const ShownSlot& shown);
    static void Ask(const std::vector<std::string>& permissions,
                    std::shared_ptr<platform::PermissionCallbacks> callbacks, const std::string& key,
                    const ShownSlot& shown);
};

} // namespace vr
