#pragma once
/// GUIDs in their 36-character text form ("8-4-4-4-12" lower-case hex digits).

#include <string>
#include <string_view>

namespace engine {

class Random;

/// A fresh random GUID text in version-4 form, drawn from `random` (so tests can pin it).
std::string NewGuidText(Random& random);
/// True for 36 characters: lower-case hex digits in groups of 8, 4, 4, 4 and 12 joined by
/// hyphens. The version and variant digits are not checked, so fixed texts written by hand pass.
bool IsGuidText(std::string_view text);

}  // namespace engine
