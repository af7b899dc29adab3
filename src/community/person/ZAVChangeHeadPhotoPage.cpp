/*
 * Runs two ways to pick one of the default head photos, both of which pass the picked address and
 * photo id to the profile editor if it is loaded. The first page reloads its list at each display,
 * reuses grid cells and keeps the choice in SelectIndex, from which the cells' marks are restored;
 * the confirm button hands it over. The album form asks for its list once, in Start, builds an
 * object per photo, and takes a second tap on the same cell as the confirmation. In both, a cell's
 * index is its position in the received list.
 */
#include "community/person/ZAVChangeHeadPhotoPage.h"

#include "community/person/ZAVPersonPageEditorPanel.h"
#include "engine/core/ObjectCopy.h"
#include "engine/ui/Button.h"
#include "net/api/QHUserAPI.h"
#include "net/login/ZAVLoginHeaderPannel.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/images/CircleImage.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/images/NetTexture.h"

#include <charconv>

namespace vr {

ENGINE_COMPONENT(ZAVChangeHeadCell)
ENGINE_COMPONENT(ZAVChangeHeadPhotoPage)
ENGINE_COMPONENT(ZAVPersonSelectAlbumController)

namespace {

ZAVPersonPageEditorPanel* LoadedEditor() {
    return dynamic_cast<ZAVPersonPageEditorPanel*>(
        UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_PERSON_PAGE_EDITOR));
}

} // namespace

void ZAVChangeHeadCell::InitView() {
    // ProvideCell calls this each time the grid hands out a cell, so the guard keeps a reused cell
    // at one click binding.
    if (m_initialised)
        return;
    m_initialised = true;
    EventTriggerListener::BindClick(sceneObject(), this, [this] { OnClickHeadImage(); });
}

void ZAVChangeHeadCell::ShowChosen(bool chosen) {
    isSelect = chosen;
    for (auto* mark : {SelectIconImage.get(), SelectBoardImage.get()})
        if (mark)
            mark->SetActive(chosen);
}

void ZAVChangeHeadCell::OnClickHeadImage() {
    bool was = isSelect;
    isSelect = !isSelect;
    if (was)
        return;
    // The order matters: the page's handler clears the marks of its listed cells, which can
    // include this one, so the cell marks itself only afterwards.
    if (CurrentIndex != -1 && SelectIndexHandler)
        SelectIndexHandler(CurrentIndex);
    ShowChosen(true);
}

void ZAVChangeHeadCell::ClearStatus() {
    ShowChosen(false);
}

void ZAVChangeHeadCell::UpdateViewWithModel(const HeaderData& data, int index) {
    // The index is taken before the address test because a reused cell can show the same photo at
    // another position; the picture is loaded again only when the address differs.
    CurrentIndex = index;
    if (!HeadIamge || data.headPhoto == m_shownUrl)
        return;
    m_shownUrl = data.headPhoto;
    NetTexture::Create(HeadIamge.get(), data.headPhoto);
}

void ZAVChangeHeadPhotoPage::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVChangeHeadPhotoPage::Start() {
    if (GridView)
        GridView->InitGridView(0, [this](RecyclingGridView& g, int index) { return ProvideCell(g, index); });
    EventTriggerListener::BindClick(CloseButton.get(), this, [] {
        UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_CHANGE_HEAD_PHOTO_PAGE);
    });
    EventTriggerListener::BindClick(SureButton.get(), this, [this] { HandOver(); });
}

void ZAVChangeHeadPhotoPage::ClearCells() {
    for (auto& cell : cellList)
        if (cell)
            cell->ClearStatus();
}

void ZAVChangeHeadPhotoPage::Display() {
    BaseUIForm::Display();
    // Marks are cleared while the cells are still listed; once the list is emptied, ClearCells
    // would reach none. SelectIndex at -1 makes ProvideCell choose the first photo again.
    ClearCells();
    cellList.clear();
    SelectIndex = -1;
    int load = ++m_load;
    QHUserAPI::GetDefaultHeaders({this,
                                  [this, load](const QHListResult<HeaderData>& answer) {
                                      if (load != m_load)
                                          return;
                                      // The list is replaced before the grid's count changes,
                                      // since ProvideCell reads HeaderDatas to fill the cells.
                                      HeaderDatas = answer.list;
                                      if (GridView && GridView->IsInitialised()) {
                                          GridView->SetListItemCount(static_cast<int>(HeaderDatas.size()),
                                                                     true);
                                          GridView->RefreshAllShownItem();
                                      }
                                  }},
                                 nullptr);
}

engine::SceneObject* ZAVChangeHeadPhotoPage::ProvideCell(RecyclingGridView& grid, int index) {
    engine::SceneObject* object = grid.NewListViewItem("ZAVChangeHeadCell");
    auto* cell = object ? object->GetComponent<ZAVChangeHeadCell>() : nullptr;
    if (!cell)
        return object;
    cell->InitView();
    engine::Ref<ZAVChangeHeadPhotoPage> page(this);
    cell->SelectIndexHandler = [page](int chosen) {
        if (!page)
            return;
        page->ClearCells();
        page->SelectIndex = chosen;
    };
    if (index < static_cast<int>(HeaderDatas.size()))
        cell->UpdateViewWithModel(HeaderDatas[size_t(index)], index);
    // The first avatar is chosen when the list arrives; a cell built again when it scrolls back into
    // view shows the choice the user made since.
    if (SelectIndex == -1 && index == 0) {
        // A reused cell may still have isSelect set, and OnClickHeadImage would then return early.
        // From false the click runs through: the handler clears the other marks and sets
        // SelectIndex to 0, then the cell shows its own.
        cell->ShowChosen(false);
        cell->OnClickHeadImage();
        SelectIndex = 0;
    } else {
        cell->ShowChosen(index == SelectIndex);
    }
    // A reused cell is listed once, however often it comes back.
    if (std::find(cellList.begin(), cellList.end(), engine::Ref<ZAVChangeHeadCell>(cell)) == cellList.end())
        cellList.emplace_back(cell);
    return object;
}

