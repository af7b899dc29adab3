// The demo server's cloud space behind the fake API server, with a user logged in: what the cloud requests
// and the transfer engine meet is what `./dev run` meets.
#pragma once

#include "DemoCloud.h"
#include "account/AccountFixture.h"

#include <map>
#include <memory>
#include <string>

namespace vr::testing {

inline void MountDemoCloud(platform::testing::FakeApiServer& server, vidro::server::DemoCloud& cloud) {
    for (const char* path : {"/vr/cloudisk/resource/by_user", "/vr/cloudisk/resource/user_storage",
                             "/vr/cloudisk/resource/require_upload", "/vr/cloudisk/resource/add_info",
                             "/vr/cloudisk/resource/require_download", "/vr/cloudisk/resource/rename",
                             "/vr/cloudisk/resource/delete"}) {
        server.On(path, [&cloud, &server](const platform::testing::FakeApiServer::Request& req) {
            vidro::server::DemoCloud::Query query;
            for (const auto& [k, v] : req.query)
                query.emplace(k, v);
            platform::testing::FakeApiServer::Reply reply;
            reply.body = cloud.Answer(req.path, query, req.body, server.Url()).value_or("{}");
            return reply;
        });
    }
}

class CloudTest : public AccountTest {
protected:
    CloudTest() {
        MountDemoCloud(server, cloud);
        LogIn();
    }

    vidro::server::DemoCloud cloud{{}, world.root() / "cloud-store"};
};

} // namespace vr::testing
