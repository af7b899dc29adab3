// The toast shown when a video fails to load; its close button moves on to the next video.
#pragma once

#include "widgets/popups/ZAVCommonToastView.h"

namespace vr {

class ZAVLoadVideoErrorView final : public ZAVCommonToastView {
public:
    // Ignored while the view shows already.
    static void ShowToastViewWithText(const std::string& text);

    static void Describe(engine::TypeBuilder<ZAVLoadVideoErrorView>& b) { DescribeToastView(b); }

protected:
    void OnClose() override;
};

} // namespace vr
