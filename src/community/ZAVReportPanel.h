// The report form (one reason from the server's list, then a report of the kind its opener chose), the
// pop-up that leads a tapped bullet comment to it, and the older report shell of the feed.
#pragma once

#include "community/ZAVReportModel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkRecords.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class ZAVCommonTimer;

// One reason row (template "Report/TagContentCell").
class ZAVReportContentCell final : public engine::Component {
public:
    using SelectHandler = std::function<void(const ReportReason& reason, bool selected)>;

    engine::Ref<engine::Text> content;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::RawImage> icon;
    bool isSelectButton{false};
    ReportReason _reportSingleReason;
    SelectHandler SelectItemHandler;

    void Init(SelectHandler handler);
    void Fill(const ReportReason& reason);
    void ClearSelect();
    void OnClickSelect();

    static void Describe(engine::TypeBuilder<ZAVReportContentCell>& b) {
        b.Field("content", &ZAVReportContentCell::content)
            .Field("selectButton", &ZAVReportContentCell::selectButton)
            .Field("icon", &ZAVReportContentCell::icon);
    }

private:
    void ShowIcon(bool selected);
};

class ZAVReportPanel final : public BaseUIForm {
public:
    static constexpr const char* kCellTemplate = "Report/TagContentCell";

    // Takes the cached form, lets the opener set its fields, and pushes it.
    static ZAVReportPanel* Open(const std::function<void(ZAVReportPanel&)>& setUp);

    std::vector<ReportReason> _reasonGroups;
    std::optional<ReportReason> SelectReason;
    ReportType reportT{ReportType::Work};
    std::string UserId;
    std::int32_t BarrageId{0};
    std::vector<engine::Ref<ZAVReportContentCell>> itemCells;

    engine::Ref<engine::SceneObject> reasonGrid;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Image> submitBackground;
    engine::Ref<engine::Button> closeButton;

    void Awake() override;
    void Start() override;
    void Display() override;
    void ShowReasons(const ReportReason& root);
    void OnSelect(const ReportReason& reason, bool selected);
    void OnClickSubmitButton();

    static void Describe(engine::TypeBuilder<ZAVReportPanel>& b) {
        DescribeForm(b);
        b.Field("reasonGrid", &ZAVReportPanel::reasonGrid)
            .Field("submitButton", &ZAVReportPanel::submitButton)
            .Field("submitBackground", &ZAVReportPanel::submitBackground)
            .Field("closeButton", &ZAVReportPanel::closeButton);
    }

private:
    void RefreshSubmit();
    void Submitted(bool ok, const std::string& message);
    // The work that played when the form opened: the one reported, even if another plays by the submit.
    std::string m_workId;
    // Bumped by every display, so the reasons of an earlier display are not shown in this one.
    unsigned m_display{0};
};

// The pop-up over a tapped bullet comment: it closes after 5 s, or leads to the report form.
class ReportBarragePanel final : public BaseUIForm {
public:
    // Opens over the video for the comment.
    static ReportBarragePanel* Open(const std::string& text, std::int32_t barrageId);

    engine::Ref<engine::Text> barrageContent;
    engine::Ref<engine::Button> ReportButton;
    std::int32_t BarrageId{0};

    void Awake() override;
    void Start() override;
    void Display() override;
    void Hiding() override;
    void OnClickReport();

    static void Describe(engine::TypeBuilder<ReportBarragePanel>& b) {
        DescribeForm(b);
        b.Field("barrageContent", &ReportBarragePanel::barrageContent)
            .Field("ReportButton", &ReportBarragePanel::ReportButton);
    }

private:
    ZAVCommonTimer* _timer{nullptr};
};

// The older report shell: it hosts the feed's older report-a-work content.
class ReportPanel final : public BaseUIForm {
public:
    static inline const std::string path = "Kitforms/UI/Panel/ReportPanel";

    std::optional<UserWork> currentWork;
    std::optional<User> currentWatchedUser;

    void Start() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ReportPanel>& b) { DescribeForm(b); }
};

} // namespace vr
