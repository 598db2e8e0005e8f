#pragma once
/// `BaseModel<T>`: turns a comma-separated text table into model objects of one type and keeps
/// them in indexes for lookup by id or by any field.
///
/// The first line of a table names the fields, the second gives their types, every further
/// line is one record. Lines are split at line feeds and trimmed; cells are split at commas
/// (no quoting) and not trimmed. Type words: "auto" (int, the cell ignored: the type's next
/// id), "int", "string", "float", "bool" (true exactly for "true" and "TRUE"), "enum" (blanks
/// read as "_"; unknown names read as the member "nil"), their arrays "int[]", "string[]",
/// "float[]", "bool[]", "enum[]" (parts separated by ";"), or the full type name a field
/// declares. A column is used only when the model declares a field of that name whose type
/// is exactly the one its word stands for; other columns are skipped silently.
///
/// A model type derives from BaseModel<itself>, can be created without arguments, and
/// describes its public fields:
///
///     struct Enemy : Korvaline::Utilities::Collections::BaseModel<Enemy> {
///       int id = 0;
///       std::string name;
///       static void DescribeFields(ModelFields<Enemy>& fields) {
///         fields.Field("id", &Enemy::id).Field("name", &Enemy::name);
///       }
///     };
///
/// Field types: int, float, bool, std::string, enumerations (names registered with
/// engine::RegisterEnumNames, with a member "nil") and std::vector of those. Every model has
/// an int field "id".
///
/// The models and indexes of a type belong to the current engine::World (one store per world
/// and model type). Pointers handed out stay valid until the next load of that type in that
/// world. Misuse fails the call with an error carrying a message: a duplicate id stops a load
/// with DuplicateKeyError; a by-property fetch on a property whose values repeat throws
/// IllegalFetchError; a model type without an int "id" field, an enumeration without "nil",
/// or a call without a current world throws std::logic_error.

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "foundation/korvaline/Errors.h"

#include <fmt/format.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace Korvaline::Utilities::Collections {

/// How number cells are written. The default reads "." as the decimal separator whatever
/// the machine's locale, so a table reads the same on every device.
struct NumberFormat {
  /// The character between the whole and the fractional part.
  char decimalSeparator = '.';
};

/// Integer text (surrounding white space and a leading sign allowed) as an int; -1 when it
/// is not one or does not fit.
int ParseIntCell(std::string_view text);
/// Number text in `format` (sign, fraction, exponent; no digit grouping) as a finite float;
/// -1 when it is not one.
float ParseFloatCell(std::string_view text, const NumberFormat& format);

/// The kind of a model field, as the loader fills it.
enum class FieldKind { Int, String, Float, Bool, Enum, IntArray, StringArray, FloatArray, BoolArray, EnumArray };

namespace detail {

/// A float compared as the library's value equality does: 0 equals -0 and NaN equals NaN.
struct FloatKey {
  float value = 0.0f;
  friend std::weak_ordering operator<=>(FloatKey a, FloatKey b) {
    const bool aNan = a.value != a.value;
    const bool bNan = b.value != b.value;
    if (aNan || bNan) {
      if (aNan && bNan) return std::weak_ordering::equivalent;
      return aNan ? std::weak_ordering::greater : std::weak_ordering::less;
    }
    if (a.value < b.value) return std::weak_ordering::less;
    if (b.value < a.value) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
  }
  friend bool operator==(FloatKey a, FloatKey b) { return (a <=> b) == 0; }
};

/// An enumeration value, compared by its underlying number.
struct EnumKey {
  long long value = 0;
  friend auto operator<=>(EnumKey, EnumKey) = default;
};

/// A field's value as an index key.
using FieldValue = std::variant<int, std::string, FloatKey, bool, EnumKey, std::vector<int>, std::vector<std::string>,
                                std::vector<FloatKey>, std::vector<bool>, std::vector<EnumKey>>;

/// A cell read by the field's kind (enumerations still as names).
using CellValue = std::variant<int, std::string, float, bool, std::vector<int>, std::vector<std::string>,
                               std::vector<float>, std::vector<bool>>;

/// How the loader reads, keys and prints a field of type F; only the supported types have one.
template <typename F>
struct FieldTraits {};

/// A type a model field may have.
template <typename F>
concept ModelFieldType = requires { FieldTraits<F>::kind; };

template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  using Key = int;
  static Key KeyOf(int v) { return v; }
  static std::string Text(int v) { return std::to_string(v); }
  static void Assign(int& field, CellValue&& cell) { field = std::get<int>(cell); }
};

