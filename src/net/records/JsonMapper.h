// Reads server answers into records and writes records back to JSON, through one field table per record.
//
// A record declares its fields once, in order, base fields first:
//     static constexpr auto Fields() { return std::tuple { Field("userId", &User::userId), ... }; }
// and a derived record prepends its base's table with std::tuple_cat. Types that cannot carry the
// function themselves get a FieldTable<T> specialisation instead.
//
// Reading never throws and never stops early. Keys without a field are skipped, a key holding null
// counts as missing, and every other mismatch is noted in the ReadReport while the field keeps its
// value. Conversions, so that a server sending "0" or 0 is understood either way:
// - text field: a JSON text as it is; a number becomes its decimal text; anything else is a problem.
// - whole-number field (16, 32 or 64 bits): a JSON number, or a text that holds one. A fraction is
//   rounded to the nearest whole number and a value outside the field's range is clamped to it;
//   both are noted, since either means the server sent something the field cannot hold.
// - 32-bit float: a number or a text holding one; beyond the float range it is clamped and noted.
// - flag: true/false, a whole number (non-zero is true) or the text "true"/"false" in any case.
// - list: a JSON array; an item that cannot be read is left out (noted) rather than kept as an
//   empty record. Dictionary: a JSON object, read in the order the server sent it.
// - nested record: a JSON object read into the field (an absent Owned record is made first).
// - Json field: any value, kept as it stands.
#pragma once

#include "net/records/Owned.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vr {

// Ordered, so that writing keeps a record's declared order and dictionaries keep the server's order.
using Json = nlohmann::ordered_json;

// A dictionary from text to V that keeps its entries in the order they were read.
template <typename V> using TextMap = std::vector<std::pair<std::string, V>>;

// What went wrong while reading; each problem is prefixed with the path of the field ("author.gender").
class ReadReport final {
public:
    bool ok() const { return m_problems.empty(); }
    const std::vector<std::string>& problems() const { return m_problems; }
    // All problems in one line, for a log line or a failure message.
    std::string Summary() const;

    void Note(std::string_view problem);

    // Names the field being read until the scope ends.
    class Scope final {
    public:
        Scope(ReadReport& report, std::string_view key) : m_report(report) {
            report.m_path.emplace_back(key);
        }
        ~Scope() { m_report.m_path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadReport& m_report;
    };

private:
    std::vector<std::string> m_path;
    std::vector<std::string> m_problems;
};

// One entry of a field table: the JSON key and the member it fills.
template <typename C, typename V> struct FieldDef {
    using Class = C;
    using Value = V;
    const char* name;
    V C::*member;
};
template <typename C, typename V> constexpr FieldDef<C, V> Field(const char* name, V C::*member) {
    return {name, member};
}

template <typename T> struct FieldTable;

template <typename T>
concept Record = requires {
    T::Fields();
}
|| requires {
    FieldTable<T>::Fields();
};

template <Record T> constexpr auto FieldsOf() {
    if constexpr (requires { T::Fields(); })
        return T::Fields();
    else
        return FieldTable<T>::Fields();
}

namespace json_detail {
bool ReadText(std::string& out, const Json& j, ReadReport& report);
bool ReadWhole(std::int64_t& out, const Json& j, std::int64_t min, std::int64_t max, ReadReport& report);
bool ReadReal(double& out, const Json& j, ReadReport& report);
bool ReadFloat(float& out, const Json& j, ReadReport& report);
bool ReadFlag(bool& out, const Json& j, ReadReport& report);
bool ExpectKind(const Json& j, bool matches, const char* expected, ReadReport& report);
void NoteDuplicateField(const char* recordName, std::string_view key);
} // namespace json_detail

// How one kind of value is read and written.
template <typename V, typename = void> struct JsonValue;

template <Record T> bool ReadRecord(T& out, const Json& j, ReadReport& report);
template <Record T> Json WriteRecord(const T& value);

template <> struct JsonValue<std::string> {
    static bool Read(std::string& v, const Json& j, ReadReport& r) { return json_detail::ReadText(v, j, r); }
    static Json Write(const std::string& v) { return v; }
};
template <> struct JsonValue<bool> {
    static bool Read(bool& v, const Json& j, ReadReport& r) { return json_detail::ReadFlag(v, j, r); }
    static Json Write(bool v) { return v; }
};
template <typename I>
struct JsonValue<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static_assert(std::is_signed_v<I> && sizeof(I) <= sizeof(std::int64_t));
    static bool Read(I& v, const Json& j, ReadReport& r) {
        std::int64_t whole = 0;
        if (!json_detail::ReadWhole(whole, j, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(),
                                    r))
            return false;
        v = static_cast<I>(whole);
        return true;
    }
    static Json Write(I v) { return v; }
};
template <> struct JsonValue<float> {
    static bool Read(float& v, const Json& j, ReadReport& r) { return json_detail::ReadFloat(v, j, r); }
    static Json Write(float v) { return v; }
};
template <> struct JsonValue<double> {
    static bool Read(double& v, const Json& j, ReadReport& r) { return json_detail::ReadReal(v, j, r); }
    static Json Write(double v) { return v; }
};
template <> struct JsonValue<Json> {
    static bool Read(Json& v, const Json& j, ReadReport&) {
        v = j;
        return true;
    }
    static Json Write(const Json& v) { return v; }
};
template <typename V> struct JsonValue<std::vector<V>> {
    static bool Read(std::vector<V>& v, const Json& j, ReadReport& r) {
        if (!json_detail::ExpectKind(j, j.is_array(), "a list", r))
            return false;
        std::vector<V> out;
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadReport::Scope scope(r, "[" + std::to_string(i) + "]");
            V item{};
            if (j[i].is_null())
                r.Note("null item left out");
            else if (JsonValue<V>::Read(item, j[i], r))
                out.push_back(std::move(item));
        }
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<V>& v) {
        Json out = Json::array();
        for (const auto& item : v)
            out.push_back(JsonValue<V>::Write(item));
        return out;
    }
};
template <typename V> struct JsonValue<TextMap<V>> {
    static bool Read(TextMap<V>& v, const Json& j, ReadReport& r) {
        if (!json_detail::ExpectKind(j, j.is_object(), "an object", r))
            return false;
        TextMap<V> out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadReport::Scope scope(r, it.key());
            V item{};
            if (!it.value().is_null() && JsonValue<V>::Read(item, it.value(), r))
                out.emplace_back(it.key(), std::move(item));
        }
        v = std::move(out);
        return true;
    }
    static Json Write(const TextMap<V>& v) {
        Json out = Json::object();
        for (const auto& [key, item] : v)
            out[key] = JsonValue<V>::Write(item);
        return out;
    }
};
template <typename T> struct JsonValue<Owned<T>> {
    static bool Read(Owned<T>& v, const Json& j, ReadReport& r) {
        if (!json_detail::ExpectKind(j, j.is_object(), "an object", r))
            return false;
        return ReadRecord(v.emplace(), j, r);
    }
    static Json Write(const Owned<T>& v) { return v ? WriteRecord(*v) : Json(); }
};
template <typename T> struct JsonValue<T, std::enable_if_t<Record<T>>> {
    static bool Read(T& v, const Json& j, ReadReport& r) { return ReadRecord(v, j, r); }
    static Json Write(const T& v) { return WriteRecord(v); }
};

