/*
 * Keeps the phone shell's shared state in two engine services: one builds the facade, the other
 * loads the page addresses, from which the facade copies its host. The profile in use is chosen in
 * order of preference: the stored custom one, the stored list index, then the first entry. Screen
 * turns are coroutines handed to one lasting component. The address checks all rest on Origin,
 * which reduces an address to a comparable form.
 */
#include "shell/phone/HomeFacade.h"

#include "engine/app/ConfigFile.h"
#include "engine/app/Settings.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "shell/panels/PanelManager.h"

namespace vr {

// Where the screen turns run: a component of its own, so they end with the run, never with a scene.
class HomeFacadeRoutines final : public engine::Component {};
ENGINE_COMPONENT(HomeFacadeRoutines)

namespace {
// Both strings name values already stored on devices; changing one would leave the old value
// unread.
constexpr const char* kCustomKey = "customviewvalue";
constexpr const char* kIndexKey = "GlassSelectIndex";

struct HomeFacadeHolder {
    HomeFacade facade;
    // Works on the member directly: instence() would ask for this same service while it is still
    // being built.
    HomeFacadeHolder() {
        facade.InitCurrentGlassViewSeting();
        facade.configHost();
        facade.phoneAreaValue.code = "86";
    }
};

// A missing key or a value that is not a string gives an empty string.
std::string Text(const nlohmann::ordered_json& config, const char* key) {
    auto v = config.find(key);
    return v != config.end() && v->is_string() ? v->get<std::string>() : std::string();
}

struct PagesHolder {
    HomeFacade::Pages pages;
    std::string h5Host;
    PagesHolder() {
        auto config = engine::ConfigFile::Load("ConfigFile/PhonePages", "PhonePages.json");
        h5Host = Text(config, "h5Host");
        pages.feedback = Text(config, "feedback");
        pages.privacyPolicy = Text(config, "privacyPolicy");
        pages.userAgreement = Text(config, "userAgreement");
    }
};

// "scheme://host:port" of an http or https address, lower case; empty for anything else.
std::string Origin(const std::string& url) {
    // The whole address is lowered, path included, which is harmless because the result is used
    // for comparison and not for loading.
    std::string lower;
    for (char c : url)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    size_t scheme = lower.find("://");
    if (scheme == std::string::npos)
        return {};
    std::string name = lower.substr(0, scheme);
    if (name != "http" && name != "https")
        return {};
    // The host part starts after the three characters of "://" and ends at the first path, query
    // or fragment mark, or at the end of the text.
    size_t end = lower.find_first_of("/?#", scheme + 3);
    std::string authority =
        lower.substr(scheme + 3, end == std::string::npos ? std::string::npos : end - scheme - 3);
    // a user part could make "https://m.host@other" look like the app's host
    if (authority.empty() || authority.find('@') != std::string::npos ||
        authority.find('\\') != std::string::npos)
        return {};
    // Writing out the default port makes an https address without a port equal to the same host
    // with ":443", and likewise ":80" for http.
    if (authority.find(':') == std::string::npos)
        authority += name == "https" ? ":443" : ":80";
    return name + "://" + authority;
}
} // namespace

HomeFacade& HomeFacade::instence() {
    return engine::Engine::Current().Service<HomeFacadeHolder>().facade;
}

const HomeFacade::Pages& HomeFacade::pages() {
    return engine::Engine::Current().Service<PagesHolder>().pages;
}

// The root should have no trailing slash, since "/h5" is appended as it stands. The holder is
// changed before configHost runs, because that call copies the host from it.
void HomeFacade::UseServer(const std::string& root) {
    auto& holder = engine::Engine::Current().Service<PagesHolder>();
    holder.h5Host = root + "/h5";
    holder.pages.feedback = root + "/h5/feedback";
    holder.pages.privacyPolicy = root + "/h5/privacy";
    holder.pages.userAgreement = root + "/h5/agreement";
    instence().configHost();
}

// H5Host is a copy, so a later change of the holder's host needs another call.
void HomeFacade::configHost() {
    H5Host = engine::Engine::Current().Service<PagesHolder>().h5Host;
}

bool HomeFacade::IsOwnPage(const std::string& url) const {
    std::string own = Origin(H5Host);
    // Without the empty test, an unset host and an address that is not a web page would both give
    // an empty origin and count as equal.
    return !own.empty() && Origin(url) == own;
}

bool HomeFacade::IsWebAddress(const std::string& url) {
    return !Origin(url).empty();
}

// The slot is a reference to the last known component, so the one made here is reused by later
// turns. It is built again if the slot is found empty.
void HomeFacade::Run(engine::Coroutine routine) {
    auto& slot = engine::LastInstance<HomeFacadeRoutines>();
    if (!slot) {
        auto* object = engine::SceneObject::Create("HomeFacade");
        engine::DontDestroyOnLoad(object);
        slot = object->AddComponent<HomeFacadeRoutines>();
    }
    slot->StartCoroutine(std::move(routine));
}

engine::Coroutine HomeFacade::SetScreenOrientation(engine::ScreenOrientation orientation,
                                                   std::function<void()> ready) {
    co_await engine::EndOfFrame();
    engine::Screen::SetOrientation(orientation);
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    // An empty callback is allowed; the screen still turns.
    if (ready)
        ready();
}

void HomeFacade::SetOrientationPortrait(std::function<void()> ready) {
    // Set at once, while the turn itself waits for the end of the frame.
    isHomePage = true;
    Run(SetScreenOrientation(engine::ScreenOrientation::Portrait, std::move(ready)));
}

void HomeFacade::SetOrientationLandscape(std::function<void()> ready) {
    if (auto* panels = PanelManager::instence())
        panels->CloseMsgPanel();
    Run(SetScreenOrientation(engine::ScreenOrientation::LandscapeLeft, std::move(ready)));
}

// The values follow the field order of GlassViewSeting, so reordering that struct would silently
// shift them. In entry 1, 0.062 is the separation, 0.037 the screenDis, 0.26 and 0.27 the
// distortion pair and 50 the fov. The leading number equals the position in the list.
std::vector<GlassViewSeting> HomeFacade::BuiltInGlasses() {
    return {
        {0, "glass_vesk_mini", 0.060f, 0.035f, 0.038f, 0.198f, 0.088f, 54},
        {1, "glass_cardboard_2015", 0.062f, 0.035f, 0.037f, 0.26f, 0.27f, 50},
        {2, "glass_cardboard_2014", 0.060f, 0.035f, 0.042f, 0.441f, 0.156f, 40},
    };
}

void HomeFacade::InitCurrentGlassViewSeting() {
    // The call gives null when the stored text is unreadable and no profile is set yet, as on
    // first use; the choice then goes on below.
    if (engine::Settings::HasKey(kCustomKey) && GetCustomViewSetingValue())
        return;
    // an empty list has no first entry: the first built-in profile stands in
    if (glassItems.empty()) {
        SetCurrentGlassViewSeting(BuiltInGlasses().front());
        return;
    }
    if (!engine::Settings::HasKey(kIndexKey)) {
        SetCurrentGlassViewSeting(glassItems.front());
        return;
    }
    int index = engine::Settings::GetInt(kIndexKey);
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    // With three entries, a stored 7 falls back to 0.
    if (index < 0 || size_t(index) >= glassItems.size())
        index = 0;
    SetCurrentGlassViewSeting(glassItems[size_t(index)]);
    // The profile's own index field is not updated by the call above, so the chosen position is
    // kept here.
    currentGlassIndex = index;
    currentGlassViewName = glassItems[size_t(index)].glassName;
}

// Loads the stored custom profile over the current one and returns a pointer to the current one.
// With no stored value or an unreadable one, that is whatever was set before, possibly null.
GlassViewSeting* HomeFacade::GetCustomViewSetingValue() {
    if (engine::Settings::HasKey(kCustomKey)) {
        std::string stored = engine::Settings::GetString(kCustomKey);
        if (auto g = GlassViewSeting::FromJson(stored)) {
            // The name is replaced whatever the stored text says.
            g->glassName = "custom";
            currentGlassViewSeting = *g;
        } else {
            engine::Log::Warning("[Glasses]: the stored custom glasses cannot be read; the chosen ones stay");
        }
    }
    return CurrentGlassViewSeting();
}

// Copies everything except the index: with a current index of 0, applying the profile numbered 2
// brings its name and lens values but leaves 0. A first call starts from index 0.
void HomeFacade::SetCurrentGlassViewSeting(const GlassViewSeting& g) {
    if (!currentGlassViewSeting)
        currentGlassViewSeting = GlassViewSeting{};
    int32_t index = currentGlassViewSeting->index;
    *currentGlassViewSeting = g;
    currentGlassViewSeting->index = index;
}

// Sets the lens values and keeps name and index. The order differs from the struct, with fov first
// and h before w; as all six are floats, the compiler will not notice swapped arguments.
void HomeFacade::SetCurrentGlassViewSeting(float fov, float distortionDis_h, float distortionDis_w,
                                           float offset, float screenDis, float separation) {
    if (!currentGlassViewSeting)
        currentGlassViewSeting = GlassViewSeting{};
    auto& g = *currentGlassViewSeting;
    g.fov = fov;
    g.distortionDis_h = distortionDis_h;
    g.distortionDis_w = distortionDis_w;
    g.offset = offset;
    g.screenDis = screenDis;
    g.separation = separation;
}

// Points into the facade's own member, so writing through it changes the profile in use.
GlassViewSeting* HomeFacade::CurrentGlassViewSeting() {
    return currentGlassViewSeting ? &*currentGlassViewSeting : nullptr;
}

// Once stored, this profile wins over the saved list index the next time
// InitCurrentGlassViewSeting runs. Without a current profile nothing is written.
void HomeFacade::SetCustomViewSetingValue() {
    if (!currentGlassViewSeting)
        return;
    std::string json = currentGlassViewSeting->ToJson();
    engine::Settings::SetString(kCustomKey, json);
    engine::Settings::Save();
    engine::Log::Info("[Glasses]: " + json);
    engine::Log::Info("自定义 保存成功");
}

// Looks at the key alone, so a stored value that cannot be read counts as well.
bool HomeFacade::IsUseCustomViewSeting() const {
    return engine::Settings::HasKey(kCustomKey);
}

// Removes the stored value only; the profile in memory stays until another is set.
void HomeFacade::ClearCustomViewSeting() {
    if (engine::Settings::HasKey(kCustomKey))
        engine::Settings::DeleteKey(kCustomKey);
}

} // namespace vr
