#include "app/DemoLines.h"

#include "platform/Services.h"
#include "platform/android/SimAndroidPlugin.h"

namespace vr::app {

std::string RunFaceLine(const std::string& rest) {
    auto* plugin = dynamic_cast<platform::SimAndroidPlugin*>(&platform::Services::androidPlugin());
    if (!plugin)
        return "this face check is not scripted";
    return plugin->ScriptFaceCheck(rest) ? "" : "face takes pass, fail, cancel or silent";
}

std::string RunPermissionLine(const std::string& rest) {
    // Without a space, substr(0, npos) takes the whole text as the name and the answer stays
    // empty, which the checks below refuse.
    auto space = rest.find(' ');
    std::string name = rest.substr(0, space);
    std::string answer = space == std::string::npos ? "" : rest.substr(space + 1);
    platform::PermissionAnswer a;
    if (answer == "grant")
        a = platform::PermissionAnswer::Granted;
    else if (answer == "deny")
        a = platform::PermissionAnswer::Denied;
    else if (answer == "never")
        a = platform::PermissionAnswer::DeniedForGood;
    else
        return "permission takes a name and grant, deny or never (permission CAMERA deny)";
    if (name.empty())
        return "permission takes a name (CAMERA, RECORD_AUDIO, ...)";
    // CAMERA becomes android.permission.CAMERA; a name that already holds a dot is used as it
    // stands.
    std::string permission = name.find('.') == std::string::npos ? "android.permission." + name : name;
    auto& permissions = platform::Services::permissions();
    if (auto* desktop = dynamic_cast<platform::DesktopPermissions*>(&permissions))
        desktop->SetAnswer(permission, a);
    else if (auto* sim = dynamic_cast<platform::SimPermissions*>(&permissions)) {
        // Besides the scripted answer, the present state is set to match it; deny and never both
        // revoke.
        sim->SetAnswer(permission, a);
        if (a == platform::PermissionAnswer::Granted)
            sim->Grant(permission);
        else
            sim->Revoke(permission);
    } else
        return "these permissions are not scripted";
    return {};
}

} // namespace vr::app
