// Where the decoder reads a stream's bytes from: a local file, memory, or a download in progress
// (whose reads wait for bytes still on their way). Read runs on the decoding thread; Cancel from any.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::video {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Up to n bytes at offset; waits while they are still being fetched. The count read, 0 at the
    // end, -1 on a failure (the reason in error()) or after Cancel.
    virtual int64_t Read(int64_t offset, uint8_t* out, int64_t n) = 0;
    // The whole length, -1 while it is unknown.
    virtual int64_t Size() = 0;
    // Bytes from the start that can be read without waiting.
    virtual int64_t Available() = 0;
    // A Read is waiting for bytes right now.
    virtual bool Waiting() { return false; }
    // Ends every wait, now and later.
    virtual void Cancel() {}
    virtual std::string error() { return {}; }
    // Main thread: the stream failed to decode. A source that came whole from a store drops it there so
    // that a new open fetches it afresh, and says so; others do nothing.
    virtual bool DropIfBroken() { return false; }
};

// Opens a local file; null with the reason in *error when it cannot be read.
std::shared_ptr<ByteSource> OpenFileSource(const std::string& path, std::string* error);
std::shared_ptr<ByteSource> MemorySource(std::vector<uint8_t> bytes);

} // namespace engine::video
