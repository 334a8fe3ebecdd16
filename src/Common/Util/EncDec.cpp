/*
 * Opens a shared library at run time, looks up its four functions and runs text through them in
 * either direction. One process-wide state holds the handle and the entry points; loadEncDec fills
 * it, unloadEncDec clears it, and encode and decode only read it. Both directions share transform,
 * which asks for a size, checks it against the caller's buffer, runs the conversion and terminates
 * the result. The state has no lock, so loading and unloading must not overlap with encoding or
 * decoding.
 */
#include "Common/Util/EncDec.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Settings.h"

namespace halden {
namespace {

using GuessCount = std::int32_t (*)(const char*, std::uint64_t, std::uint64_t*);
using Transform = std::int32_t (*)(const char*, std::uint64_t, char*, std::uint64_t*);

// The process-wide encoder state: empty until loaded.
struct EncoderState {
    void* handle = nullptr;
    GuessCount encodeGuessCount = nullptr;
    Transform encodeText = nullptr;
    GuessCount decodeGuessCount = nullptr;
    Transform decodeText = nullptr;

    // Differs from complete(): after a partial load some entry points can remain while the handle
    // is already null.
    bool anyEntryPoint() const { return encodeGuessCount || encodeText || decodeGuessCount || decodeText; }
    bool complete() const { return handle && encodeGuessCount && encodeText && decodeGuessCount && decodeText; }
};

EncoderState& state() {
    static EncoderState s;
    return s;
}

constexpr std::size_t kMaxLibraryPath = 2047;
constexpr const char* kLibraryFileName = "/libencryption.so";

template <typename T>
T symbol(void* handle, const char* name) {
    return reinterpret_cast<T>(dlsym(handle, name));
}

// The glue's own channel: standard output, flushed, as the encoder's callers expect.
void note(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// One direction of the encoder: guess the count, refuse what does not fit the buffer,
// transform, terminate. Neither text is ever written to a diagnostic.
int transform(GuessCount guess, Transform run, const char* guessName, const char* runName, const char* text,
              char* output, std::size_t outputSize) {
    // Cleared before the checks, so the early failures below also leave an empty text in a usable
    // buffer.
    if (output && outputSize > 0) output[0] = '\0';
    // Refusing a zero size here also keeps outputSize - 1 below from wrapping round to a huge
    // number.
    if (!guess || !run || !text || !output || outputSize == 0) return kEncDecNotLoaded;
    char line[128];
    std::uint64_t length = std::strlen(text);
    std::uint64_t count = 0;
    if (int status = guess(text, length, &count); status != 0) {
        std::snprintf(line, sizeof line, "xxx %s() error=%d\n", guessName, status);
        note(line);
        return status;
    }
    // The terminator goes after the written bytes, so the count must leave room for it.
    if (count > outputSize - 1) {
        std::snprintf(line, sizeof line, "xxx %s() result does not fit its buffer\n", runName);
        note(line);
        return kEncDecBufferTooSmall;
    }
    // count goes in holding the guess and comes back as the number of bytes written, which is why
    // it is tested a second time below.
    if (int status = run(text, length, output, &count); status != 0) {
        output[0] = '\0';
        std::snprintf(line, sizeof line, "xxx %s() error=%d\n", runName, status);
        note(line);
        return status;
    }
    if (count > outputSize - 1) {  // an encoder that wrote more than it guessed
        // The whole buffer is zeroed, not just its first byte, so no part of the rejected result
        // stays behind.
        std::memset(output, 0, outputSize);
        std::snprintf(line, sizeof line, "xxx %s() result does not fit its buffer\n", runName);
        note(line);
        return kEncDecBufferTooSmall;
    }
    output[count] = '\0';
    return 0;
}

}  // namespace

int loadEncDec(const char* resourcePath) {
    if (!resourcePath) return -1;
    std::string path = Settings::getString("encoder-library");
    if (path.empty()) path = std::string(resourcePath) + kLibraryFileName;
    // The limit matches the message buffer below, whose 64 extra bytes hold the words and the
    // error number around the longest path.
    if (path.size() > kMaxLibraryPath) path.resize(kMaxLibraryPath);

    EncoderState& s = state();
    // The library is opened only from an entirely empty state. If a partial load left entry points
    // behind, a further call skips dlopen and reports the incomplete status again until
    // unloadEncDec has reset the state.
    if (!s.handle && !s.anyEntryPoint()) {
        s.handle = dlopen(path.c_str(), RTLD_NOW);
        if (!s.handle) {
            char line[kMaxLibraryPath + 64];
            std::snprintf(line, sizeof line, "xxx dlopen(%s) error %d\n", path.c_str(), errno);
            note(line);
            return -1;
        }
        s.encodeGuessCount = symbol<GuessCount>(s.handle, "encryption_encode_guess_count");
        s.encodeText = symbol<Transform>(s.handle, "encryption_encode");
        s.decodeGuessCount = symbol<GuessCount>(s.handle, "encryption_decode_guess_count");
        s.decodeText = symbol<Transform>(s.handle, "encryption_decode");
    }
    // Reached both after a fresh load and when the library was already open; in the second case
    // the path worked out above goes unused.
    if (s.complete()) return 0;

    char line[256];
    std::snprintf(line, sizeof line, "xxx incomplete status %p, %p, %p, %p, %p\n", s.handle,
                  reinterpret_cast<void*>(s.encodeGuessCount), reinterpret_cast<void*>(s.encodeText),
                  reinterpret_cast<void*>(s.decodeGuessCount), reinterpret_cast<void*>(s.decodeText));
    note(line);
    if (s.handle) dlclose(s.handle);
    s.handle = nullptr;
    return -1;
}

void unloadEncDec() {
    EncoderState& s = state();
    if (s.handle) dlclose(s.handle);
    // Replacing the whole state drops the entry points together with the handle, since they point
    // into the closed library. It also makes a new load possible after a partial one.
    s = EncoderState{};
}

// Entry points left from an incomplete load belong to a closed library: never call them.
int encode(const char* text, char* output, std::size_t outputSize) {
    const EncoderState& s = state();
    // Null functions make transform answer kEncDecNotLoaded while still emptying the output, so
    // this case needs no code of its own.
    if (!s.complete()) return transform(nullptr, nullptr, "", "", text, output, outputSize);
    return transform(s.encodeGuessCount, s.encodeText, "encryption_encode_guess_count", "encryption_encode", text,
                     output, outputSize);
}

int decode(const char* encoded, char* output, std::size_t outputSize) {
    const EncoderState& s = state();
    if (!s.complete()) return transform(nullptr, nullptr, "", "", encoded, output, outputSize);
    return transform(s.decodeGuessCount, s.decodeText, "encryption_decode_guess_count", "encryption_decode", encoded,
                     output, outputSize);
}

}  // namespace halden
