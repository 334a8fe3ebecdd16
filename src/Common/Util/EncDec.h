// EncDec: the glue to the external password encoder, a shared object "libencryption.so"
// found in the plug-in bundle's resource folder and opened with dlopen. It offers four C
// entry points (declared in encoder/encryption.h); this glue keeps them process-wide between
// loadEncDec and unloadEncDec.
//
// Diagnostics of the glue go to standard output as lines beginning "xxx ". No text that
// passes through encode or decode, plain or encoded, is ever written anywhere.
#pragma once

#include <cstddef>

namespace halden {

// Size of the buffers the option conversions hand to encode and decode, terminator
// included.
inline constexpr std::size_t kEncDecBufferSize = 1024;

// Status answered when the encoder is not loaded, or when its result would not fit in the
// caller's buffer (the buffer is then left as an empty text).
inline constexpr int kEncDecNotLoaded = -1;
inline constexpr int kEncDecBufferTooSmall = -2;

// Loads the encoder from resourcePath + "/libencryption.so" (the setting
// "encoder-library", when set, names the library file instead). Answers 0 when the library
// and its four entry points are present, -1 otherwise (after writing "xxx dlopen(%s) error
// %d" or "xxx incomplete status ..." to standard output). Loading again while loaded
// answers 0 at once. A null path answers -1.
int loadEncDec(const char* resourcePath);

// Closes the library and forgets its entry points. Harmless when nothing is loaded.
void unloadEncDec();

// Encodes the UTF-8 text into output, a buffer of outputSize bytes, and terminates it.
// Answers 0 on success, the encoder's non-zero status on its failure (after writing
// "xxx encryption_encode_guess_count() error=%d" or "xxx encryption_encode() error=%d"),
// kEncDecNotLoaded when no encoder is loaded, kEncDecBufferTooSmall when the guessed or
// written count does not leave room for the terminator. On any failure output holds the
// empty text (when outputSize > 0).
int encode(const char* text, char* output, std::size_t outputSize);

// The same for decoding, with the decode entry points and the word "decode".
int decode(const char* encoded, char* output, std::size_t outputSize);

}  // namespace halden