template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  using Key = std::string;
  static Key KeyOf(const std::string& v) { return v; }
  static std::string Text(const std::string& v) { return v; }
  static void Assign(std::string& field, CellValue&& cell) { field = std::get<std::string>(std::move(cell)); }
};

template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  using Key = FloatKey;
  static Key KeyOf(float v) { return {v}; }
  static std::string Text(float v) { return fmt::format("{}", v); }
  static void Assign(float& field, CellValue&& cell) { field = std::get<float>(cell); }
};

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  using Key = bool;
  static Key KeyOf(bool v) { return v; }
  static std::string Text(bool v) { return v ? "True" : "False"; }
  static void Assign(bool& field, CellValue&& cell) { field = std::get<bool>(cell); }
};

template <typename E>
  requires std::is_enum_v<E>
struct FieldTraits<E> {
  static constexpr FieldKind kind = FieldKind::Enum;
  using Key = EnumKey;
  static Key KeyOf(E v) { return {static_cast<long long>(v)}; }
  static std::string Text(E v) { return engine::EnumName(v); }
  static std::optional<E> Nil() { return Named("nil"); }
  static std::optional<E> Named(std::string_view name) {
    for (const auto& [memberName, value] : engine::EnumNameTable<E>()) {
      if (memberName == name) return value;
    }
    return std::nullopt;
  }
  // Unknown names read as "nil", whose presence the column check has made sure of.
  static E FromName(std::string_view name) {
    if (auto value = Named(name)) return *value;
    return Nil().value_or(E{});
  }
  static void Assign(E& field, CellValue&& cell) { field = FromName(std::get<std::string>(cell)); }
};

template <typename X>
  requires(std::is_same_v<X, int> || std::is_same_v<X, float> || std::is_same_v<X, bool> ||
           std::is_same_v<X, std::string> || std::is_enum_v<X>)
struct FieldTraits<std::vector<X>> {
  using Element = FieldTraits<X>;
  static constexpr FieldKind kind = Element::kind == FieldKind::Int      ? FieldKind::IntArray
                                    : Element::kind == FieldKind::String ? FieldKind::StringArray
                                    : Element::kind == FieldKind::Float  ? FieldKind::FloatArray
                                    : Element::kind == FieldKind::Bool   ? FieldKind::BoolArray
                                                                         : FieldKind::EnumArray;
  using Key = std::vector<typename Element::Key>;
  static Key KeyOf(const std::vector<X>& v) {
    Key key;
    key.reserve(v.size());
    for (const X& x : v) key.push_back(Element::KeyOf(x));
    return key;
  }
  static std::string Text(const std::vector<X>& v) {
    std::string text;
    for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ";" : "") + Element::Text(v[i]);
    return text;
  }
  static void Assign(std::vector<X>& field, CellValue&& cell) {
    if constexpr (std::is_enum_v<X>) {
      field.clear();
      for (const std::string& name : std::get<std::vector<std::string>>(cell)) field.push_back(Element::FromName(name));
    } else if constexpr (std::is_same_v<X, bool>) {
      field = std::get<std::vector<bool>>(std::move(cell));
    } else {
      field = std::get<std::vector<X>>(std::move(cell));
    }
  }
};

template <typename F>
constexpr bool IsEnumField = std::is_enum_v<F>;
template <typename X>
constexpr bool IsEnumField<std::vector<X>> = std::is_enum_v<X>;

/// Text queries may be given as literals or views; they look for std::string fields.
template <typename V>
using QueryType = std::conditional_t<std::is_convertible_v<const V&, std::string_view> &&
                                         !std::is_same_v<std::remove_cvref_t<V>, std::string>,
                                     std::string, std::decay_t<V>>;

/// The lines of a table, each trimmed of surrounding white space.
std::vector<std::string_view> TableLines(std::string_view text);
/// `text` split at every `separator` (an empty text is one empty part).
std::vector<std::string_view> SplitAt(std::string_view text, char separator);
/// `text` with every blank replaced by "_".
std::string BlanksToUnderscores(std::string_view text);

}  // namespace detail

