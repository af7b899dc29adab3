// The list of the server's topics that opens over the upload form: one tag "#topic" per topic, the work's
// own topics in the highlight colour; a tap closes the list and hands the topic to the opener. It asks the
// server again every 2 s until an answer comes.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/SearchRecords.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace vr {

class ZAVTopicSelectCell final : public engine::Component {
public:
    void OnClick() {
        if (DidSelectAction)
            DidSelectAction(Index);
    }
    void Setup(const std::string& name, int index);
    void SetDidSelectListener(std::function<void(int)> listener) { DidSelectAction = std::move(listener); }

    std::function<void(int)> DidSelectAction;
    int Index{0};
    engine::Ref<engine::Text> TopicName;

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVTopicSelectCell>& b);

private:
    bool m_wired{false};
};

class ZAVTopicSelectListController final : public engine::Component {
public:
    static constexpr double kRetrySeconds = 2.0;
    static constexpr const char* kDefaultTemplate = "VideoEditor/TopicSelectList";

    // Makes the list from its template under the parent; null when the template cannot be built.
    static ZAVTopicSelectListController* Show(const std::string& TopicListPrefeb,
                                              engine::RectTransform* parent,
                                              std::function<void(const TopicInfo&)> callback);

    // The highlight of a topic the work has, and the colour of any other.
    static engine::Color ChosenColour() { return {1.0f, 0.13333f, 0.42745f, 1.0f}; }
    static engine::Color OtherColour() { return {1, 1, 1, 0.15f}; }

    // A cell template by resource path.
    std::string ItemPrefeb{"VideoEditor/TopicSelectCell"};
    engine::Ref<engine::RectTransform> contentTran;
    std::optional<QHListResult<TopicInfo>> TopicListResult;
    std::function<void(const TopicInfo&)> Callback;
    bool isResultSuccess{false};
    // Requests sent so far, for tests.
    int requests{0};

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVTopicSelectListController>& b);

private:
    void Load();
    void BuildCells();
    void Select(int index);
};

// On the upload form's topic tags: pointer enter and exit only make sure the tag has an image.
class TopicScript final : public engine::Component,
                          public engine::PointerEnterHandler,
                          public engine::PointerExitHandler {
public:
    void OnPointerEnter(const engine::PointerEvent&) override { EnsureImage(); }
    void OnPointerExit(const engine::PointerEvent&) override { EnsureImage(); }

    static void Describe(engine::TypeBuilder<TopicScript>&) {}

private:
    void EnsureImage();
};

} // namespace vr
