// The one entry of every login: the carrier's one-key login through the Android plug-in, falling back to
// the verification-code login of the current orientation. The plug-in answers by messages to the scene
// object "UMeng".
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "net/records/UserRecords.h"

#include <string>

namespace vr {

class UMeng final : public engine::Component {
public:
    // The plug-in addresses its answers to this object.
    static constexpr const char* kObjectName = "UMeng";

    // The live instance, made (and kept across scene loads) when there is none.
    static UMeng* Instance();

    // Binds the plug-in class with the distribution channel and whether the engine log is on.
    void Init();
    void Login();
    // The VR login form in landscape, the phone SMS login panel in portrait.
    void OpenOtherLoginView();
    static bool IsLandscapeModel();
    static void SDKLog(const std::string& text);

    // The plug-in's answers.
    void UnSupportedQuickLogin(const std::string& reason);
    void GetLoginTokenSuccess(const std::string& token);
    void GetLoginTokenFailed(const std::string& code);
    void GetLoginTokenError(const std::string& message);
    void UIOnClick(const std::string& description);

    // Set once the plug-in says one-key login cannot work here; never cleared while the app runs.
    bool unSupportedOneKeyLogin{false};
    // Whether Init has bound the plug-in class.
    bool umeng{false};

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<UMeng>& b) {
        b.Message("UnSupportedQuickLogin", &UMeng::UnSupportedQuickLogin)
            .Message("GetLoginTokenSuccess", &UMeng::GetLoginTokenSuccess)
            .Message("GetLoginTokenFailed", &UMeng::GetLoginTokenFailed)
            .Message("GetLoginTokenError", &UMeng::GetLoginTokenError)
            .Message("UIOnClick", &UMeng::UIOnClick);
    }

private:
    void OnLoginSuccess(const LoginResult& result);
    void OnLoginFailure(const std::string& message);
};

} // namespace vr
