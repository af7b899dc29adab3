/*
 * Fills the publish notice with localized texts on each display and wires its two buttons once, in
 * Start. The upload tip is a pattern completed with the creators' login and host from the current
 * page links, while the three tags are plain table texts.
 */
#include "create/album/ZAVcrowdFundingController.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "net/login/PageLinks.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(ZAVcrowdFundingController)

namespace {

std::string Text(const char* key) {
    // A key the table lacks gives an empty text, so the label goes blank.
    return LauguageMgr::GetInstance().ShowText(key).value_or(std::string());
}

// The table's text with {0} and {1}; a text whose braces do not fit shows as it stands.
std::string Formatted(const std::string& text, const std::string& first, const std::string& second) {
    // The pattern is known only at run time, so a bad one, such as one asking for {2}, shows up as
    // an exception here and must not stop the form from opening.
    try {
        return fmt::format(fmt::runtime(text), first, second);
    } catch (const fmt::format_error& e) {
        engine::Log::Warning(std::string("[Publish notice]: the text cannot be formatted: ") + e.what());
        return text;
    }
}

} // namespace

void ZAVcrowdFundingController::Describe(engine::TypeBuilder<ZAVcrowdFundingController>& b) {
    using C = ZAVcrowdFundingController;
    DescribeForm(b);
    b.Field("upload_tip", &C::upload_tip)
        .Field("tag1", &C::tag1)
        .Field("tag2", &C::tag2)
        .Field("tag3", &C::tag3)
        .Field("SupportBtn", &C::SupportBtn)
        .Field("CloseBtn", &C::CloseBtn);
}

void ZAVcrowdFundingController::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVcrowdFundingController::Start() {
    // The link is looked up at the click, so it is the one current at that moment.
    EventTriggerListener::BindClick(SupportBtn.get(), this,
                                    [] { engine::Application::OpenURL(PageLinks::Current().crowdfunding); });
    EventTriggerListener::BindClick(CloseBtn.get(), this, [this] { CloseUIForm(); });
}

void ZAVcrowdFundingController::Display() {
    BaseUIForm::Display();
    // Texts and links are read anew on each display, so a change between two openings is picked
    // up.
    const auto& links = PageLinks::Current();
    if (upload_tip)
        upload_tip->SetText(Formatted(Text("upload_sub_tip"), links.creatorsLogin, links.creatorsHost));
    if (tag1)
        tag1->SetText(Text("rcrowd_tag1"));
    if (tag2)
        tag2->SetText(Text("rcrowd_tag2"));
    if (tag3)
        tag3->SetText(Text("rcrowd_tag3"));
}

} // namespace vr
