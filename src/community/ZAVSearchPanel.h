// The form where a search starts: the keyword box with dictation, recommended topics six at a time, and
// the search that opens the results. Also the input components of the older search layouts.
#pragma once

#include "community/SearchInputBox.h"
#include "community/ZAVSearchModel.h"
#include "engine/ui/PointerEvent.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

class ZAVAudioInputManager;

// One recommended topic (template "Search/TagItemCell").
class ZAVSearchTopicCell final : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    std::string tagContent;

    void Init();
    void UpdateDataWithString(const std::string& topic);
    void OnClickTagTitle();

    static void Describe(engine::TypeBuilder<ZAVSearchTopicCell>& b) {
        b.Field("text", &ZAVSearchTopicCell::text);
    }

private:
    bool m_initialised{false};
};

class ZAVSearchPanel final : public BaseUIForm {
public:
    static constexpr const char* kCellTemplate = "Search/TagItemCell";
    static constexpr int kTopicPage = 6;

    RecommendTopics datas;
    int PageIndex{0};
    bool _IsCanSearch{false};
    bool _IsClickGetVoiceButton{false};

    SearchInputBox box;
    engine::Ref<engine::Button> searchButton;
    engine::Ref<engine::Button> voiceButton;
    engine::Ref<engine::Button> changeButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::SceneObject> topicGrid;

    void Awake() override;
    void Start() override;
    void Display() override;
    void LoadTopics();
    void ShowTopics(const RecommendTopics& answer);
    void OnClickSearchButton();
    void OnClickVoiceButton();
    void StartRecordVoice();
    void StopRecordVoice();

    static void Describe(engine::TypeBuilder<ZAVSearchPanel>& b);

private:
    void ChangeSendButtonBg();
    unsigned m_topicRequest{0};
};

// A label of an older search bar that takes its text from the in-VR keyboard.
class SearchBarTextHandler final : public engine::Component,
                                   public engine::PointerDownHandler,
                                   public engine::PointerUpHandler,
                                   public engine::DeselectHandler {
public:
    std::string cacheText;
    int mInputType{0};
    int mTextType{0};
    engine::Ref<engine::SceneObject> BottomPanel;

    void Awake() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnDeselect(const engine::UiEvent& e) override;

    static void Describe(engine::TypeBuilder<SearchBarTextHandler>& b) {
        b.Field("mInputType", &SearchBarTextHandler::mInputType)
            .Field("mTextType", &SearchBarTextHandler::mTextType)
            .Field("BottomPanel", &SearchBarTextHandler::BottomPanel);
    }

private:
    bool m_saved{false};
    engine::Ref<engine::SceneObject> m_imeManager;
    engine::Ref<engine::SceneObject> m_keyboard;
};

class SearchInputFieldController final : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SearchInputFieldController>&) {}
};

// The two hashtag buttons of an older search layout.
class HashTagController final : public engine::Component {
public:
    engine::Ref<engine::Button> firstTag;
    engine::Ref<engine::Button> secondTag;
    engine::Ref<engine::SceneObject> searchPanel;
    engine::Ref<engine::SceneObject> searchResultPanel;

    void Start() override;
    // Empty texts leave their hashtag as it was.
    void SetData(const std::string& first, const std::string& second);

    static void Describe(engine::TypeBuilder<HashTagController>& b) {
        b.Field("firstTag", &HashTagController::firstTag)
            .Field("secondTag", &HashTagController::secondTag)
            .Field("searchPanel", &HashTagController::searchPanel)
            .Field("searchResultPanel", &HashTagController::searchResultPanel);
    }
};

} // namespace vr
