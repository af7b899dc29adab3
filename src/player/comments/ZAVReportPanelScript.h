// The older report-a-work content inside the report shell form: one reason from the server's reason
// tree (groups with their reasons, shown as title rows and choice rows), sent for the playing work, or
// for the user the shell was given when nothing plays. Closing or submitting destroys the form.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "net/records/WorkAnswerRecords.h"
#include "player/lists/VidroVideoItemInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class RecyclingGridView;

// One row of the reason list: a group's title or one reason to choose.
class ZAVReportCellScript final : public engine::Component {
public:
    bool IsToggleOn() const { return toggleOn; }
    void SetIsToggleOn(bool on);
    void SetReasonGroupTitle(std::int32_t groupId, const std::string& title);
    void SetReasonGroupItem(std::int32_t groupId, const ReportSingleReason& reason);

    bool toggleOn{false};
    std::function<void(bool)> tellReportDataPanel;
    ReportSingleReason ReasonItem;
    std::int32_t ReasonGroupId{0};
    std::string ReasonGroupTitle;
    engine::Ref<engine::Text> cellTitleLabel;
    engine::Ref<engine::Toggle> cellToggle;

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVReportCellScript>&) {}
};

class ZAVReportPanelScript final : public engine::Component {
public:
    static constexpr const char* kRowTemplate = "ReasonCell";
    static constexpr const char* kDone = "举报内容已上传成功";

    engine::Ref<RecyclingGridView> scrollViewScript;
    std::shared_ptr<VidroVideoItemInfo> currentWork;
    std::string UserId;
    std::vector<ReportSingleReason> reasons;
    std::int32_t reasonId{0};
    std::int32_t reasonGroupID{0};
    std::vector<int> titleIndexs;
    engine::Ref<engine::Button> submitButton;

    // The rows and title indices of a reason tree, in server order.
    static void Flatten(const std::vector<ReportReasonGroup>& groups, std::vector<ReportSingleReason>& rows,
                        std::vector<int>& titles);
    void Display();
    void SubmitReport();
    void SelfShow();

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVReportPanelScript>&) {}

private:
    engine::SceneObject* FillRow(RecyclingGridView& grid, int index);
    void OnRowChosen(ZAVReportCellScript& row, bool on);
    void SetSubmitEnabled(bool enabled);
    void DestroyForm();

    std::vector<ReportReasonGroup> m_groups;
    unsigned m_display{0};
};

} // namespace vr