/// One described field of a model type: its name, kind, exact type and accessors.
template <typename T>
struct ModelField {
  /// The column name.
  std::string name;
  /// How a cell is read into the field.
  FieldKind kind = FieldKind::Int;
  /// The field's exact type, which a column's type word and a query's value must match.
  std::type_index type = typeid(void);
  /// The full type name a column may give instead of the field's type word (may be empty).
  std::string fullTypeName;
  /// For enumerations (and their arrays): true when the enumeration has a member "nil".
  bool hasNil = true;
  /// Stores a read cell in the field.
  std::function<void(T&, detail::CellValue&&)> set;
  /// The field's value as an index key.
  std::function<detail::FieldValue(const T&)> value;
  /// The field's value as text, for messages.
  std::function<std::string(const T&)> text;
};

/// The table of a model type's fields, filled by its DescribeFields.
template <typename T>
class ModelFields {
 public:
  /// Declares a public field under its table name. `fullTypeName`, when given, is a type word
  /// that also stands for this field's type.
  template <typename F, typename C>
    requires std::is_base_of_v<C, T>
  ModelFields& Field(std::string name, F C::*member, std::string fullTypeName = {}) {
    static_assert(detail::ModelFieldType<F>,
                  "model fields are int, float, bool, std::string, enumerations or std::vectors of those");
    using Traits = detail::FieldTraits<F>;
    F T::*own = static_cast<F T::*>(member);
    ModelField<T> field;
    field.name = std::move(name);
    field.kind = Traits::kind;
    field.type = typeid(F);
    field.fullTypeName = std::move(fullTypeName);
    if constexpr (std::is_enum_v<F>) {
      field.hasNil = Traits::Nil().has_value();
    } else if constexpr (detail::IsEnumField<F>) {
      field.hasNil = Traits::Element::Nil().has_value();
    }
    field.set = [own](T& model, detail::CellValue&& cell) { Traits::Assign(model.*own, std::move(cell)); };
    field.value = [own](const T& model) -> detail::FieldValue { return Traits::KeyOf(model.*own); };
    field.text = [own](const T& model) { return Traits::Text(model.*own); };
    fields_.push_back(std::move(field));
    return *this;
  }

  /// The field of that name, or null.
  const ModelField<T>* Find(std::string_view name) const {
    for (const auto& field : fields_) {
      if (field.name == name) return &field;
    }
    return nullptr;
  }

 private:
  std::vector<ModelField<T>> fields_;
};

/// Base of a model type T read from text tables (see the top of this file).
template <typename T>
class BaseModel {
 public:
  virtual ~BaseModel() = default;

  /// Loads the text asset at a resource path; nothing for an empty path or a missing asset.
  static void LoadFromResource(std::string_view path, const NumberFormat& format = {});
  /// Replaces the store with an empty one and loads the asset's text; nothing for no asset.
  static void LoadFromTextAsset(const std::optional<std::string>& textAsset, const NumberFormat& format = {});
  /// Loads a table into a new store (the old models are released); nothing for empty text.
  /// A duplicate id throws DuplicateKeyError; the models before it stay stored.
  static void LoadFromText(std::string_view text, const NumberFormat& format = {});

  /// True once a load has run in the current world.
  static bool Initialized() { return Store().cache.has_value(); }
  /// Every stored model in the order of the id index (record order); empty before a load.
  static const std::vector<T*>& All();
  /// The model with that id, or null.
  static T* Find(int id);
  /// True when a model with that id is stored.
  static bool ContainsId(int id) { return Find(id) != nullptr; }

  /// The one model whose field `prop` equals `value`; null when there is none, when T has no
  /// such field or when `value`'s type is not exactly the field's (texts may be given as
  /// literals). The first fetch on a property indexes it; when two models share a value the
  /// fetch throws IllegalFetchError, and so does every later fetch on that property.
  template <typename V>
  static T* FindByProperty(std::string_view prop, const V& value);
  /// Every model whose field `prop` equals `value`, in the order of the id index; nothing
  /// when T has no such field or `value`'s type is not exactly the field's.
  template <typename V>
  static std::optional<std::vector<T*>> FindAllByProperty(std::string_view prop, const V& value);

