#pragma once
/// The errors of the Korvaline utility library. Unlike the rest of the game, the library
/// reports misuse by failing the call with one of these (or a standard error they derive
/// from), each carrying a message.

#include <stdexcept>

namespace Korvaline::Utilities {

/// A key that a dictionary or index does not hold was read.
class KeyNotFoundError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

/// A key was added that is already present.
class DuplicateKeyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// A by-property fetch on a property whose values are not unique across the models.
class IllegalFetchError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace Korvaline::Utilities
