// Speech dictation over the vendor's signed WebSocket protocol: the address carries an HMAC-SHA256
// signature of host, date and request line; the client streams 16-bit PCM at 16 kHz in JSON text frames
// and the service answers with JSON results. Events arrive on the main thread.
#pragma once

#include "platform/WebSocket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct SpeechCredentials {
    // "https://host/v2/iat"; an "http" address (a test server) is dialled without TLS.
    std::string address;
    std::string appId;
    std::string apiKey;
    std::string apiSecret;
};

class SpeechSession {
public:
    virtual ~SpeechSession() = default;
    // One frame of audio: status 0 is a dictation's first frame (it carries the app id and the
    // recognition settings), 1 a continuation. False unless the socket is open.
    virtual bool SendAudio(std::string_view pcm16le, int status) = 0;
    // Closes the socket; no event reaches the handlers afterwards. A handler may call it; a session is
    // destroyed outside its handlers.
    virtual void Close() = 0;

    std::function<void()> onOpen;
    std::function<void(const std::string& text)> onMessage;
    // Terminal: the handshake was refused, the connection failed or broke.
    std::function<void(const std::string& reason)> onError;
    // Terminal: the service closed the socket.
    std::function<void(int code, const std::string& reason)> onClose;
};

class SpeechService {
public:
    virtual ~SpeechService() = default;
    // Opens a dictation socket to the signed address for this moment (UTC seconds).
    virtual std::unique_ptr<SpeechSession> Open(const SpeechCredentials& credentials, int64_t utcSeconds) = 0;

    // "Tue, 06 Jan 2026 08:00:00 GMT"
    static std::string HttpDate(int64_t utcSeconds);
    // The address to dial, as "http(s)://host/path?authorization=...&date=...&host=...".
    static std::string SignedAddress(const SpeechCredentials& credentials, const std::string& date);
    // The JSON text frame of one piece of audio.
    static std::string AudioFrame(const std::string& appId, std::string_view pcm16le, int status);
};

// The protocol over a WebSocket of the platform.
class WebSocketSpeechService final : public SpeechService {
public:
    std::unique_ptr<SpeechSession> Open(const SpeechCredentials& credentials, int64_t utcSeconds) override;
};

} // namespace platform