  /// Runs once for every record line after its model was filled, stored or not.
  virtual void OnCreationComplete() {}

  /// An "int" cell: -1 when it is not an integer.
  static int ParseInt(std::string_view value) { return ParseIntCell(value); }
  /// A "float" cell in `format`: -1 when it is not a number.
  static float ParseFloat(std::string_view value, const NumberFormat& format = {}) {
    return ParseFloatCell(value, format);
  }

 protected:
  /// The column check: the field `prop` when its type is exactly the one `type` stands for.
  static const ModelField<T>* CheckForField(std::string_view prop, std::string_view type);
  /// The exact type a type word stands for, for the field `prop`; nothing when none.
  static std::optional<std::type_index> ParseType(std::string_view type, std::string_view prop);
  /// The type's next "auto" id; the counter only grows, across every load of the type (and
  /// throws std::overflow_error rather than wrap past the largest int).
  static int GetNextAutoIncrement();
  /// Fills one field of this model from one cell.
  void PopulateField(const ModelField<T>& prop, std::string_view propType, std::string_view value,
                     const NumberFormat& format);

 private:
  struct Index {
    std::vector<T*> order;
    std::map<detail::FieldValue, T*> byValue;
  };
  struct Cache {
    std::vector<std::unique_ptr<T>> models;
    std::map<std::string, Index, std::less<>> indexes;
  };
  struct State {
    std::optional<Cache> cache;
    std::optional<std::vector<T*>> all;
    int autoincrement = 0;
  };

  static State& Store();
  static const ModelFields<T>& Fields();
  static const ModelField<T>& IdField();
  static void ResetCache();
  template <typename V>
  static const ModelField<T>* QueriedField(std::string_view prop);
  static T* FindByKey(const ModelField<T>& field, const detail::FieldValue& key);
  static std::vector<T*> FindAllByKey(const ModelField<T>& field, const detail::FieldValue& key);
};

// ---------------------------------------------------------------------------------------------

template <typename T>
auto BaseModel<T>::Store() -> State& {
  engine::World* world = engine::World::Current();
  if (world == nullptr) throw std::logic_error("BaseModel: the models of a type live in a world; none is current");
  return world->State<State>();
}

template <typename T>
const ModelFields<T>& BaseModel<T>::Fields() {
  static const ModelFields<T> fields = [] {
    ModelFields<T> built;
    T::DescribeFields(built);
    return built;
  }();
  return fields;
}

template <typename T>
const ModelField<T>& BaseModel<T>::IdField() {
  const ModelField<T>* id = Fields().Find("id");
  if (id == nullptr || id->kind != FieldKind::Int) throw std::logic_error("BaseModel: a model type needs an int field \"id\"");
  return *id;
}

template <typename T>
void BaseModel<T>::ResetCache() {
  State& state = Store();
  state.all.reset();
  state.cache.emplace().indexes.emplace("id", Index{});
}

template <typename T>
void BaseModel<T>::LoadFromResource(std::string_view path, const NumberFormat& format) {
  if (path.empty()) return;
  engine::World* world = engine::World::Current();
  if (world == nullptr) throw std::logic_error("BaseModel: loading a resource needs a current world");
  LoadFromTextAsset(world->GetResources().LoadText(path), format);
}

template <typename T>
void BaseModel<T>::LoadFromTextAsset(const std::optional<std::string>& textAsset, const NumberFormat& format) {
  if (!textAsset) return;
  ResetCache();
  LoadFromText(*textAsset, format);
}

