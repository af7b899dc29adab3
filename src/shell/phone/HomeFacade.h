// The phone shell's small global, as far as the phone VR view uses it: the viewer profiles (glasses), the
// profile in use with the user's custom one in the settings store, and the flags the VR view shares.
#pragma once

#include "shell/phone/GlassViewSeting.h"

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
    bool isVRModel{false};
    bool isHomePage{false};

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
};

} // namespace vr
