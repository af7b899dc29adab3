// The share form the cloud space opens: the link (and its passcode) goes to the platform's share sheet.
#pragma once

#include "create/cloud/ZAVCloudSharePanel.h"

#include <string>
#include <vector>

namespace vr {

class ZAVCloudShareSDKPanel final : public ZAVCloudSharePanel {
public:
    static constexpr const char* kPath = "ZAVCloud/ZAVCloudShareSDKPanel";

    // The ids joined by ",", cut to their first 10 characters followed by "..." when longer.
    static std::string Label(const std::vector<std::string>& ids);
    // The text handed to the share sheet.
    static std::string ShareText(const std::vector<std::string>& ids, const std::string& url,
                                 const std::string& passcode);

    static void Describe(engine::TypeBuilder<ZAVCloudShareSDKPanel>& b) { DescribeForm(b); }

protected:
    void SetContent() override;

private:
    void Share();
};

} // namespace vr
