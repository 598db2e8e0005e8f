#pragma once
/// An MD5 digest of a text as lower-case hexadecimal.

#include <openssl/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmorra::MD5Extensions {

/// The MD5 digest of `value`'s ASCII bytes (every character outside ASCII, and every byte
/// that is not valid UTF-8, becomes "?"), as 32 lower-case hexadecimal digits. Nothing when
/// no hasher is given (`md5` is normally EVP_md5()) or when the hasher fails (logged).
std::optional<std::string> ComputeHash(const EVP_MD* md5, std::string_view value);

}  // namespace velmorra::MD5Extensions
