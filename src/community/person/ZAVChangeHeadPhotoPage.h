// The default avatars of the server, on two pages that hand the chosen one to the profile editor: the
// grid page (pick, then confirm) and the older list page (pick with a second tap on the same avatar).
#pragma once

#include "engine/ui/RawImage.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/RecyclingGridView.h"

#include <functional>
#include <string>
#include <vector>

namespace vr {

// One avatar cell of the grid page: the picture and the two objects that mark it as selected. It
// holds no pointer to its page; a choice leaves the cell through SelectIndexHandler, which carries
// an int.
class ZAVChangeHeadCell final : public engine::Component {
public:
    // Starts at -1 because 0 is already a real position, the first one; a fresh cell can then not
    // be taken for the first avatar.
    int CurrentIndex{-1};
    bool isSelect{false};
    std::function<void(int)> SelectIndexHandler;
    engine::Ref<engine::RawImage> HeadIamge;
    engine::Ref<engine::SceneObject> SelectIconImage;
    engine::Ref<engine::SceneObject> SelectBoardImage;

    void InitView();
    void UpdateViewWithModel(const HeaderData& data, int index);
    void OnClickHeadImage();
    void ClearStatus();
    // Marks the cell as chosen, or not, without telling anyone.
    void ShowChosen(bool chosen);

    // The strings are registered apart from the member names, so renaming a member does not rename
    // its entry. The spelling HeadIamge stands in both places.
    static void Describe(engine::TypeBuilder<ZAVChangeHeadCell>& b) {
        b.Field("HeadIamge", &ZAVChangeHeadCell::HeadIamge)
            .Field("SelectIconImage", &ZAVChangeHeadCell::SelectIconImage)
            .Field("SelectBoardImage", &ZAVChangeHeadCell::SelectBoardImage);
    }

private:
    bool m_initialised{false};
    std::string m_shownUrl;

    // Lets the page read and set m_initialised and m_shownUrl, which stay closed to other classes.
    friend class ZAVChangeHeadPhotoPage;
};

class ZAVChangeHeadPhotoPage final : public BaseUIForm {
public:
    std::vector<HeaderData> HeaderDatas;
    // -1 stands for no avatar picked, since the first one has index 0.
    int SelectIndex{-1};
    std::vector<engine::Ref<ZAVChangeHeadCell>> cellList;
    engine::Ref<RecyclingGridView> GridView;
    engine::Ref<engine::SceneObject> CloseButton;
    engine::Ref<engine::SceneObject> SureButton;

    void Awake() override;
    void Start() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVChangeHeadPhotoPage>& b) {
        DescribeForm(b);
        b.Field("GridView", &ZAVChangeHeadPhotoPage::GridView)
            .Field("CloseButton", &ZAVChangeHeadPhotoPage::CloseButton)
            .Field("SureButton", &ZAVChangeHeadPhotoPage::SureButton);
    }

private:
    engine::SceneObject* ProvideCell(RecyclingGridView& grid, int index);
    void ClearCells();
    void HandOver();
    int m_load{0};
};

// Works on plain scene objects where the grid page has typed cells: OnClickCell receives the
// tapped object itself, not an index. Its selection state is its own and is not shared with the
// grid page.
class ZAVPersonSelectAlbumController final : public BaseUIForm {
public:
    std::vector<engine::Ref<engine::SceneObject>> objctsList;
    int selectIndex{-1};
    int selectCount{0};
    std::vector<HeaderData> headers;
    engine::Ref<engine::SceneObject> CloseButton;
    engine::Ref<engine::SceneObject> RuleIcon;
    engine::Ref<engine::SceneObject> _Content;
    engine::Ref<engine::SceneObject> _ListCell;

    void Awake() override;
    void Start() override;
    void Display() override;
    void OnClickCell(engine::SceneObject* cell);

    static void Describe(engine::TypeBuilder<ZAVPersonSelectAlbumController>& b) {
        DescribeForm(b);
        using C = ZAVPersonSelectAlbumController;
        b.Field("CloseButton", &C::CloseButton)
            .Field("RuleIcon", &C::RuleIcon)
            .Field("_Content", &C::_Content)
            .Field("_ListCell", &C::_ListCell);
    }

private:
    void BuildCells();
};

} // namespace vr
