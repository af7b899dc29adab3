// The logged-in user's newest 20 system messages: sender's head image, the text, and sender and time.
#pragma once

#include "community/person/PersonRecords.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/RecyclingGridView.h"

#include <string>

namespace vr {

class ZAVPersonPageMessageListController final : public BaseUIForm {
public:
    // "yyyy/MM/dd HH:mm:ss" in local time.
    static std::string TimeText(std::int64_t sendTime);

    void Display() override;

    ZAVUserMsgResp messages;
    engine::Ref<RecyclingGridView> mGridView;
    engine::Ref<engine::SceneObject> CloseButton;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageMessageListController>& b) {
        DescribeForm(b);
        b.Field("mGridView", &ZAVPersonPageMessageListController::mGridView)
            .Field("CloseButton", &ZAVPersonPageMessageListController::CloseButton);
    }

private:
    engine::SceneObject* ProvideRow(RecyclingGridView& grid, int index);
    int m_display{0};
};

} // namespace vr
