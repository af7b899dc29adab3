/*
 * Joins an endpoint path to the API host that a stored setting picks: CreateUrl chooses one of
 * four configured roots, and BuildUri parses that root and puts the path in. No result is kept
 * here between calls, so each URL is built from the setting as it reads at that moment.
 */
#include "net/http/ZAVAPIFactory.h"

#include "engine/app/Settings.h"
#include "net/http/NetConfig.h"
#include "net/http/RequestUri.h"

namespace vr {

std::string ZAVAPIFactory::DevelopRoot() {
    return NetConfig::Current().DevelopRoot;
}
std::string ZAVAPIFactory::TestRootHost() {
    return NetConfig::Current().TestRootHost;
}
std::string ZAVAPIFactory::ForeignRoot() {
    return NetConfig::Current().ForeignRoot;
}
std::string ZAVAPIFactory::ForeignRootTest() {
    return NetConfig::Current().ForeignRootTest;
}

std::string ZAVAPIFactory::CreateUrl(const std::string& path) {
    std::string root;
    switch (engine::Settings::GetInt("ServerType", 0)) {
    case 1:
        root = TestRootHost();
        break;
    case 3:
        root = ForeignRootTest();
        break;
    case 4:
        root = ForeignRoot();
        break;
    // An unset setting reads as 0 and lands here, as do 2 and every other number without a case.
    default:
        root = DevelopRoot();
        break;
    }
    return BuildUri(path, root).value_or(std::string());
}

std::optional<std::string> ZAVAPIFactory::BuildUri(const std::string& path, const std::string& hostUrl) {
    auto uri = RequestUri::Parse(hostUrl);
    if (!uri)
        return std::nullopt;
    // Otherwise a query or fragment in the configured root would be carried into the endpoint's
    // URL.
    uri->ClearQueryAndFragment();
    uri->SetPath(path);
    return uri->AbsoluteUri();
}

} // namespace vr