namespace json_detail {

template <typename T> struct Entry {
    const char* name;
    bool (*read)(T&, const Json&, ReadReport&);
    void (*write)(const T&, Json&);
};

template <typename T, std::size_t I> constexpr Entry<T> MakeEntry() {
    using Def = std::tuple_element_t<I, decltype(FieldsOf<T>())>;
    using V = typename Def::Value;
    return {std::get<I>(FieldsOf<T>()).name,
            [](T& obj, const Json& j, ReadReport& r) {
                return JsonValue<V>::Read(obj.*(std::get<I>(FieldsOf<T>()).member), j, r);
            },
            [](const T& obj, Json& out) {
                constexpr auto def = std::get<I>(FieldsOf<T>());
                out[def.name] = JsonValue<V>::Write(obj.*(def.member));
            }};
}

template <typename T, std::size_t... I>
std::array<Entry<T>, sizeof...(I)> MakeEntries(std::index_sequence<I...>) {
    return {MakeEntry<T, I>()...};
}

template <typename T> const auto& EntriesOf() {
    static const auto entries =
        MakeEntries<T>(std::make_index_sequence<std::tuple_size_v<decltype(FieldsOf<T>())>>{});
    return entries;
}

template <typename T> const std::unordered_map<std::string_view, std::size_t>& IndexOf() {
    static const auto index = [] {
        std::unordered_map<std::string_view, std::size_t> out;
        const auto& entries = EntriesOf<T>();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!out.emplace(entries[i].name, i).second)
                NoteDuplicateField(typeid(T).name(), entries[i].name);
        return out;
    }();
    return index;
}

} // namespace json_detail

template <Record T> bool ReadRecord(T& out, const Json& j, ReadReport& report) {
    if (!json_detail::ExpectKind(j, j.is_object(), "an object", report))
        return false;
    const auto& entries = json_detail::EntriesOf<T>();
    const auto& index = json_detail::IndexOf<T>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto found = index.find(it.key());
        if (found == index.end() || it.value().is_null())
            continue;
        ReadReport::Scope scope(report, it.key());
        entries[found->second].read(out, it.value(), report);
    }
    return true;
}

template <Record T> Json WriteRecord(const T& value) {
    Json out = Json::object();
    for (const auto& entry : json_detail::EntriesOf<T>())
        entry.write(value, out);
    return out;
}

// Reads j into out; fields whose keys j lacks keep the values out already has.
template <typename T> ReadReport FromJson(const Json& j, T& out) {
    ReadReport report;
    JsonValue<T>::Read(out, j, report);
    return report;
}
template <typename T> Json ToJson(const T& value) {
    return JsonValue<T>::Write(value);
}

// Parses text without exceptions; text that is not JSON is the report's only problem and leaves out as it
// was.
Json ParseJsonText(std::string_view text, ReadReport& report);
template <typename T> ReadReport FromJsonText(std::string_view text, T& out) {
    ReadReport report;
    Json j = ParseJsonText(text, report);
    if (report.ok())
        JsonValue<T>::Read(out, j, report);
    return report;
}

} // namespace vr
