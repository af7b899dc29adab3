// The demo server's cloud space behind the fake API server, with a user logged in: what the cloud requests
// and the transfer engine meet is what `./dev run` meets.
#pragma once

#include "DemoCloud.h"
#include "account/AccountFixture.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vr::testing {

// Routes into a demo part the test owns. The part usually goes before the fake server does (a member
// of a derived fixture, a later local), while the server's threads may still be answering the app's last
// requests: when this goes, the routes close, after waiting for an answer under way.
class MountedRoutes {
public:
    using Request = platform::testing::FakeApiServer::Request;
    using Reply = platform::testing::FakeApiServer::Reply;

    MountedRoutes() = default;
    MountedRoutes(MountedRoutes&&) = default;
    MountedRoutes& operator=(MountedRoutes&& other) {
        Close();
        m_gate = std::move(other.m_gate);
        return *this;
    }
    ~MountedRoutes() { Close(); }

    template <class Answer>
    void On(platform::testing::FakeApiServer& server, const char* path, Answer answer) {
        server.On(path, [gate = m_gate, answer = std::move(answer)](const Request& req) {
            std::lock_guard lock(gate->mutex);
            if (!gate->open) {
                Reply gone;
                gone.status = 503;
                return gone;
            }
            return answer(req);
        });
    }

private:
    struct Gate {
        std::mutex mutex;
        bool open{true};
    };
    void Close() {
        if (!m_gate)
            return;
        std::lock_guard lock(m_gate->mutex);
        m_gate->open = false;
    }
    std::shared_ptr<Gate> m_gate{std::make_shared<Gate>()};
};

[[nodiscard]] inline MountedRoutes MountDemoCloud(platform::testing::FakeApiServer& server,
                                                  vidro::server::DemoCloud& cloud) {
    MountedRoutes routes;
    for (const char* path : {"/vr/cloudisk/resource/by_user", "/vr/cloudisk/resource/user_storage",
                             "/vr/cloudisk/resource/require_upload", "/vr/cloudisk/resource/add_info",
                             "/vr/cloudisk/resource/require_download", "/vr/cloudisk/resource/rename",
                             "/vr/cloudisk/resource/delete"}) {
        routes.On(server, path, [&cloud, &server](const MountedRoutes::Request& req) {
            vidro::server::DemoCloud::Query query;
            for (const auto& [k, v] : req.query)
                query.emplace(k, v);
            MountedRoutes::Reply reply;
            reply.body = cloud.Answer(req.path, query, req.body, server.Url()).value_or("{}");
            return reply;
        });
    }
    return routes;
}

class CloudTest : public AccountTest {
protected:
    CloudTest() { LogIn(); }

    vidro::server::DemoCloud cloud{{}, world.root() / "cloud-store"};
    MountedRoutes cloudRoutes{MountDemoCloud(server, cloud)};
};

} // namespace vr::testing
