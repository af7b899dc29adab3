// What a web page posts to the app, and the addresses the web view is asked to open: any text. The
// message reader never throws, and an address that is not http or https never counts as a web page.
#include "shell/panels/WebviewCotroller.h"
#include "shell/phone/HomeFacade.h"
#include "support/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzRun run;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto msg = vr::WebViewMsg::Parse(text);
    (void)msg;
    if (vr::HomeFacade::IsWebAddress(text)) {
        std::string lower;
        for (char c : text.substr(0, 8))
            lower += char(std::tolower(static_cast<unsigned char>(c)));
        fuzzing::Expect(lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0,
                        "an address of another scheme counted as a web page");
    }
    return 0;
}
