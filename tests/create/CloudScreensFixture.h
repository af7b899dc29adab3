// The cloud space's screens against the fake API server: files, pages, shares answered per route, with
// helpers to open the forms and read their rows.
#pragma once

#include "account/AccountFixture.h"

#include "create/cloud/ZAVCloudNet.h"
#include "create/cloud/ZAVCloudResListPanel.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "widgets/IStatus.h"

#include <fstream>
#include <string>

namespace vr::testing {

// Builds the cloud space's JSON answers and gives tests a base class that reads its screens back
// as plain values. A test routes answers made with CloudPage or CloudFile, opens the list, then
// waits or scrolls until the rows it expects are there. The helpers find objects by name at each
// call, so they follow rows that are made later.
inline constexpr const char* kResList = ZAVCloudResListPanel::kPath;

// An empty name becomes "File " plus the id, so CloudFile("R3") is named "File R3". Type 1 fills
// playUrl and leaves imgUrl empty; any other type does the reverse.
inline nlohmann::json CloudFile(const std::string& id, const std::string& name = "", int fileType = 1,
                                int state = 1) {
    return {{"fileType", fileType},
            {"resourceDetails",
             {{"resourceId", id},
              {"name", name.empty() ? "File " + id : name},
              {"resourceType", fileType},
              {"duration", 65},
              {"size", 3 * 1048576},
              {"poster", ""},
              {"playUrl", fileType == 1 ? "http://127.0.0.1:9/" + id + ".mp4" : ""},
              {"imgUrl", fileType == 1 ? "" : "http://127.0.0.1:9/" + id + ".jpg"},
              {"last_update_time", ""},
              {"state", state}}}};
}
// Files R<first>..R<first+count-1> of a space holding total files.
inline nlohmann::json CloudPage(int first, int count, int total) {
    // Made an array explicitly, since a default json value is null and a count of 0 must still
    // answer an empty list.
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(CloudFile("R" + std::to_string(first + i)));
    return Envelope({{"total", total}, {"list", list}});
}
// An absent page gives 0, which keeps it apart from a request for page 1. Text that is no number
// makes stoi throw.
inline int PageOf(const Request& r) {
    std::string page = QueryOf(r, "page");
    return page == "<absent>" ? 0 : std::stoi(page);
}

class CloudScreenTest : public AccountTest {
protected:
    // The storage and settings routes are answered before a test opens a form. The storage stated
    // is 300 MiB against a cap of 1000 MiB.
    CloudScreenTest() {
        WriteConfig(10, 1);
        server.OnJson(ZAVCloudNet::GET_STORAGE,
                      Envelope({{"storage", 300 * 1048576LL}, {"cap", 1000 * 1048576LL}}));
        server.OnJson(ZAVCloudNet::GET_CONFIG, Envelope({{"shareDays", {1, 7, 30, -1}}}));
    }

    ZAVCloudResListPanel* List() { return Form<ZAVCloudResListPanel>(kResList); }
    void OpenList() {
        ui().ShowUIForms(kResList);
        world.RunFrames(2);
    }
    // The rows the list has made, by their file names, in order.
    std::vector<std::string> RowNames(const char* form = kResList) {
        std::vector<std::string> names;
        auto* content = Find(form, "Content");
        if (!content)
            return names;
        // Counts active children named "Item" plus a suffix; the bare "Item" is left out. A row
        // without a "Name" text is skipped, so positions in the result match row numbers only when
        // each row has one.
        for (auto& row : content->children())
            if (row->activeSelf() && row->name().rfind("Item", 0) == 0 && row->name() != "Item")
                if (auto* name = row->FindDescendant("Name"))
                    if (auto* t = name->GetComponent<engine::Text>())
                        names.push_back(t->text());
        return names;
    }
    // Row(2, "Name") asks for "Item2/Name" in the form.
    std::string Row(int index, const std::string& part = "", const char* form = kResList) {
        return At(form, "Item" + std::to_string(index)) + (part.empty() ? "" : "/" + part);
    }
    // Keeps the list scrolled to its end, as a user reading on does, until done or a few seconds pass.
    bool ScrollUntil(const std::function<bool()>& done, const char* form = kResList,
                     const std::string& scroller = "Files") {
        return WaitFor([&] {
            auto* o = Find(form, scroller);
            // Set again at each check, because rows added meanwhile move the end. While the
            // scroller is missing, only the condition is asked.
            if (auto* scroll = o ? o->GetComponent<engine::ScrollRect>() : nullptr)
                scroll->SetVerticalNormalizedPosition(0);
            return done();
        });
    }
    int StatusOf(const char* form, const std::string& key) {
        auto* o = Find(form, key);
        auto* s = o ? o->GetComponent<IStatus>() : nullptr;
        // -99 stands for a missing object or one without a status, so a comparison with a real
        // status fails instead of crashing.
        return s ? s->status() : -99;
    }
    bool ObjShown(const char* form, const std::string& name) {
        auto* o = Find(form, name);
        return o && o->activeInHierarchy();
    }
};

} // namespace vr::testing
