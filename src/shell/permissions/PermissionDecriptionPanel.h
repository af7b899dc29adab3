// The explanation pop-up of a permission request: the view that fills it with the key's title and content,
// the in-scene panel of the headset screens and the phone panel of the portrait screens.
#pragma once

#include "shell/panels/Home_PanelBase.h"

#include <string>

namespace vr {

// Sets the items "Title" and "Content" of its object's lookup group to the texts of key + "_Title" and
// key + "_Content".
class PermissionDecriptionView final : public engine::Component {
public:
    void Show(const std::string& key);
};

class PermissionDecriptionPanel final : public engine::Component {
public:
    // The one of the scene; null when the scene carries none.
    static PermissionDecriptionPanel* main_();

    void Show(const std::string& key);
    void Hide();

    // Registers itself and hides until a request shows it.
    void Awake() override;
};

class PermissionDecriptionMobPanel final : public Home_PanelBase {
public:
    PermissionDecriptionView* view() const { return GetComponent<PermissionDecriptionView>(); }

    static void Describe(engine::TypeBuilder<PermissionDecriptionMobPanel>& b) {
        Home_PanelBase::Describe(b);
    }
};

} // namespace vr
