/*
 * Fetches a share link and hands it, worded as a message, to the platform's share function. The
 * passcode choice, the period, the file ids and the closing step come from the base form.
 * SetContent replaces the base version entirely, so the contact tip, the countdown and the wait
 * between shares do not apply here.
 */
#include "create/cloud/ZAVCloudShareSDKPanel.h"

#include "create/cloud/CloudFormats.h"
#include "create/cloud/ZAVCloudNet.h"
#include "platform/Services.h"
#include "widgets/IGroup.h"

#include <utf8.h>

namespace vr {

ENGINE_COMPONENT(ZAVCloudShareSDKPanel)

std::string ZAVCloudShareSDKPanel::Label(const std::vector<std::string>& ids) {
    std::string joined;
    for (size_t i = 0; i < ids.size(); ++i)
        joined += (i ? "," : "") + ids[i];
    // The cut counts code points instead of bytes, so it cannot split a UTF-8 character. The ids
    // "abc123" and "def456" join to 13 characters and become "abc123,def...".
    std::u32string chars;
    try {
        chars = utf8::utf8to32(joined);
    } catch (const utf8::exception&) {
        // Invalid bytes would make the conversion throw again, so they are replaced first.
        chars = utf8::utf8to32(utf8::replace_invalid(joined));
    }
    if (chars.size() <= 10)
        return utf8::utf32to8(chars);
    return utf8::utf32to8(chars.substr(0, 10)) + "...";
}

std::string ZAVCloudShareSDKPanel::ShareText(const std::vector<std::string>& ids, const std::string& url,
                                             const std::string& passcode) {
    std::string label = Label(ids);
    // An empty passcode selects the wording that does not mention one.
    if (passcode.empty())
        return CloudFormats::Text("cloud_share_content", {label, url});
    return CloudFormats::Text("cloud_share_content_code", {label, url, passcode});
}

void ZAVCloudShareSDKPanel::SetContent() {
    group->SetButtonClick(
        "Share", [this] { Share(); }, true);
}

void ZAVCloudShareSDKPanel::Share() {
    ZAVCloudNet::GetShareLink(NeedCode() ? 1 : 0, selectTime, resIdList,
                              {this, [this](const ZAVCloudDataSpace::CloudShareLink& link) {
                                   platform::Services::share().ShareText(
                                       ShareText(resIdList, link.url, link.passcode));
                                   Shared();
                               }});
}

} // namespace vr
