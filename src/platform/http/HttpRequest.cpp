/*
 * Keeps what an HTTP request carries: a header list whose names match whatever their case, and a
 * body of one kind at a time, raw bytes, a stream or multipart parts. Setting one kind drops the
 * others. Bodies sit behind shared pointers, so a holder of the old body keeps it when the request
 * gets a new one. Text names for the error codes and a UTF-8 check stand beside them.
 */
#include "platform/Http.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: std::tolower is undefined for a negative char, which bytes
               // above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// Appends without looking for the name, so adding it twice keeps two entries, of which Get returns
// the first.
void HttpHeaders::Add(std::string name, std::string value) {
    m_entries.push_back({std::move(name), std::move(value)});
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(m_entries, [&](const Entry& e) { return SameName(e.name, name); });
}

bool HttpHeaders::Has(std::string_view name) const {
    return Get(name).has_value();
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const auto& e : m_entries)
        if (SameName(e.name, name))
            return e.value;
    return std::nullopt;
}

std::string_view HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "none";
    case HttpError::InvalidUrl:
        return "invalid url";
    case HttpError::Connect:
        return "connection failed";
    case HttpError::Timeout:
        return "timed out";
    case HttpError::Tls:
        return "TLS failure";
    case HttpError::Transport:
        return "transfer broken";
    case HttpError::Aborted:
        return "aborted";
    case HttpError::File:
        return "file not readable or writable";
    case HttpError::TooLarge:
        return "answer too large";
    }
    return "unknown";
}

bool IsUtf8(std::string_view bytes) {
    return utf8::is_valid(bytes.begin(), bytes.end());
}

HttpRequestPtr HttpRequest::Create(std::string uri, HttpMethod method) {
    return HttpRequestPtr(new HttpRequest(std::move(uri), method));
}

void HttpRequest::SetJsonBody(const nlohmann::ordered_json& value) {
    // Replacement keeps invalid UTF-8 in texts from throwing out of the interface.
    SetRawBody(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // Add would only append, so any earlier Content-Type is removed first, in whatever case it was
    // written.
    m_headers.Remove("Content-Type");
    m_headers.Add("Content-Type", "application/json");
}

void HttpRequest::SetRawBody(std::string bytes) {
    ClearBody();
    m_rawBody = std::make_shared<const std::string>(std::move(bytes));
}

void HttpRequest::SetStreamBody(std::shared_ptr<std::istream> stream) {
    ClearBody();
    m_streamBody = std::move(stream);
}

void HttpRequest::AddMultipartPart(MultipartPart part) {
    m_rawBody.reset();
    m_streamBody.reset();
    // A transfer in flight may still be reading the current parts.
    if (!m_multipart)
        m_multipart = std::make_shared<std::vector<MultipartPart>>();
    else if (m_multipart.use_count() > 1)
        m_multipart = std::make_shared<std::vector<MultipartPart>>(*m_multipart);
    m_multipart->push_back(std::move(part));
}

const std::vector<MultipartPart>& HttpRequest::multipart() const {
    // Gives the returned reference something lasting to point at when there are no parts.
    static const std::vector<MultipartPart> none;
    return m_multipart ? *m_multipart : none;
}

void HttpRequest::ClearBody() {
    m_rawBody.reset();
    m_streamBody.reset();
    m_multipart.reset();
}

} // namespace platform
