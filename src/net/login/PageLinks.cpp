/*
 * Reads the page addresses from the configuration and hands them out by const reference.
 * LoadedLinks fills a PageLinks in its constructor, the engine holds it as a service, and Current
 * returns the links inside it. An address that the configuration lacks is an empty string, so
 * callers must be ready for that.
 */
#include "net/login/PageLinks.h"

#include "engine/app/ConfigFile.h"
#include "engine/core/Engine.h"

namespace vr {

namespace {

std::string Text(const nlohmann::ordered_json& config, const char* group, const char* key) {
    auto g = config.find(group);
    // An absent group, a missing key and a value of the wrong type all end in an empty string, so
    // a malformed entry costs one link and raises no exception.
    if (g == config.end() || !g->is_object())
        return {};
    auto v = g->find(key);
    return v != g->end() && v->is_string() ? v->get<std::string>() : std::string();
}

struct LoadedLinks {
    PageLinks links;
    LoadedLinks() {
        auto config = engine::ConfigFile::Load(PageLinks::kResource, PageLinks::kOverrideFile);
        links.privacyPolicy = Text(config, "privacyPolicy", "default");
        links.privacyPolicyEnglish = Text(config, "privacyPolicy", "en_US");
        links.userAgreement = Text(config, "userAgreement", "default");
        links.userAgreementEnglish = Text(config, "userAgreement", "en_US");
        links.openSourceNotice = Text(config, "openSourceNotice", "default");
        links.creatorsLogin = Text(config, "creatorsLogin", "default");
        links.creatorsHost = Text(config, "creatorsLogin", "host");
        links.crowdfunding = Text(config, "crowdfunding", "default");
        links.pointsRules = Text(config, "pointsRules", "default");
        links.defaultSong = Text(config, "defaultSong", "default");
    }
};

} // namespace

const PageLinks& PageLinks::Current() {
    return engine::Engine::Current().Service<LoadedLinks>().links;
}

std::string PageLinks::PrivacyPolicyFor(const std::string& languageCode) const {
    // The match is exact: "en" or "en_GB" gets the default page.
    return languageCode == "en_US" ? privacyPolicyEnglish : privacyPolicy;
}

std::string PageLinks::UserAgreementFor(const std::string& languageCode) const {
    return languageCode == "en_US" ? userAgreementEnglish : userAgreement;
}

} // namespace vr
