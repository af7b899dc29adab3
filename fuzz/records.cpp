// Server records: any text read into the record the first byte names, written, read again and compared.
// What a record writes must read back cleanly and the same, or a saved record would change on reload.
#include "support/FuzzRun.h"
#include "support/RecordTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzing::WithRecordType(data[0], [&](auto type) {
        using T = typename decltype(type)::type;
        T first{};
        vr::FromJsonText(text, first);
        vr::Json written = vr::ToJson(first);
        if (written.is_null())
            return; // an absent optional record at the top: nothing the app would save
        T second{};
        vr::ReadReport report = vr::FromJson(written, second);
        fuzzing::Expect(report.ok(), "a written record reads back with problems: " + report.Summary());
        fuzzing::Expect(vr::ToJson(second) == written, "a written record reads back different");
        // what the app saves and logs: never throws, even for texts the server sent
        written.dump(-1, ' ', false, vr::Json::error_handler_t::replace);
    });
    return 0;
}
