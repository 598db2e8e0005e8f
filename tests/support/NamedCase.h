#pragma once
// Named cases of parameterised tests, so that the test list reads as documentation: the
// case's name ends the test's name, and the list shows it for the parameter instead of the
// case's raw bytes.
//
//   struct EndCase : testsupport::NamedCase { bool lost; const char* expected; };
//   INSTANTIATE_TEST_SUITE_P(Outcomes, BattleEndTest,
//                            ::testing::Values(EndCase{"Won", false, "..."}), testsupport::CaseName());

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport {

/// The base of a table case: its name comes first (letters, digits and underscores only).
struct NamedCase {
  const char* name;
};

/// How the test list prints the parameter: by its name.
inline std::ostream& operator<<(std::ostream& out, const NamedCase& c) { return out << c.name; }

/// The name generator of INSTANTIATE_TEST_SUITE_P for cases derived from NamedCase.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace testsupport
