#pragma once
/// The JSON value: the one in-memory form of every record the game saves or sends to a peer.
/// Adapters build trees of nodes field by field, print them to compact text (which is also
/// what the record hash covers, so the text must be identical on every build and device) and
/// rebuild trees from text.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmorra {

class JSONObject;

/// Nodes are shared: a copy of a node refers to the same children, and a node lives as long
/// as any tree that refers to it.
using JSONObjectPtr = std::shared_ptr<JSONObject>;

/// The members of an OBJECT node: keys in the order they were first set; setting an existing
/// key again replaces its value where it stands. Members are never removed.
class JSONMembers {
 public:
  using Entry = std::pair<std::string, JSONObjectPtr>;
  using const_iterator = std::vector<Entry>::const_iterator;

  /// No members.
  JSONMembers() = default;
  /// The same keys in the same order, referring to the same nodes.
  JSONMembers(const JSONMembers& other) : entries_(other.entries_) {}
  JSONMembers& operator=(const JSONMembers& other) {
    if (this != &other) {
      entries_ = other.entries_;
      index_.reset();
    }
    return *this;
  }
  JSONMembers(JSONMembers&&) noexcept = default;
  JSONMembers& operator=(JSONMembers&&) noexcept = default;

  /// Sets the member: an existing key keeps its place, a new key goes last.
  void Set(std::string_view key, JSONObjectPtr value);
  /// The member's node, or null when the key is absent.
  JSONObjectPtr Find(std::string_view key) const;
  /// True when the key is present.
  bool Contains(std::string_view key) const { return IndexOf(key) != npos; }
  /// The number of members.
  std::size_t size() const { return entries_.size(); }
  /// True when there are no members.
  bool empty() const { return entries_.empty(); }

  /// Iteration over (key, node) in member order.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Records the adapters build have a handful of members, where a scan is fastest; a parsed
  // text may have many thousands, so past this size lookups go through a hash index.
  static constexpr std::size_t kIndexThreshold = 16;

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;

  std::size_t IndexOf(std::string_view key) const;

  std::vector<Entry> entries_;
  mutable std::unique_ptr<Index> index_;  // built on the first lookup past kIndexThreshold
};

/// A node of a JSON tree. Its fields are public and read directly by the adapters.
/// Every number is held as a 32-bit float. Nothing here reports an error: calls that do not
/// fit the node's type are ignored, missing members read as null, unreadable text yields an
/// empty OBJECT node. Main thread only.
class JSONObject {
 public:
  /// The kind of a node (`NULL_` because NULL is a C macro).
  enum class Type { NULL_ = 0, STRING = 1, NUMBER = 2, OBJECT = 3, ARRAY = 4, BOOL = 5 };

  /// Bounds on text read from outside; anything beyond them is unreadable text.
  static constexpr std::size_t kMaxTextBytes = 4 * 1024 * 1024;
  /// Deepest nesting of arrays and objects that parsing accepts.
  static constexpr int kMaxDepth = 64;

  /// A NULL node (it becomes an ARRAY on its first `Add`, an OBJECT on its first `AddField`).
  JSONObject() = default;
  /// An empty node of the given type.
  explicit JSONObject(Type t) : type(t) {}
  /// Parses JSON text (a STRING node holding a text is `CreateString`). Unreadable text (not
  /// JSON, empty, invalid UTF-8, a NUL byte, larger than kMaxTextBytes, nested deeper than
  /// kMaxDepth, an integer outside the signed 64-bit range, a number beyond the float range)
  /// gives an empty OBJECT node and a warning in the log. A JSON null anywhere becomes an
  /// empty OBJECT node; numbers become the nearest float.
  explicit JSONObject(std::string_view jsonText);
  /// An ARRAY node holding the given nodes in order.
  explicit JSONObject(std::vector<JSONObjectPtr> items) : type(Type::ARRAY), list(std::move(items)) {}
  /// An ARRAY node of STRING items, in order.
  explicit JSONObject(const std::vector<std::string>& strings);
  /// An OBJECT node of STRING members in the map's order.
  explicit JSONObject(const std::map<std::string, std::string>& strings);
  /// Shallow copy: new containers in the same order, referring to the same child nodes.
  JSONObject(const JSONObject&) = default;
  JSONObject& operator=(const JSONObject&) = default;
  JSONObject(JSONObject&&) = default;
  JSONObject& operator=(JSONObject&&) = default;

