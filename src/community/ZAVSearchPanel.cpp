/*
 * Collects a keyword by typing, dictation or a click on a recommended topic, and opens the results
 * with it. Start wires the buttons and the input box; Display goes back to the first topics and
 * requests them. Each accepted answer fills the grid and moves PageIndex on, so the change button
 * fetches the next group. Edits and recording refresh the flag that gates the search button, while
 * topic cells open the results directly. The remaining components serve older layouts: a label
 * that calls up the keyboard, and a pair of tag buttons.
 */
#include "community/ZAVSearchPanel.h"

#include "community/ZAVSearchResultPanel.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/permissions/PermissionManager.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/TextExtension.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

ENGINE_COMPONENT(ZAVSearchTopicCell)
ENGINE_COMPONENT(ZAVSearchPanel)
ENGINE_COMPONENT(SearchBarTextHandler)
ENGINE_COMPONENT(SearchInputFieldController)
ENGINE_COMPONENT(HashTagController)

namespace {

constexpr engine::Color kPink{1.f, 0x22 / 255.f, 0x6D / 255.f, 1.f};

} // namespace

void ZAVSearchPanel::Describe(engine::TypeBuilder<ZAVSearchPanel>& b) {
    DescribeForm(b);
    // The box is a plain member, so its fields are added to this form's own description.
    SearchInputBox::Describe(b);
    b.Field("searchButton", &ZAVSearchPanel::searchButton)
        .Field("voiceButton", &ZAVSearchPanel::voiceButton)
        .Field("changeButton", &ZAVSearchPanel::changeButton)
        .Field("closeButton", &ZAVSearchPanel::closeButton)
        .Field("topicGrid", &ZAVSearchPanel::topicGrid);
}

void ZAVSearchTopicCell::Init() {
    // ShowTopics calls this for its rows on every answer, and rows are reused. Without the guard a
    // row would gain another handler each time, and one click would open the results repeatedly.
    if (m_initialised)
        return;
    m_initialised = true;
    if (auto* button = sceneObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { OnClickTagTitle(); });
    if (text)
        SearchHover::On(text->sceneObject());
}

// The full topic is kept for searching; the label gets an escaped and shortened form, so never
// read the keyword back from the label.
void ZAVSearchTopicCell::UpdateDataWithString(const std::string& topic) {
    tagContent = topic;
    if (text)
        TextExtension::SetTextWithEllipsis(text.get(), TextExtension::EscapeRichText(topic), 16);
}

void ZAVSearchTopicCell::OnClickTagTitle() {
    if (!tagContent.empty())
        ZAVSearchResultPanel::OpenSearchResultPanelWithKeyword(tagContent, true);
}

void ZAVSearchPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVSearchPanel::Start() {
    if (searchButton)
        searchButton->onClick.Add(this, [this] { OnClickSearchButton(); });
    if (voiceButton)
        voiceButton->onClick.Add(this, [this] { OnClickVoiceButton(); });
    if (changeButton) {
        changeButton->onClick.Add(this, [this] { LoadTopics(); });
        SearchHover::On(changeButton->sceneObject());
    }
    if (closeButton)
        closeButton->onClick.Add(this, [this] {
            // Emptied before closing, so the old keyword is not waiting when the form is shown
            // again.
            box.SetText("");
            CloseUIForm();
        });
    // Uses the dictation component already on the object, if there is one, so that a second is not
    // added.
    auto* audio = sceneObject()->GetComponent<ZAVAudioInputManager>();
    if (!audio)
        audio = sceneObject()->AddComponent<ZAVAudioInputManager>();
    box.Setup(this, audio, {kPink, {1, 1, 1, 0x0D / 255.f}, kPink, kPink});
    if (box.input)
        box.input->onValueChanged.Add(this, [this](const std::string&) { ChangeSendButtonBg(); });
    ChangeSendButtonBg();
}

void ZAVSearchPanel::Display() {
    BaseUIForm::Display();
    PageIndex = 0;
    ChangeSendButtonBg();
    // Topics of an earlier opening go at once instead of staying up until the new answer arrives.
    // Detaching each child is what lowers childCount and ends the loop.
    if (topicGrid)
        while (topicGrid->transform().childCount() > 0) {
            engine::Transform* child = topicGrid->transform().GetChild(0);
            child->SetParent(nullptr);
            engine::Destroy(&child->sceneObject());
        }
    LoadTopics();
}

// PageIndex moves when an answer is shown, not when it is requested. Two quick clicks therefore
// ask for the same topics twice, and just the later answer is used.
void ZAVSearchPanel::LoadTopics() {
    unsigned request = ++m_topicRequest;
    ZAVSearchModel::GetTopics({this,
                               [this, request](const RecommendTopics& answer) {
                                   // a page asked for before a newer one is not shown over it
                                   if (request == m_topicRequest)
                                       ShowTopics(answer);
                               }},
                              nullptr, PageIndex, kTopicPage);
}

