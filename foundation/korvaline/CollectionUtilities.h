#pragma once
/// Variations (ordered selections) of a list, and two lazy sequence helpers.

#include "foundation/korvaline/Sequence.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace Korvaline::Utilities::CollectionUtilities {

/// `first`, then the elements of `rest`; lazy, one fresh pass over `rest` per enumeration.
template <typename T>
Sequence<T> Prepend(Sequence<T> rest, std::type_identity_t<T> first);

/// The elements of `from` without the first one equal to `item`; lazy like Prepend.
template <typename T>
Sequence<T> Remove(Sequence<T> from, std::type_identity_t<T> item);

/// Every ordered selection of `length` elements of `items`: for each element x in order,
/// x followed by each variation of the rest (the items without the first element equal to
/// x). Length 0 or no items gives one empty selection. The recursion also ends when the
/// rest runs out, so a length beyond the number of items (or a negative one) gives every
/// ordering of all the items. Lazy: each rest is formed when its element is reached.
template <typename T>
Sequence<Sequence<T>> GetVariations(std::vector<T> items, int length);

/// As GetVariations, but the rest leaves out every element equal to x, so a selection never
/// holds two equal values (a list that holds a value twice still yields its variations once
/// for each copy).
template <typename T>
Sequence<Sequence<T>> GetVariationsWithoutDuplicates(std::vector<T> items, int length);

// ---------------------------------------------------------------------------------------------

namespace detail {

template <typename T>
Generator<T> PrependPass(Sequence<T> rest, T first) {
  co_yield first;
  for (const T& element : rest) co_yield element;
}

template <typename T>
Generator<T> RemovePass(Sequence<T> from, T item) {
  bool removed = false;
  for (const T& element : from) {
    if (!removed && element == item) {
      removed = true;
      continue;
    }
    co_yield element;
  }
}

template <typename T>
Sequence<Sequence<T>> Variations(std::shared_ptr<const std::vector<T>> items, int length, bool withoutDuplicates);

template <typename T>
Generator<Sequence<T>> VariationsPass(std::shared_ptr<const std::vector<T>> items, int length, bool withoutDuplicates) {
  if (length == 0 || items->empty()) {
    co_yield Sequence<T>();
    co_return;
  }
  // A negative length never reaches 0: it stays negative rather than counting down past
  // the smallest int.
  const int restLength = length > 0 ? length - 1 : -1;
  for (const T& x : *items) {
    auto rest = std::make_shared<std::vector<T>>(*items);
    if (withoutDuplicates) {
      std::erase(*rest, x);
    } else {
      rest->erase(std::find(rest->begin(), rest->end(), x));
    }
    for (const Sequence<T>& variation : Variations<T>(std::move(rest), restLength, withoutDuplicates)) {
      co_yield Prepend(variation, x);
    }
  }
}

template <typename T>
Sequence<Sequence<T>> Variations(std::shared_ptr<const std::vector<T>> items, int length, bool withoutDuplicates) {
  return Sequence<Sequence<T>>(
      [items = std::move(items), length, withoutDuplicates] { return VariationsPass<T>(items, length, withoutDuplicates); });
}

}  // namespace detail

template <typename T>
Sequence<T> Prepend(Sequence<T> rest, std::type_identity_t<T> first) {
  return Sequence<T>([rest = std::move(rest), first = std::move(first)] { return detail::PrependPass<T>(rest, first); });
}

template <typename T>
Sequence<T> Remove(Sequence<T> from, std::type_identity_t<T> item) {
  return Sequence<T>([from = std::move(from), item = std::move(item)] { return detail::RemovePass<T>(from, item); });
}

template <typename T>
Sequence<Sequence<T>> GetVariations(std::vector<T> items, int length) {
  return detail::Variations<T>(std::make_shared<const std::vector<T>>(std::move(items)), length, false);
}

template <typename T>
Sequence<Sequence<T>> GetVariationsWithoutDuplicates(std::vector<T> items, int length) {
  return detail::Variations<T>(std::make_shared<const std::vector<T>>(std::move(items)), length, true);
}

}  // namespace Korvaline::Utilities::CollectionUtilities
