// The VR chooser of the calling code: the server's grouped list, a first tap highlights an area, a second
// tap on it confirms it to the helper and to the opener's callback.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/ui/Image.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr {

// One row of the chooser (template "PhoneAreaCell").
class ZAVLoginAreaCell final : public engine::Component {
public:
    using ZAVLoginAreaCellDelegate = std::function<void(const PhoneArea& area)>;

    PhoneArea area;
    ZAVLoginAreaCellDelegate Delegate_;

    // A tap on the row: an area (never a title) goes to the delegate.
    void OnScenodeClick();
    void OnDataSelected();
    void OnDataDeselected();

    void Awake() override;
    void Start() override;
};

class ZAVPhoneAreaPannel final : public BaseUIForm {
public:
    static constexpr const char* kCellTemplate = "PhoneAreaCell";

    // Opens the chooser over what is shown; the callback hears the code of a confirmed area. False when
    // the form cannot be loaded.
    static bool Choose(engine::Delegate<void(const std::string& code)> selected);
    // The groups in the server's order, each non-empty one as its title and then its areas.
    static std::vector<PhoneArea> FlattenAreas(const QHPhoneAreaResult& result);

    void ShowAreas(const std::vector<PhoneArea>& areas);
    void RefreshCellStatus(int index);
    void SelectAreaButtonClick(const PhoneArea& area);

    std::vector<PhoneArea> phoneAreas;
    std::optional<PhoneArea> selectedArea;
    engine::Ref<engine::SceneObject> content;
    std::vector<engine::Ref<ZAVLoginAreaCell>> areaCell;
    // Told the code (without "+") of a confirmed area.
    engine::Delegate<void(const std::string& code)> SelectArea;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPhoneAreaPannel>& b) {
        DescribeForm(b);
        b.Field("content", &ZAVPhoneAreaPannel::content);
    }
};

} // namespace vr