template <typename T>
void BaseModel<T>::LoadFromText(std::string_view text, const NumberFormat& format) {
  if (text.empty()) return;
  const ModelField<T>& idField = IdField();
  ResetCache();
  Index& ids = Store().cache->indexes.find("id")->second;
  std::vector<std::unique_ptr<T>>& models = Store().cache->models;

  const std::vector<std::string_view> lines = detail::TableLines(text);
  const std::vector<std::string_view> names = detail::SplitAt(lines[0], ',');
  const std::vector<std::string_view> types =
      lines.size() > 1 ? detail::SplitAt(lines[1], ',') : std::vector<std::string_view>{};
  if (types.size() < names.size()) {
    engine::Log::Warning("BaseModel: {} field names but {} type words; the columns without a type are skipped",
                         names.size(), types.size());
  }
  std::vector<const ModelField<T>*> used(names.size(), nullptr);
  for (std::size_t column = 0; column < names.size() && column < types.size(); ++column) {
    used[column] = CheckForField(names[column], types[column]);
  }

  for (std::size_t line = 2; line < lines.size(); ++line) {
    auto model = std::make_unique<T>();
    const std::vector<std::string_view> cells = detail::SplitAt(lines[line], ',');
    if (cells.size() >= names.size()) {
      for (std::size_t column = 0; column < names.size(); ++column) {
        if (used[column]) model->PopulateField(*used[column], types[column], cells[column], format);
      }
      const detail::FieldValue id = idField.value(*model);
      if (ids.byValue.contains(id)) {
        throw DuplicateKeyError("BaseModel: an item with the same key has already been added (id " + idField.text(*model) +
                                ", line " + std::to_string(line + 1) + ")");
      }
      ids.byValue.emplace(id, model.get());
      ids.order.push_back(model.get());
      models.push_back(std::move(model));
      models.back()->OnCreationComplete();
    } else {
      // A short line is not stored, but its model is still told it was read.
      model->OnCreationComplete();
    }
  }
}

template <typename T>
const std::vector<T*>& BaseModel<T>::All() {
  State& state = Store();
  if (!state.all) {
    auto& all = state.all.emplace();
    if (state.cache) all = state.cache->indexes.find("id")->second.order;
  }
  return *state.all;
}

template <typename T>
T* BaseModel<T>::Find(int id) {
  State& state = Store();
  if (!state.cache) return nullptr;
  const Index& ids = state.cache->indexes.find("id")->second;
  auto it = ids.byValue.find(detail::FieldValue(id));
  return it == ids.byValue.end() ? nullptr : it->second;
}

template <typename T>
template <typename V>
const ModelField<T>* BaseModel<T>::QueriedField(std::string_view prop) {
  const ModelField<T>* field = Fields().Find(prop);
  if (field == nullptr || field->type != std::type_index(typeid(detail::QueryType<V>))) return nullptr;
  return field;
}

template <typename T>
template <typename V>
T* BaseModel<T>::FindByProperty(std::string_view prop, const V& value) {
  using Q = detail::QueryType<V>;
  if constexpr (detail::ModelFieldType<Q>) {
    if (const ModelField<T>* field = QueriedField<V>(prop)) return FindByKey(*field, detail::FieldTraits<Q>::KeyOf(Q(value)));
  }
  return nullptr;
}

template <typename T>
template <typename V>
std::optional<std::vector<T*>> BaseModel<T>::FindAllByProperty(std::string_view prop, const V& value) {
  using Q = detail::QueryType<V>;
  if constexpr (detail::ModelFieldType<Q>) {
    if (const ModelField<T>* field = QueriedField<V>(prop)) return FindAllByKey(*field, detail::FieldTraits<Q>::KeyOf(Q(value)));
  }
  return std::nullopt;
}

template <typename T>
T* BaseModel<T>::FindByKey(const ModelField<T>& field, const detail::FieldValue& key) {
  State& state = Store();
  if (!state.cache) return nullptr;
  auto indexed = state.cache->indexes.find(field.name);
  if (indexed == state.cache->indexes.end()) {
    // Built aside and kept only when complete, so a property that failed fails every time.
    Index index;
    for (T* model : state.cache->indexes.find("id")->second.order) {
      if (!index.byValue.emplace(field.value(*model), model).second) {
        throw IllegalFetchError("Illegal attempt to fetch models on non-unique or non-ubiquitous property \"" + field.name +
                                "\" (value = '" + field.text(*model) + "'.");
      }
      index.order.push_back(model);
    }
    indexed = state.cache->indexes.emplace(field.name, std::move(index)).first;
  }
  auto it = indexed->second.byValue.find(key);
  return it == indexed->second.byValue.end() ? nullptr : it->second;
}