void ZAVSearchPanel::ShowTopics(const RecommendTopics& answer) {
    datas = answer;
    // The "#" becomes part of the stored topic, so a click on the cell searches with it included.
    for (auto& topic : datas.topicList)
        topic = "#" + topic;
    // With a total of 14 the index goes 0, 6, 12; the last answer brings two topics, 14 is not
    // below 14, and the next request starts over at 0.
    int next = PageIndex + static_cast<int>(datas.topicList.size());
    PageIndex = next < datas.total ? next : 0;
    if (!topicGrid)
        return;
    auto cellTemplate = engine::Resources::LoadTemplate(kCellTemplate);
    auto& t = topicGrid->transform();
    // Rows are reused and their number is fitted to the answer: going from six topics to two
    // removes the last four, and going back adds four.
    while (t.childCount() > datas.topicList.size()) {
        engine::Transform* last = t.GetChild(t.childCount() - 1);
        last->SetParent(nullptr);
        engine::Destroy(&last->sceneObject());
    }
    // Testing the template here keeps the loop from running forever when it could not be loaded.
    while (cellTemplate && t.childCount() < datas.topicList.size())
        engine::Instantiate(cellTemplate, topicGrid.get());
    // Counts rows, not topics, since a missing template can leave fewer rows. There are never more
    // rows than topics after the trimming above, so topicList[i] stays in range.
    for (size_t i = 0; i < t.childCount(); ++i) {
        auto& row = t.GetChild(i)->sceneObject();
        row.SetName(std::to_string(i));
        auto* cell = row.GetComponent<ZAVSearchTopicCell>();
        if (!cell)
            continue;
        cell->Init();
        cell->UpdateDataWithString(datas.topicList[i]);
    }
}

void ZAVSearchPanel::ChangeSendButtonBg() {
    _IsCanSearch = box.ChangeSendButtonBg();
}

void ZAVSearchPanel::OnClickSearchButton() {
    // Refreshed at the click, so the decision rests on what the box holds now and not on the last
    // change event.
    ChangeSendButtonBg();
    if (!_IsCanSearch)
        return;
    // Copied before the results open, so the logged keyword is the one searched for, whatever
    // happens to the box meanwhile.
    std::string keyword = box.Text();
    ZAVSearchResultPanel::OpenSearchResultPanelWithKeyword(keyword, true);
    EventDotManager::main().Dot(EventDot::searchssuc, {keyword});
}

// The flag, not the click, decides between start and stop. StartRecordVoice sets it once recording
// has begun, so a click that merely led to a permission request leaves the next click a start.
void ZAVSearchPanel::OnClickVoiceButton() {
    if (!_IsClickGetVoiceButton)
        StartRecordVoice();
    else
        StopRecordVoice();
    ChangeSendButtonBg();
}

void ZAVSearchPanel::StartRecordVoice() {
    // While permission is being asked for, this pass ends with nothing changed. The callback
    // enters the method again, and recording begins on a pass that has nothing left to ask.
    bool asking = SearchInputBox::AskMicrophone(this, [this] { StartRecordVoice(); });
    if (asking)
        return;
    box.StartRecordVoice();
    _IsClickGetVoiceButton = true;
    ChangeSendButtonBg();
}

void ZAVSearchPanel::StopRecordVoice() {
    box.StopRecordVoice();
    _IsClickGetVoiceButton = false;
    ChangeSendButtonBg();
}

void SearchBarTextHandler::Awake() {
    m_imeManager = engine::Ref<engine::SceneObject>(engine::SceneObject::Find("ImeManager"));
    m_keyboard = engine::Ref<engine::SceneObject>(engine::SceneObject::Find("KeyBoard-LAYOUT"));
}

void SearchBarTextHandler::OnPointerDown(const engine::PointerEvent&) {
    // Just the first press saves the label's text and clears it. Later presses leave the label
    // alone, so typed text is not wiped and cacheText keeps the original.
    if (m_saved)
        return;
    m_saved = true;
    if (auto* label = sceneObject()->GetComponent<engine::Text>()) {
        cacheText = label->text();
        label->SetText("");
    }
}

void SearchBarTextHandler::OnPointerUp(const engine::PointerEvent& e) {
    engine::Log::Info("click text " + sceneObject()->name());
    // The object found by name in Awake is preferred; the shared instance is used when no such
    // object was found. If neither yields a keyboard manager, the press shows no keyboard.
    if (auto* ime = m_imeManager ? m_imeManager->GetComponent<ImeManager>() : ImeManager::instance())
        ime->Show(mInputType, mTextType);
    if (BottomPanel)
        BottomPanel->SetActive(false);
}

void SearchBarTextHandler::OnDeselect(const engine::UiEvent&) {
    if (auto* ime = m_imeManager ? m_imeManager->GetComponent<ImeManager>() : ImeManager::instance())
        ime->Hide();
}

void HashTagController::Start() {
    // Both tags share one handler, so either click switches on the same two panels.
    for (auto* tag : {firstTag.get(), secondTag.get()})
        if (tag)
            tag->onClick.Add(this, [this] {
                if (searchPanel)
                    searchPanel->SetActive(true);
                if (searchResultPanel)
                    searchResultPanel->SetActive(true);
            });
}

void HashTagController::SetData(const std::string& first, const std::string& second) {
    auto set = [](engine::Button* tag, const std::string& text) {
        if (!tag || text.empty())
            return;
        // The label is filled before its tag is switched on, so a hidden tag does not appear with
        // its old text.
        if (auto* label = tag->sceneObject()->GetComponentInChildren<engine::Text>(true))
            label->SetText(TextExtension::EscapeRichText(text));
        tag->sceneObject()->SetActive(true);
    };
    set(firstTag.get(), first);
    set(secondTag.get(), second);
}

} // namespace vr
