// Sharing cloud files as a link: whether it needs a passcode and how long it stays valid (from the periods
// the server offers). This form has the server send the link to the user's own contact, at most once a
// minute; its share-sheet variant hands the link to the platform instead.
#pragma once

#include "engine/core/Delegate.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

class IGroup;

class ZAVCloudSharePanel : public BaseUIForm {
public:
    static constexpr int SHARE_INTERVAL = 60;
    static constexpr const char* kLastShareTimeKey = "CloudLastShareTime";

    bool NeedCode();
    // Seconds from 2023-07-20 00:00 to now, both in local time.
    static std::int64_t Now();

    engine::Ref<IGroup> group;
    std::vector<int> shareDays;
    engine::Delegate<void()> OnShared;
    std::vector<std::string> resIdList;
    int selectTime{30};

    void Awake() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVCloudSharePanel>& b) { DescribeForm(b); }

protected:
    virtual void SetContent();
    // Closes the form, then tells the opener.
    void Shared();

private:
    void RequestConfig();
    void FillPeriods();
    void Send();
};

} // namespace vr