  /// Shallow copy of a possibly absent node: null gives a NULL node.
  static JSONObjectPtr Copy(const JSONObjectPtr& node);
  /// Parses JSON text into a new node (see the text constructor).
  static JSONObjectPtr Parse(std::string_view jsonText) { return std::make_shared<JSONObject>(jsonText); }
  /// A STRING node; a null value gives a STRING node whose `str` is null (printed as null).
  static JSONObjectPtr CreateString(std::optional<std::string> value);
  /// A NUMBER node.
  static JSONObjectPtr CreateNumber(float value);
  /// A BOOL node.
  static JSONObjectPtr CreateBool(bool value);

  /// True when the node is an ARRAY.
  bool IsArray() const { return type == Type::ARRAY; }
  /// True when the node is NULL.
  bool IsNull() const { return type == Type::NULL_; }

  /// The member of that name when this is an OBJECT that has it; null otherwise.
  JSONObjectPtr GetField(std::string_view name) const;

  /// Appends to an ARRAY (a NULL node first becomes one); ignored on any other type.
  void Add(JSONObjectPtr obj);
  /// Appends a new STRING node (also for a null value).
  void Add(std::optional<std::string> val);
  /// Appends a new STRING node.
  void Add(const char* val) { Add(val ? std::optional<std::string>(val) : std::nullopt); }
  /// Appends a new BOOL node. (A template so that a string literal never picks it.)
  template <std::same_as<bool> Bool>
  void Add(Bool val) { Add(CreateBool(val)); }
  /// Appends a new NUMBER node.
  void Add(float val) { Add(CreateNumber(val)); }

  /// Sets a member of an OBJECT (a NULL node first becomes one); ignored on any other type.
  /// An existing key keeps its place and takes the new value; a new key goes last.
  void AddField(std::string_view name, JSONObjectPtr obj);
  /// Sets a BOOL member. (A template so that a string literal never picks it.)
  template <std::same_as<bool> Bool>
  void AddField(std::string_view name, Bool val) { AddField(name, CreateBool(val)); }
  /// Sets a NUMBER member.
  void AddField(std::string_view name, float val) { AddField(name, CreateNumber(val)); }
  /// Sets a NUMBER member holding the nearest float to the integer.
  void AddField(std::string_view name, int val) { AddField(name, CreateNumber(static_cast<float>(val))); }
  /// Sets a STRING member; a null value sets an empty OBJECT member instead (printed as {}).
  void AddField(std::string_view name, std::optional<std::string> val);
  /// Sets a STRING member.
  void AddField(std::string_view name, const char* val) {
    AddField(name, val ? std::optional<std::string>(val) : std::nullopt);
  }

  /// The item at that position, or null outside the items.
  JSONObjectPtr operator[](std::size_t index) const;
  /// The member of that key, or null, for any node type.
  JSONObjectPtr operator[](std::string_view key) const { return dict.Find(key); }
  /// Replaces the item at that position; ignored outside the items.
  void SetItem(std::size_t index, JSONObjectPtr obj);
  /// Sets the member without changing the node's type.
  void SetMember(std::string_view key, JSONObjectPtr obj) { dict.Set(key, std::move(obj)); }

  /// For an OBJECT: its STRING members (their text), NUMBER members (at most 7 significant
  /// digits) and BOOL members ("True"/"False"), by key; nothing for any other type.
  std::optional<std::map<std::string, std::string>> ToDictionary() const;

  /// The compact JSON text of the tree: no blanks, no line breaks, members in order.
  std::string Print() const;
  /// Appends the compact JSON text of the tree to `out`.
  void PrintTo(std::string& out) const;

  /// The number text of a float as records store it: 7 significant digits (half up), or 9
  /// when 7 do not read back as the same float; "." as separator, "E+07"-style exponents.
  /// Negative zero prints as 0; a non-finite value prints as 0 with a warning.
  static void AppendNumber(float value, std::string& out);

  /// The kind of this node.
  Type type = Type::NULL_;
  /// The value of a NUMBER node.
  float f = 0.0f;
  /// The value of a BOOL node.
  bool b = false;
  /// The value of a STRING node; may be null.
  std::optional<std::string> str;
  /// The items of an ARRAY node.
  std::vector<JSONObjectPtr> list;
  /// The members of an OBJECT node.
  JSONMembers dict;
};

}  // namespace velmorra
