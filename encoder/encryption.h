/* The stand-in password encoder's C interface: four entry points, found with dlsym.
 * Texts are byte strings of the given length (no terminator needed); counts are bytes.
 * Every entry point answers 0 on success and a non-zero status otherwise:
 *   1 no usable key configured, 2 input that is no encoded text, 3 output buffer smaller
 *   than needed, 4 encoded text that fails authentication, 5 failure inside the cipher.
 * The encoded form is ASCII: the Base64 text of nonce, cipher text and tag (AES-256-GCM)
 * under the 256-bit key of the installation setting "encoder-key" (64 hex digits). */
#ifndef HALDEN_ENCRYPTION_H
#define HALDEN_ENCRYPTION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The number of bytes encoding text needs (an upper bound of what encryption_encode writes). */
int32_t encryption_encode_guess_count(const char* text, uint64_t length, uint64_t* count);
/* Encodes text into output; *count holds the room in output on entry and the bytes written on exit. */
int32_t encryption_encode(const char* text, uint64_t length, char* output, uint64_t* count);
/* The number of bytes decoding encoded needs (an upper bound of what encryption_decode writes). */
int32_t encryption_decode_guess_count(const char* encoded, uint64_t length, uint64_t* count);
/* Decodes encoded into output; *count as for encryption_encode. */
int32_t encryption_decode(const char* encoded, uint64_t length, char* output, uint64_t* count);

#ifdef __cplusplus
}
#endif

#endif
