// vidro-webview: the app's web pages in a WebKitGTK window, apart from the app's frame loop. The app
// sends one JSON object a line on standard input ("ua", "load", "eval", "post", "quit"); the helper
// answers on standard output ("ready", "message", "title", "finished", "eval"). Pages post to the app
// with window.webkit.messageHandlers.vidro.postMessage(text).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Json = nlohmann::json;

// Set in main() before the loop starts; the callbacks and commands use it without a null check.
WebKitWebView* g_view = nullptr;
// Carries a failure from OnLoadFailed() to the "finished" line, since WebKit reports the end of a
// failed load as well.
bool g_loadFailed = false;

// dump() escapes line breaks inside strings, so the newline added here is the only one and marks
// the end of the object. The flush is needed because output to a pipe is buffered in blocks.
void Emit(const Json& line) {
    std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string Uri() {
    // Null until a first address is loaded.
    const char* uri = webkit_web_view_get_uri(g_view);
    return uri ? uri : "";
}

// Undefined becomes an empty text and null the word "null"; other values go through JavaScript's
// own conversion, so 5 gives "5" and a plain object "[object Object]".
std::string ValueText(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value))
        return "";
    if (jsc_value_is_null(value))
        return "null";
    char* s = jsc_value_to_string(value);
    std::string text = s ? s : "";
    // The converted string belongs to the caller.
    g_free(s);
    return text;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    // The value is owned by the result, so it is not released here.
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    Emit({{"ev", "message"}, {"text", ValueText(value)}, {"url", Uri()}});
}

void OnTitle(GObject*, GParamSpec*, gpointer) {
    const char* title = webkit_web_view_get_title(g_view);
    Emit({{"ev", "title"}, {"title", title ? title : ""}});
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer) {
    g_loadFailed = true;
    // FALSE leaves the failure unhandled, so WebKit goes on to show its own error page.
    return FALSE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    // Each new load starts clean, or one failure would mark the later pages as failed too.
    if (event == WEBKIT_LOAD_STARTED)
        g_loadFailed = false;
    if (event == WEBKIT_LOAD_FINISHED)
        Emit({{"ev", "finished"}, {"url", Uri()}, {"ok", !g_loadFailed}});
}

void OnEvaluated(GObject* object, GAsyncResult* result, gpointer data) {
    // The id travels inside the pointer value itself, so there is nothing to free.
    int id = GPOINTER_TO_INT(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
    // No value means the script failed. The message is copied into the line before the error is
    // freed.
    if (!value) {
        Emit({{"ev", "eval"}, {"id", id}, {"ok", false}, {"result", error ? error->message : ""}});
        if (error)
            g_error_free(error);
        return;
    }
    Emit({{"ev", "eval"}, {"id", id}, {"ok", true}, {"result", ValueText(value)}});
    // The finish call hands over a reference that must be given back.
    g_object_unref(value);
}

// Runs a script in the page. An id of 0 means nobody waits for the result: no callback is set and
// no "eval" line follows.
void Evaluate(const std::string& script, int id) {
    webkit_web_view_evaluate_javascript(g_view, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                        nullptr, id ? OnEvaluated : nullptr, GINT_TO_POINTER(id));
}

// Only web addresses are loaded, whatever the app asks.
bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void Run(const Json& j) {
    if (!j.is_object())
        return;
    // A missing or unknown command matches no branch and is ignored.
    std::string cmd = j.value("cmd", "");
    if (cmd == "ua") {
        webkit_settings_set_user_agent(webkit_web_view_get_settings(g_view), j.value("value", "").c_str());
    } else if (cmd == "load") {
        // A refused address is answered as a failed load, so the app still gets its "finished"
        // line.
        std::string url = j.value("url", "");
        if (IsWebAddress(url))
            webkit_web_view_load_uri(g_view, url.c_str());
        else
            Emit({{"ev", "finished"}, {"url", url}, {"ok", false}});
    } else if (cmd == "eval") {
        Evaluate(j.value("script", ""), j.value("id", 0));
    } else if (cmd == "post") {
        // the text reaches the page as the data of a message event
        Json data = j.value("message", "");
        // dump() adds the quotes and escapes, turning the text into a script literal: a"b becomes
        // "a\"b" and cannot end the string early.
        Evaluate("window.dispatchEvent(new MessageEvent('message', {data: " + data.dump() + "}));", 0);
    } else if (cmd == "quit") {
        // Makes gtk_main() return, and main() then ends with 0.
        gtk_main_quit();
    }
}

// Handles one line per call. TRUE keeps the watch, FALSE removes it.
gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer) {
    // Input is tested before hang-up, so lines still waiting when the app closes its end are read
    // first.
    if (condition & G_IO_IN) {
        gchar* line = nullptr;
        gsize length = 0;
        GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
        if (status == G_IO_STATUS_NORMAL && line) {
            // Parsed without exceptions: a malformed line is dropped and the next one is read as
            // usual.
            auto j = Json::parse(std::string(line, length), nullptr, false);
            g_free(line);
            if (!j.is_discarded())
                Run(j);
            return TRUE;
        }
        // End of input and read errors fall through to the quit below; "again" only means that no
        // full line is there yet.
        g_free(line);
        if (status == G_IO_STATUS_AGAIN)
            return TRUE;
    }
    // the app has gone
    gtk_main_quit();
    return FALSE;
}

} // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280;
    // Stops one short of the end so that argv[i + 1] exists. "--size 540x960" sets both numbers,
    // while a value that does not begin with a number leaves 720 by 1280.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    // The checking form returns on a missing display instead of ending the process, which lets the
    // helper exit with its own code 2.
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "vidro-webview: no display\n");
        return 2;
    }
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Connected before the handler is registered, so no message can slip by. The signal's detail
    // and the registered name must stay the same.
    g_signal_connect(content, "script-message-received::vidro", G_CALLBACK(OnScriptMessage), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "vidro");
    g_view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    g_signal_connect(g_view, "notify::title", G_CALLBACK(OnTitle), nullptr);
    g_signal_connect(g_view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(g_view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "vidro web view");
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(g_view));
    // closing the window is the page's own way out: the app hears it as the page closing itself
    g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                         // Has the shape of a page's own message. TRUE keeps GTK from destroying
                         // the window, so the helper runs on until "quit" or the end of its input.
                         Emit({{"ev", "message"}, {"text", R"({"type":"closePage"})"}, {"url", Uri()}});
                         return TRUE;
                     }),
                     nullptr);
    gtk_widget_show_all(window);

    GIOChannel* input = g_io_channel_unix_new(0);
    // Hang-up and error are watched too, so the helper also wakes when the app ends without a
    // "quit".
    g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    // Sent once the view and the input watch exist; commands are carried out when the loop below
    // runs.
    Emit({{"ev", "ready"}});
    gtk_main();
    return 0;
}