template <typename T>
std::vector<T*> BaseModel<T>::FindAllByKey(const ModelField<T>& field, const detail::FieldValue& key) {
  State& state = Store();
  std::vector<T*> found;
  if (!state.cache) return found;
  auto indexed = state.cache->indexes.find(field.name);
  if (indexed != state.cache->indexes.end()) {
    auto it = indexed->second.byValue.find(key);
    if (it != indexed->second.byValue.end()) found.push_back(it->second);
    return found;
  }
  for (T* model : state.cache->indexes.find("id")->second.order) {
    if (field.value(*model) == key) found.push_back(model);
  }
  return found;
}

template <typename T>
std::optional<std::type_index> BaseModel<T>::ParseType(std::string_view type, std::string_view prop) {
  if (type == "auto" || type == "int") return typeid(int);
  if (type == "string") return typeid(std::string);
  if (type == "float") return typeid(float);
  if (type == "bool") return typeid(bool);
  if (type == "int[]") return typeid(std::vector<int>);
  if (type == "string[]") return typeid(std::vector<std::string>);
  if (type == "float[]") return typeid(std::vector<float>);
  if (type == "bool[]") return typeid(std::vector<bool>);
  const ModelField<T>* field = Fields().Find(prop);
  if (field == nullptr) return std::nullopt;
  if (type == "enum") return field->kind == FieldKind::Enum ? std::optional(field->type) : std::nullopt;
  if (type == "enum[]") return field->kind == FieldKind::EnumArray ? std::optional(field->type) : std::nullopt;
  if (!field->fullTypeName.empty() && type == field->fullTypeName) return field->type;
  return std::nullopt;
}

template <typename T>
const ModelField<T>* BaseModel<T>::CheckForField(std::string_view prop, std::string_view type) {
  const ModelField<T>* field = Fields().Find(prop);
  if (field == nullptr) return nullptr;
  const std::optional<std::type_index> wanted = ParseType(type, prop);
  if (!wanted || *wanted != field->type) return nullptr;
  if (!field->hasNil) {
    throw std::logic_error("BaseModel: the enumeration of the field \"" + field->name + "\" has no member \"nil\"");
  }
  return field;
}

template <typename T>
int BaseModel<T>::GetNextAutoIncrement() {
  State& state = Store();
  if (state.autoincrement == std::numeric_limits<int>::max()) throw std::overflow_error("BaseModel: auto ids exhausted");
  return state.autoincrement++;
}

template <typename T>
void BaseModel<T>::PopulateField(const ModelField<T>& prop, std::string_view propType, std::string_view value,
                                 const NumberFormat& format) {
  auto parts = [&value](auto read) {
    using Element = decltype(read(std::string_view()));
    std::vector<Element> out;
    for (std::string_view part : detail::SplitAt(value, ';')) out.push_back(read(part));
    return out;
  };
  auto readBool = [](std::string_view cell) { return cell == "true" || cell == "TRUE"; };
  auto readFloat = [&format](std::string_view cell) { return ParseFloatCell(cell, format); };
  auto readText = [](std::string_view cell) { return std::string(cell); };
  detail::CellValue cell;
  switch (prop.kind) {
    case FieldKind::Int:
      cell.emplace<int>(propType == "auto" ? GetNextAutoIncrement() : ParseIntCell(value));
      break;
    case FieldKind::String:
      cell.emplace<std::string>(value);
      break;
    case FieldKind::Float:
      cell.emplace<float>(readFloat(value));
      break;
    case FieldKind::Bool:
      cell.emplace<bool>(readBool(value));
      break;
    case FieldKind::Enum:
      cell.emplace<std::string>(detail::BlanksToUnderscores(value));
      break;
    case FieldKind::IntArray:
      cell = parts(ParseIntCell);
      break;
    case FieldKind::StringArray:
      cell = parts(readText);
      break;
    case FieldKind::FloatArray:
      cell = parts(readFloat);
      break;
    case FieldKind::BoolArray:
      cell = parts(readBool);
      break;
    case FieldKind::EnumArray: {
      const std::string underscored = detail::BlanksToUnderscores(value);
      std::vector<std::string> names;
      for (std::string_view part : detail::SplitAt(underscored, ';')) names.emplace_back(part);
      cell = std::move(names);
      break;
    }
  }
  prop.set(static_cast<T&>(*this), std::move(cell));
}

}  // namespace Korvaline::Utilities::Collections
