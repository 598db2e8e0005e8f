/*
 * Folds text to ASCII, one byte per character, then hashes it in one OpenSSL call and spells the
 * digest in hexadecimal.
 */
#include "foundation/MD5Extensions.h"

#include "engine/core/Log.h"
#include "foundation/StringExtensions.h"

#include <openssl/evp.h>

namespace velmorra::MD5Extensions {

std::optional<std::string> ComputeHash(const EVP_MD* md5, std::string_view value) {
  if (md5 == nullptr) return std::nullopt;
  std::string ascii;
  ascii.reserve(value.size());
  for (std::string_view c : StringExtensions::SplitCharacters(value)) {
    const auto byte = static_cast<unsigned char>(c.front());
    // An invalid byte of 0x80 or more can also be a piece of size one, so size alone does not
    // prove ASCII; "aé" becomes "a?".
    ascii.push_back(c.size() == 1 && byte < 0x80 ? c.front() : '?');
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(ascii.data(), ascii.size(), digest, &length, md5, nullptr) != 1) {
    engine::Log::Error("MD5Extensions: the hasher failed");
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // The high nibble goes first, so 0x3A gives "3a".
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

}  // namespace velmorra::MD5Extensions
