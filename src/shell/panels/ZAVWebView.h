// The VR web view form: its close button closes it, or hands over to the form it was told to return to.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

class ZAVWebView final : public BaseUIForm {
public:
    engine::Ref<engine::Button> CloseButton;
    std::string lastPanelName;

    void SetLastPanelName(const std::string& name) { lastPanelName = name; }
    void Close();

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<ZAVWebView>& b) {
        DescribeForm(b);
        b.Field("CloseButton", &ZAVWebView::CloseButton).Field("lastPanelName", &ZAVWebView::lastPanelName);
    }
};

// Switches its vertical layout group off and on frame by frame, so the group lays its rows out anew every
// other frame (rows whose size changes after they were placed).
class LayoutUpdate final : public engine::Component {
public:
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeBuilder<LayoutUpdate>&) {}

private:
    engine::Ref<engine::VerticalLayoutGroup> m_group;
};

} // namespace vr
