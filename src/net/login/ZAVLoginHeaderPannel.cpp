/*
 * Shows the default avatars as cells and keeps the chosen one's id in ZAVLoginHelper. A cell
 * handles its own tap and tick, then reports through its two callbacks; the panel uses these to
 * hold the selection to one cell and to save the id after each change. Pictures load separately
 * and may arrive after their cell is gone. Next pushes the nickname step whether or not an avatar
 * is chosen.
 */
#include "net/login/ZAVLoginHeaderPannel.h"

#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "net/api/QHUserAPI.h"
#include "net/login/ZAVLoginHelper.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"
#include "widgets/images/CircleImage.h"
#include "widgets/images/ZAVCommonImageUnit.h"
#include "widgets/images/ZAVImageManager.h"

namespace vr {

ENGINE_COMPONENT(ZAVLoginHeaderCell)
ENGINE_COMPONENT(ZAVLoginHeaderPannel)

void ZAVLoginHeaderCell::Awake() {
    // unticked from the start: a cell the list preselects must not lose its tick when it starts
    SetTickAlpha(0);
    if (auto* button = sceneObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { OnHeaderCellClicked(); });
}

void ZAVLoginHeaderCell::SetTickAlpha(float alpha) {
    if (auto* group = icon ? icon->GetComponent<engine::CanvasGroup>() : nullptr)
        group->alpha = alpha;
}

void ZAVLoginHeaderCell::OnHeaderCellClicked() {
    if (isSelected)
        OnDeselect();
    else
        OnSelect();
}

void ZAVLoginHeaderCell::OnSelect() {
    // The state and tick are set before the callback, because the panel reacts inside it and may
    // deselect another cell there.
    isSelected = true;
    SetTickAlpha(1);
    if (OnSelectHeader)
        OnSelectHeader(sceneObject());
}

void ZAVLoginHeaderCell::OnDeselect() {
    isSelected = false;
    SetTickAlpha(0);
    if (OnDeselectHeader)
        OnDeselectHeader(sceneObject());
}

void ZAVLoginHeaderCell::ConfigHeaderData(const HeaderData& data) {
    headerData = data;
    // The picture callback holds a Ref and not a bare this, so that it can tell whether the cell
    // still exists.
    engine::Ref<ZAVLoginHeaderCell> self(this);
    std::string url =
        ZAVCommonImageUnit::GetHeadImageUrl(data.headPhoto, ZAVCommonImageUnit::ImageSizeEnum::SMALL);
    ZAVImageManager::LoadImageToComponent(url, [self](const std::shared_ptr<engine::Texture2D>& texture) {
        // the list may have gone while the picture was on its way
        if (!self || !texture || !self->headerSprite)
            return;
        if (auto* circle = self->headerSprite->GetComponent<CircleImage>()) {
            // The rectangle spans the whole texture: one of 128 by 128 gives {0, 0, 128, 128}.
            circle->SetSprite(engine::Sprite::Create(
                texture, {0, 0, float(texture->width()), float(texture->height())}, {1, 1}));
            circle->color = {1, 1, 1, 1};
        }
    });
}

void ZAVLoginHeaderPannel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVLoginHeaderPannel::Start() {
    if (nextButton)
        nextButton->onClick.Add(this, [this] { OnNextButtonClick(); });
    if (forwardButton)
        forwardButton->onClick.Add(this, [this] { OnForwardButtonClick(); });
    // a failed list leaves no avatars; Next still works
    QHUserAPI::GetDefaultHeaders(
        {this, [this](const QHListResult<HeaderData>& answer) { ShowHeaders(answer.list); }}, nullptr);
}

void ZAVLoginHeaderPannel::ShowHeaders(const std::vector<HeaderData>& headers) {
    auto cellTemplate = engine::Resources::LoadTemplate(kCellTemplate);
    if (!cellTemplate || !headContainer)
        return;
    for (size_t i = 0; i < headers.size(); ++i) {
        const HeaderData& header = headers[i];
        engine::SceneObject* object = engine::Instantiate(cellTemplate, headContainer.get());
        // One cell that cannot be made ends the whole list; the cells before it stay.
        if (!object)
            return;
        object->SetName(std::to_string(i));
        auto* cell = ZentraHelper::GetOrAddComponent<ZAVLoginHeaderCell>(object);
        cell->ConfigHeaderData(header);
        // Both callbacks must be in place before the preselection below, which runs through them
        // like a tap.
        cell->OnSelectHeader = [this](engine::SceneObject* chosen) {
            if (auto* previous =
                    selectedHeader ? selectedHeader->GetComponent<ZAVLoginHeaderCell>() : nullptr)
                if (previous->sceneObject() != chosen)
                    previous->OnDeselect();
            selectedHeader = chosen;
            SaveHeaderId();
        };
        cell->OnDeselectHeader = [this](engine::SceneObject* withdrawn) {
            // Only the cell that holds the selection may clear it; a report from another cell
            // changes nothing.
            if (selectedHeader.get() != withdrawn)
                return;
            selectedHeader = nullptr;
            SaveHeaderId();
        };
        // The id held from an earlier visit ticks its cell again. If two entries share that id,
        // the later one ends up selected.
        const auto& held = ZAVLoginHelper::Helper().headerId;
        if (held && *held == header.photoId)
            cell->OnHeaderCellClicked();
    }
}

void ZAVLoginHeaderPannel::SaveHeaderId() {
    auto* cell = selectedHeader ? selectedHeader->GetComponent<ZAVLoginHeaderCell>() : nullptr;
    // Withdrawing stores an empty string and does not reset the optional, so the nickname step
    // still includes the avatar in its update.
    ZAVLoginHelper::Helper().headerId = cell ? cell->headerData.photoId : std::string();
}

void ZAVLoginHeaderPannel::OnNextButtonClick() {
    UIManager* ui = UIManager::GetInstance();
    ui->Push(ui->CreateUiForm(PanelName::ZAV_LOGIN_NICK_NAME_PANEL));
}

void ZAVLoginHeaderPannel::OnForwardButtonClick() {
    CloseUIForm();
}

} // namespace vr
