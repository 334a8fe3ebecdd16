// EncryptUtil: the built-in scrambler of secure-field values. A text of n ASCII
// characters scrambles to 2 + 2n lower-case hex digits: a random starting value, then one
// value per character, each chained to the one before and combined with a 20-character
// key used cyclically. The key is configuration, never code: scramblerKey() reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace halden {

// Length of the scrambler key.
inline constexpr std::size_t kScramblerKeyLength = 20;

// The scrambler key from the setting "scrambler-key" (environment HALDEN_SCRAMBLER_KEY or
// the settings file): exactly 20 ASCII characters. Answers nullopt, and logs
// "###scrambler key is not configured" once per call, when it is missing or malformed.
std::optional<std::string> scramblerKey();

// Scrambles text with key. A text that is not pure ASCII counts as empty, so it
// scrambles to the starting value alone. Answers nullopt when the key is empty.
std::optional<std::string> encryptString(std::string_view key, std::string_view text);
// Undoes encryptString. Characters that are no hex digits read as 0. Answers nullopt when
// the key is empty or the text is not ASCII.
std::optional<std::string> decryptString(std::string_view key, std::string_view scrambled);

// The byte-level scrambling behind them, on NUL-terminated byte strings. output must hold
// 2 * strlen(text) + 4 bytes for Encryption and strlen(scrambled) + 1 for Decryption; it
// is always NUL-terminated. key must be non-empty.
void Encryption(const char* key, const char* text, char* output);
void Decryption(const char* key, const char* scrambled, char* output);

}  // namespace halden