void ZAVChangeHeadPhotoPage::HandOver() {
    UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_CHANGE_HEAD_PHOTO_PAGE);
    // The page closes even with nothing to hand over, as when confirm is tapped while SelectIndex
    // is still -1.
    if (SelectIndex < 0 || SelectIndex >= static_cast<int>(HeaderDatas.size()))
        return;
    if (auto* editor = LoadedEditor()) {
        const HeaderData& chosen = HeaderDatas[size_t(SelectIndex)];
        editor->UpdateAvatarImageInfo(chosen.headPhoto, chosen.photoId);
    }
}

void ZAVPersonSelectAlbumController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVPersonSelectAlbumController::Start() {
    EventTriggerListener::BindClick(RuleIcon.get(), this, [] {
        auto* ui = UIManager::GetInstance();
        if (auto* rules = ui->CreateUiForm(PanelName::ZAV_PERSON_PAGE_VIDEO_UP))
            ui->PushWithStyle(rules, PushStyle::Scale);
    });
    EventTriggerListener::BindClick(CloseButton.get(), this, [this] { CloseUiFormWithModel(false); });
    QHUserAPI::GetDefaultHeaders({this,
                                  [this](const QHListResult<HeaderData>& answer) {
                                      headers = answer.list;
                                      BuildCells();
                                  }},
                                 nullptr);
}

void ZAVPersonSelectAlbumController::Display() {
    BaseUIForm::Display();
    // The tap count starts anew while selectIndex is kept, so a cell tapped before the form closed
    // needs two taps again.
    selectCount = 0;
}

void ZAVPersonSelectAlbumController::BuildCells() {
    objctsList.clear();
    if (!_ListCell || !_Content)
        return;
    for (size_t i = 0; i < headers.size(); ++i) {
        engine::SceneObject* cell = engine::Instantiate(*_ListCell, _Content.get());
        if (!cell)
            return;
        cell->SetActive(true);
        // The scale is read from the template for each copy, so it does not shrink further along
        // the list: a template at 1 gives cells at 0.7.
        engine::Vec3 scale = _ListCell->transform().localScale();
        cell->transform().SetLocalScale({scale.x - 0.3f, scale.y - 0.3f, scale.z - 0.3f});
        engine::SceneObject* imageObject = cell->FindDescendant("Image");
        CircleImage* circle = nullptr;
        if (imageObject) {
            circle = imageObject->GetComponent<CircleImage>();
            if (!circle)
                circle = imageObject->AddComponent<CircleImage>();
        }
        // The name carries the position and OnClickCell parses it back, so a renamed cell would no
        // longer lead to its photo.
        cell->SetName(std::to_string(i));
        objctsList.emplace_back(cell);
        auto* button = cell->GetComponent<engine::Button>();
        if (!button)
            button = cell->AddComponent<engine::Button>();
        engine::Ref<engine::SceneObject> self(cell);
        button->onClick.Add(this, [this, self] {
            if (self)
                OnClickCell(self.get());
        });
        engine::Ref<CircleImage> target(circle);
        // The address is copied and the image held through a Ref, because the load starts after a
        // delay and answers later still, when the cell may be gone.
        std::string url = headers[i].headPhoto;
        Invoke(
            "LoadHead" + std::to_string(i),
            [this, target, url] {
                if (auto* loader = ImageLoaderManager::Instance())
                    loader->LoadCacheImageWithUrl(
                        url, {this, [target](const std::shared_ptr<engine::Texture2D>& t, int) {
                                  if (target && t)
                                      target->SetSprite(NetTexture::GetSpriteWithTexture(t));
                              }});
            },
            0.2);
    }
}

void ZAVPersonSelectAlbumController::OnClickCell(engine::SceneObject* cell) {
    ++selectCount;
    int index = -1;
    const std::string& name = cell->name();
    // from_chars leaves index at -1 when the name does not start with a number, and the range test
    // then rejects it.
    std::from_chars(name.data(), name.data() + name.size(), index);
    if (index < 0 || index >= static_cast<int>(headers.size()))
        return;
    if (selectIndex != -1 && selectIndex < static_cast<int>(objctsList.size()))
        if (auto& previous = objctsList[size_t(selectIndex)])
            if (auto* header = previous->GetComponentInChildren<ZAVLoginHeaderCell>(true))
                header->OnHeaderCellClicked();
    // Two taps in a row on one cell confirm it. Tapping 3, 5, 5 gives count 1; then count 2 with
    // another index, so back to 1; then count 2 with index 5 again, which closes the form and
    // passes photo 5 to the editor.
    if (selectCount == 2 && index == selectIndex) {
        CloseUiFormWithModel(false);
        if (auto* editor = LoadedEditor())
            editor->UpdateAvatarImageInfo(headers[size_t(index)].headPhoto, headers[size_t(index)].photoId);
    } else {
        selectCount = 1;
    }
    selectIndex = index;
}

} // namespace vr
