/*
 * Reads a JSON file once when mounted and serves its text at a GET route, so later edits of the
 * file don't show.
 */
#include "DemoCamera.h"

#include <fmt/core.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vidro::server {

void MountDemoCamera(httplib::Server& server, const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("no " + file.string());
    auto camera = nlohmann::ordered_json::parse(in);
    std::string text = camera.dump();
    // The handler holds its own copy of the text because it runs after this function has returned.
    server.Get("/camera/link", [text](const httplib::Request& req, httplib::Response& res) {
        fmt::print("GET {} -> 200 (camera)\n", req.path);
        std::fflush(stdout);
        res.set_content(text, "application/json");
    });
}

} // namespace vidro::server
