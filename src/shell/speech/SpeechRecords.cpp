/*
 * Turns the service's JSON answers into plain records and, from one decoded result, builds the
 * text the dictation merges. Parse reads the outer message and hands any "data.result" object to
 * ReadResult, which fills the entries that getText later joins. The small readers above them look
 * a key up and check its type first, so an absent or mistyped field falls back to a default
 * instead of throwing.
 */
#include "shell/speech/SpeechRecords.h"

#include <limits>

namespace vr {

namespace {
using PlainJson = nlohmann::json;

// Whole numbers out of the 32-bit range read as 0, like absent ones.
int32_t IntOf(const PlainJson& v) {
    if (!v.is_number_integer())
        return 0;
    // Read as 64 bits first, so the range check sees the real number: 4294967297 is refused here,
    // whereas a direct cast to 32 bits would make it 1.
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(i);
}

// A missing key and a real 0 look the same to the caller, which is why ReadResult handles "sn"
// separately.
int32_t Int(const PlainJson& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? 0 : IntOf(*it);
}

std::string Str(const PlainJson& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const PlainJson* Obj(const PlainJson& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? &*it : nullptr;
}

const PlainJson* Arr(const PlainJson& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? &*it : nullptr;
}

Result ReadResult(const PlainJson& j) {
    Result r;
    r.bg = Int(j, "bg");
    r.ed = Int(j, "ed");
    r.pgs = Str(j, "pgs");
    // A result number that is not a 32-bit whole number fits no slot.
    if (auto sn = j.find("sn"); sn != j.end())
        r.sn = sn->is_number_integer() && IntOf(*sn) == sn->get<int64_t>() ? IntOf(*sn) : -1;
    // The size is tested before indexing, since reading past the end of a const JSON array is
    // undefined. Shorter arrays leave {0, 0}; extra elements are ignored.
    if (const PlainJson* rg = Arr(j, "rg"); rg && rg->size() >= 2)
        r.rg = {IntOf((*rg)[0]), IntOf((*rg)[1])};
    if (const PlainJson* ws = Arr(j, "ws"))
        for (const auto& w : *ws) {
            if (!w.is_object())
                continue;
            Ws entry;
            entry.bg = Int(w, "bg");
            entry.ed = Int(w, "ed");
            // An entry without candidates is still kept with its times; getText passes over it.
            if (const PlainJson* cw = Arr(w, "cw"))
                for (const auto& c : *cw)
                    if (c.is_object())
                        entry.cw.push_back({Int(c, "sc"), Str(c, "w")});
            r.ws.push_back(std::move(entry));
        }
    if (auto ls = j.find("ls"); ls != j.end() && ls->is_boolean())
        r.ls = ls->get<bool>();
    // Kept as raw JSON of whatever type came; without the key it stays a JSON null.
    if (auto vad = j.find("vad"); vad != j.end())
        r.vad = *vad;
    return r;
}
} // namespace

Text Result::getText() const {
    Text t;
    t.sn = sn;
    t.bg = bg;
    t.ed = ed;
    // Entries with the candidates ["to", "two"] and ["day"] give "today".
    for (const auto& w : ws)
        if (!w.cw.empty())
            t.text += w.cw.front().w;
    t.pgs = pgs;
    t.rg = rg;
    t.ls = ls;
    t.vad = vad;
    return t;
}

std::optional<ResponseData> ResponseData::Parse(const std::string& text) {
    // The false turns exceptions off: malformed text comes back as a discarded value, tested on
    // the next line.
    PlainJson j = PlainJson::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.empty())
        return std::nullopt;
    ResponseData r;
    r.code = Int(j, "code");
    r.message = Str(j, "message");
    r.sid = Str(j, "sid");
    if (const PlainJson* data = Obj(j, "data")) {
        Data d;
        d.status = Int(*data, "status");
        if (const PlainJson* result = Obj(*data, "result"))
            d.result = ReadResult(*result);
        r.data = std::move(d);
    }
    return r;
}

} // namespace vr
