/*
 * Serves the phone's web pages and its banner list. MountPages registers handlers that fill one
 * HTML template and log each request, while Answer builds the banners as JSON, each linking back
 * to the feedback page. The pages' script posts a message to the app when the web view offers a
 * handler, and shows on the page what was sent and received. No state is kept between requests.
 */
#include "DemoPhone.h"

#include "DemoEnvelope.h"

#include <fmt/core.h>
#include <httplib.h>

namespace vidro::server {

namespace {

// A page of the app's web host: a title, some words, and buttons that post messages to the app.
std::string Page(const std::string& title, const std::string& body, const std::string& script = "") {
    // Doubled braces come out as single ones; {0} is the title, used twice, {1} the body and {2}
    // the script. The values go in without HTML escaping, so callers pass fixed text and nothing
    // taken from the request.
    return fmt::format(R"html(<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>{0}</title>
<style>body{{font-family:sans-serif;margin:24px;color:#1b1f2b}} button{{font-size:20px;padding:12px 24px;margin:8px 0;
background:#e8423f;color:#fff;border:0;border-radius:8px}}</style>
<script>
function toApp(type) {{
  var text = JSON.stringify({{type: type}});
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vidro)
    window.webkit.messageHandlers.vidro.postMessage(text);
  document.getElementById('sent').textContent = 'sent: ' + text;
}}
window.addEventListener('message', function (e) {{ document.getElementById('got').textContent = 'got: ' + e.data; }});
{2}
</script></head>
<body><h1>{0}</h1>{1}
<p><button onclick="toApp('closePage')">Close</button></p>
<p id="sent"></p><p id="got"></p></body></html>
)html",
                       title, body, script);
}

void Html(httplib::Response& res, const std::string& text, const httplib::Request& req) {
    fmt::print("GET {} -> 200 (phone page)\n", req.path);
    // Flushing makes the line show at once even when the output goes to a pipe or a file.
    std::fflush(stdout);
    res.set_content(text, "text/html; charset=utf-8");
}

} // namespace

// The handlers capture nothing, so they need no DemoPhone object and stay valid after this
// returns.
void DemoPhone::MountPages(httplib::Server& server) {
    server.Get("/h5/feedback", [](const httplib::Request& req, httplib::Response& res) {
        // ?close=1: the page closes itself once it has loaded (the window test's page)
        std::string script = req.get_param_value("close") == "1"
                                 ? "window.addEventListener('load', function () { setTimeout(function () { "
                                   "toApp('closePage'); }, 300); });"
                                 : "";
        Html(res,
             Page("问题反馈 Feedback",
                  "<p>Tell us what went wrong.</p><textarea rows=5 style='width:100%'></textarea>", script),
             req);
    });
    server.Get("/h5/privacy", [](const httplib::Request& req, httplib::Response& res) {
        Html(res, Page("隐私政策 Privacy Policy", "<p>The demo keeps nothing about you beyond this run.</p>"),
             req);
    });
    server.Get("/h5/agreement", [](const httplib::Request& req, httplib::Response& res) {
        Html(res, Page("用户协议 User Agreement", "<p>Be kind to the other viewers.</p>"), req);
    });
    // The account-deletion page: the real one logs in with the token it is handed; the demo only asks
    // for a token and never shows it.
    server.Get("/h5/token-login", [](const httplib::Request& req, httplib::Response& res) {
        // A missing parameter reads as empty, so it counts as no token. The page then has no
        // delete button and offers only the template's Close.
        bool token = !req.get_param_value("tmpToken").empty();
        std::string body = token ? "<p>Deleting the account removes its works and points.</p>"
                                   "<p><button onclick=\"toApp('writeOff')\">Delete my account</button></p>"
                                 : "<p>No login was handed to this page.</p>";
        Html(res, Page("注销账号 Delete account", body), req);
    });
}

std::optional<std::string> DemoPhone::Answer(const std::string& path, const std::string& base) const {
    if (path == "/vr/business/optionConfig/getActivityConfig") {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        // The weights fall as the number rises: banners 1, 2 and 3 get 3, 2 and 1. The base makes
        // both addresses absolute.
        for (int i = 1; i <= 3; ++i)
            list.push_back({{"icon", fmt::format("{}/media/cover{}_poster.png", base, i)},
                            {"url", fmt::format("{}/h5/feedback?activity={}", base, i)},
                            {"weight", 4 - i}});
        return Ok({{"activityList", list}}).dump();
    }
    return std::nullopt;
}

} // namespace vidro::server
