// The web view's channel to its helper program, with a scripted helper in place of the browser engine:
// readiness, page loads, titles, the page's messages with its address, script results and messages to
// the page all arrive on the main thread; lines that are no JSON are skipped; a view that goes away ends
// its helper, and a missing helper leaves a view that never becomes ready.
#include "platform/WebView.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kHelper = R"(#!/usr/bin/env python3
import json, sys
def say(**line):
    print(json.dumps(line), flush=True)
print("not json", flush=True)
say(ev="ready")
for text in sys.stdin:
    j = json.loads(text)
    cmd = j.get("cmd")
    if cmd == "load":
        say(ev="title", title="Page " + j["url"][-1])
        say(ev="finished", url=j["url"], ok=True)
        say(ev="message", text='{"type":"closePage"}', url=j["url"])
    elif cmd == "eval":
        say(ev="eval", id=j["id"], ok=True, result="null" if "history" in j["script"] else "")
    elif cmd == "post":
        say(ev="message", text="echo:" + j["message"], url="")
    elif cmd == "ua":
        say(ev="title", title="ua:" + j["value"])
    elif cmd == "quit":
        break
)";

TEST(HelperWebViewTest, TheChannelCarriesLoadsMessagesScriptsAndEndsWithTheView) {
    engine::testing::World world;
    fs::path helper = world.root() / "fake-webview";
    std::ofstream(helper) << kHelper;
    ::chmod(helper.c_str(), 0755);

    std::vector<std::string> seen;
    {
        platform::HelperWebView view(helper.string());
        view.onTitleChanged = [&](const std::string& t) { seen.push_back("title " + t); };
        view.onPageFinished = [&](const std::string& u, bool ok) {
            seen.push_back("finished " + u + (ok ? " ok" : ""));
        };
        view.onPageMessage = [&](const std::string& m, const std::string& u) {
            seen.push_back("message " + m + " " + u);
        };
        ASSERT_TRUE(world.RunUntil([&] { return view.initialized(); }, 10))
            << "the helper never said it is ready";
        view.SetUserAgent("agent");
        view.LoadUrl("https://m.example/1");
        std::string result = "?";
        bool ok = false;
        view.EvaluateScript("window.history.state", [&](bool good, const std::string& r) {
            ok = good;
            result = r;
        });
        view.PostMessageToPage("hi");
        ASSERT_TRUE(world.RunUntil([&] { return seen.size() >= 5 && result != "?"; }, 10));
        EXPECT_TRUE(ok);
        EXPECT_EQ(result, "null");
        EXPECT_EQ(seen, (std::vector<std::string>{
                            "title ua:agent", "title Page 1", "finished https://m.example/1 ok",
                            R"(message {"type":"closePage"} https://m.example/1)", "message echo:hi "}));
        // a script whose answer comes after the view is gone answers no one
        view.EvaluateScript("late", [&](bool, const std::string&) { seen.push_back("late answer"); });
    }
    world.RunFrames(5);
    EXPECT_EQ(seen.back(), "message echo:hi ");

    platform::HelperWebView missing((world.root() / "no-such-helper").string());
    world.RunFrames(5);
    EXPECT_FALSE(missing.initialized());
    missing.LoadUrl("https://m.example/");
}

} // namespace
