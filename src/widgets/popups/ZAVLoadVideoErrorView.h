// The toast shown when a video fails to load; its close button moves on to the next video.
#pragma once

#include "widgets/popups/ZAVCommonToastView.h"

namespace vr {

class ZAVLoadVideoErrorView final : public ZAVCommonToastView {
public:
    // Ignored while the view shows already.
    static void ShowToastViewWithText(const std::string& text);

    static void Describe(engine::TypeBuilder<ZAVLoadVideoErrorView>& b) { DescribeToastView(b); }

    void Awake() override;
    void Display() override;
    void Hiding() override;

protected:
    void OnClose() override;

private:
    // Whether a form held the video paused before this view showed: closing the view gives that back, so
    // that later videos do not open paused because of a view that is gone.
    bool m_pausedBefore{false};
    bool m_shown{false};
};

} // namespace vr
