// The phone shell's small global: the viewer profiles (glasses), the profile in use with the user's custom
// one in the settings store, the turns of the screen for the panel stack, the area of the SMS login, the
// base address of the app's mobile web pages and the flags the VR view shares.
#pragma once

#include "engine/app/Screen.h"
#include "engine/core/Coroutine.h"
#include "shell/phone/GlassViewSeting.h"
#include "shell/phone/PhoneAreaValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class HomeFacade final {
public:
    // The one instance of this run (made on first use, with the profile in use chosen).
    static HomeFacade& instence();

    std::optional<GlassViewSeting> currentGlassViewSeting;
    std::string currentGlassViewName;
    int32_t currentGlassIndex{0};
    bool isSetingPanelShow{false};
    std::vector<GlassViewSeting> glassItems = BuiltInGlasses();
    PhoneAreaValue phoneAreaValue;
    bool isVRModel{false};
    bool isHomePage{false};
    std::string H5Host;

    static std::vector<GlassViewSeting> BuiltInGlasses();

    void InitCurrentGlassViewSeting();
    GlassViewSeting* GetCustomViewSetingValue();
    void SetCurrentGlassViewSeting(const GlassViewSeting& glass);
    void SetCurrentGlassViewSeting(float fov, float distortionDis_h, float distortionDis_w, float offset,
                                   float screenDis, float separation);
    GlassViewSeting* CurrentGlassViewSeting();
    void SetCustomViewSetingValue();
    bool IsUseCustomViewSeting() const;
    void ClearCustomViewSeting();

    // Each turns the screen at the end of this frame and runs ready at the end of the next.
    void SetOrientationPortrait(std::function<void()> ready);
    // Hides the message panel before the screen turns.
    void SetOrientationLandscape(std::function<void()> ready);
    engine::Coroutine SetScreenOrientation(engine::ScreenOrientation orientation,
                                           std::function<void()> ready);
    void configHost();

    // The mobile web pages of the configuration: the questionnaire of the help panel and the two policies.
    struct Pages {
        std::string feedback;
        std::string privacyPolicy;
        std::string userAgreement;
    };
    static const Pages& pages();
    // The demo server stands in for the web host too.
    static void UseServer(const std::string& root);
    // Whether the address lies on the app's own web host (scheme, host and port alike).
    bool IsOwnPage(const std::string& url) const;
    // Web pages and links open only these.
    static bool IsWebAddress(const std::string& url);

private:
    // The screen turns run on a component of the run's own, kept across scenes.
    void Run(engine::Coroutine routine);
};

} // namespace vr
