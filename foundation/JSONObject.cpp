#include "foundation/JSONObject.h"

#include "engine/core/Log.h"
#include "foundation/Utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace velmorra {

// ---------------------------------------------------------------------------------------
// Members

std::size_t JSONMembers::IndexOf(std::string_view key) const {
  if (entries_.size() < kIndexThreshold) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].first == key) return i;
    }
    return npos;
  }
  if (!index_) {
    index_ = std::make_unique<Index>();
    index_->reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].first, i);
  }
  const auto it = index_->find(key);
  return it == index_->end() ? npos : it->second;
}

void JSONMembers::Set(std::string_view key, JSONObjectPtr value) {
  const std::size_t at = IndexOf(key);
  if (at != npos) {
    entries_[at].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::move(value));
  if (index_) index_->emplace(entries_.back().first, entries_.size() - 1);
}

JSONObjectPtr JSONMembers::Find(std::string_view key) const {
  const std::size_t at = IndexOf(key);
  return at == npos ? nullptr : entries_[at].second;
}

// ---------------------------------------------------------------------------------------
// Number text
//
// Records are hashed over their printed text, so the number text is part of the save
// format: 7 significant digits rounded half up, 9 when 7 do not read back as the same
// float. printf-style formatting rounds exact ties to even (105/1024 would come out as
// 0.102539062 instead of 0.102539063), so the digits come from the float's exact decimal
// value. Every float is m × 2^e, whose decimal expansion is finite; half-up rounding then
// only needs the first digit past the kept ones, never the rest.

namespace {

constexpr std::uint64_t kPow10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull};
constexpr std::uint32_t kLimbBase = 1000000000u;  // nine decimal digits per limb

int DecimalDigitCount(std::uint32_t value) {
  int count = 1;
  while (count < 10 && value >= kPow10[count]) ++count;
  return count;
}

// An unsigned integer in base 10^9, least significant limb first, big enough for the
// largest expansion a float needs: (2^24 - 1) × 5^149 has 112 digits.
struct DecimalBig {
  std::uint32_t limbs[14];
  int size = 1;

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint64_t product = static_cast<std::uint64_t>(limbs[i]) * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(product % kLimbBase);
      carry = product / kLimbBase;
    }
    while (carry != 0) {
      limbs[size++] = static_cast<std::uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
  }
};

// The first ten significant digits of a positive float's exact value, cut off (not
// rounded) and padded with zeros, and the decimal exponent of the first digit.
struct LeadingDigits {
  std::uint64_t first10 = 0;
  int exponent = 0;
  // True when the exact value has at most seven significant digits, so that the
  // seven-digit text is the value itself and needs no read-back.
  bool exactInSeven = false;
};

LeadingDigits ExactLeadingDigits(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t biasedExponent = bits >> 23;
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  int exponent = -149;
  if (biasedExponent != 0) {
    mantissa |= 0x800000u;
    exponent = static_cast<int>(biasedExponent) - 150;
  }
  const int trailingZeros = std::countr_zero(mantissa);
  mantissa >>= trailingZeros;
  exponent += trailingZeros;

  // value = digits × 10^scale: m × 2^e for e ≥ 0, (m × 5^-e) × 10^e for e < 0.
  DecimalBig digits;
  digits.limbs[0] = mantissa;  // below 2^24, one limb
  int scale = 0;
  if (exponent > 0) {
    for (int left = exponent; left > 0; left -= 29) digits.Multiply(1u << std::min(left, 29));
  } else if (exponent < 0) {
    constexpr std::uint32_t kPow5[] = {1u,      5u,       25u,       125u,       625u,        3125u,      15625u,
                                       78125u,  390625u,  1953125u,  9765625u,   48828125u,   244140625u, 1220703125u};
    for (int left = -exponent; left > 0; left -= 13) digits.Multiply(kPow5[std::min(left, 13)]);
    scale = exponent;
  }

  const std::uint32_t top = digits.limbs[digits.size - 1];
  const int topDigits = DecimalDigitCount(top);
  LeadingDigits result;
  result.exponent = topDigits - 1 + 9 * (digits.size - 1) + scale;
  result.first10 = top * kPow10[10 - topDigits];
  bool restIsZero = true;
  if (digits.size >= 2) {
    const std::uint32_t next = digits.limbs[digits.size - 2];
    const auto divisor = static_cast<std::uint32_t>(kPow10[topDigits - 1]);
    const std::uint32_t taken = next / divisor;
    result.first10 += taken;
    restIsZero = next - taken * divisor == 0;
    for (int i = 0; restIsZero && i < digits.size - 2; ++i) restIsZero = digits.limbs[i] == 0;
  }
  result.exactInSeven = restIsZero && result.first10 % 1000 == 0;
  return result;
}

// The digits rounded half up to `precision` significant digits; a carry out of the top
// digit (9999999.5 → 10000000) moves the exponent.
template <int precision>
std::uint64_t RoundHalfUp(const LeadingDigits& leading, int& exponent) {
  constexpr std::uint64_t kCut = kPow10[10 - precision];
  std::uint64_t kept = leading.first10 / kCut;
  const std::uint64_t next = leading.first10 % kCut / (kCut / 10);
  exponent = leading.exponent;
  if (next >= 5 && ++kept == kPow10[precision]) {
    kept /= 10;
    ++exponent;
  }
  return kept;
}

// The general form: plain notation for -5 < exponent < precision, else d.dddE±XX.
void AppendGeneral(std::uint64_t digits, int exponent, int precision, std::string& out) {
  while (digits % 10 == 0) digits /= 10;  // digits is never 0
  char digitText[16] = {};
  const int count = static_cast<int>(std::to_chars(digitText, digitText + sizeof digitText, digits).ptr - digitText);
  // At most "0.0000" + 9 digits, or 9 digits + "." + "E-45": one append of a finished text.
  char text[32];
  char* at = text;
  const auto put = [&at](const char* from, int length) {
    std::memcpy(at, from, static_cast<std::size_t>(length));
    at += length;
  };
  if (exponent > -5 && exponent < precision) {
    if (exponent < 0) {
      put("0.0000", 1 - exponent);
      put(digitText, count);
    } else if (count <= exponent + 1) {
      put(digitText, count);
      put("00000000", exponent + 1 - count);
    } else {
      put(digitText, exponent + 1);
      *at++ = '.';
      put(digitText + exponent + 1, count - exponent - 1);
    }
  } else {
    *at++ = digitText[0];
    if (count > 1) {
      *at++ = '.';
      put(digitText + 1, count - 1);
    }
    *at++ = 'E';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    *at++ = static_cast<char>('0' + magnitude / 10);
    *at++ = static_cast<char>('0' + magnitude % 10);
  }
  out.append(text, at);
}

// Appends the sign and, for values that need no rounding, the whole text; returns false
// when the caller must still write the digits of `magnitude`.
bool AppendSpecialNumber(float value, float& magnitude, std::string& out) {
  if (!std::isfinite(value)) {
    engine::Log::Warning("A non-finite number reached the JSON printer; it is written as 0");
    out += '0';
    return true;
  }
  magnitude = std::fabs(value);
  if (magnitude == 0.0f) {  // negative zero too
    out += '0';
    return true;
  }
  if (std::signbit(value)) out += '-';
  // Whole numbers of up to seven digits are their own seven-digit text: the common case in
  // saved records (counts, levels, amounts).
  if (magnitude < 1e7f && std::trunc(magnitude) == magnitude) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<std::uint32_t>(magnitude));
    out.append(text, end.ptr);
    return true;
  }
  return false;
}

// Whether the seven-digit text digits7 × 10^(exponent - 6) reads back as `magnitude`, that
// is, whether the nearest float to it is `magnitude`.
bool ReadsBackAs(std::uint64_t digits7, int exponent, float magnitude) {
  const int power = exponent - 6;
  // Both operands are exact floats (digits7 < 2^24, 10^10 = 2^10 × 5^10 with 5^10 < 2^24), so
  // one IEEE operation gives the correctly rounded value: the parse without the parsing.
  constexpr float kPow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (power >= -10 && power <= 10) {
    const auto digits = static_cast<float>(digits7);
    return (power >= 0 ? digits * kPow10f[power] : digits / kPow10f[-power]) == magnitude;
  }
  // from_chars reads "." whatever the locale and rounds to the nearest float.
  std::string text;
  AppendGeneral(digits7, exponent, 7, text);
  float readBack = 0.0f;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), readBack);
  return parsed.ec == std::errc() && readBack == magnitude;
}

void AppendNumberWithPrecision7(float value, std::string& out) {
  float magnitude = 0.0f;
  if (AppendSpecialNumber(value, magnitude, out)) return;
  int exponent = 0;
  const std::uint64_t digits = RoundHalfUp<7>(ExactLeadingDigits(magnitude), exponent);
  AppendGeneral(digits, exponent, 7, out);
}

}  // namespace

void JSONObject::AppendNumber(float value, std::string& out) {
  float magnitude = 0.0f;
  if (AppendSpecialNumber(value, magnitude, out)) return;
  const LeadingDigits leading = ExactLeadingDigits(magnitude);
  int exponent = 0;
  const std::uint64_t digits7 = RoundHalfUp<7>(leading, exponent);
  if (leading.exactInSeven || ReadsBackAs(digits7, exponent, magnitude)) {
    AppendGeneral(digits7, exponent, 7, out);
    return;
  }
  const std::uint64_t digits9 = RoundHalfUp<9>(leading, exponent);
  AppendGeneral(digits9, exponent, 9, out);
}

// ---------------------------------------------------------------------------------------
// Printing

namespace {

void AppendHexUnit(char16_t unit, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char text[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                        kHex[unit & 0xF]};
  out.append(text, sizeof text);
}

void AppendEscapedUnit(char16_t unit, std::string& out) {
  switch (unit) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default:
      if (unit < 32 || unit > 126) {
        AppendHexUnit(unit, out);
      } else {
        out += static_cast<char>(unit);
      }
  }
}

bool NeedsEscape(unsigned char c) { return c < 32 || c > 126 || c == '"' || c == '\\'; }

// Quotes and escapes one text, per UTF-16 code unit. Runs of plain printable ASCII (nearly
// every text the game saves) are copied in one piece.
void AppendQuoted(std::string_view text, std::string& out) {
  out += '"';
  std::size_t position = 0;
  bool invalid = false;
  while (position < text.size()) {
    std::size_t runEnd = position;
    while (runEnd < text.size() && !NeedsEscape(static_cast<unsigned char>(text[runEnd]))) ++runEnd;
    out.append(text.data() + position, runEnd - position);
    position = runEnd;
    if (position == text.size()) break;
    const char32_t codePoint = utf8::Decode(text, position, invalid);
    if (codePoint >= 0x10000) {
      const char32_t offset = codePoint - 0x10000;
      AppendHexUnit(static_cast<char16_t>(0xD800 + (offset >> 10)), out);
      AppendHexUnit(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)), out);
    } else {
      AppendEscapedUnit(static_cast<char16_t>(codePoint), out);
    }
  }
  out += '"';
  if (invalid) engine::Log::Warning("A text that is not valid UTF-8 was written to JSON with U+FFFD in its place");
}

void AppendNode(const JSONObjectPtr& node, std::string& out) {
  if (node) {
    node->PrintTo(out);
    return;
  }
  // Callers never store an absent node; printing it like a NULL node keeps the text valid
  // JSON that reads back the same way.
  engine::Log::Warning("An absent JSON node was printed as {{}}");
  out += "{}";
}

}  // namespace

void JSONObject::PrintTo(std::string& out) const {
  switch (type) {
    case Type::NULL_:
    case Type::OBJECT: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : dict) {
        if (!first) out += ',';
        first = false;
        // Keys are escaped like any text: the game's own keys are plain ASCII identifiers and
        // print unchanged, while a key read from outside can never break the text.
        AppendQuoted(key, out);
        out += ':';
        AppendNode(value, out);
      }
      out += '}';
      return;
    }
    case Type::ARRAY: {
      out += '[';
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0) out += ',';
        AppendNode(list[i], out);
      }
      out += ']';
      return;
    }
    case Type::STRING:
      if (str) {
        AppendQuoted(*str, out);
      } else {
        out += "null";
      }
      return;
    case Type::NUMBER:
      AppendNumber(f, out);
      return;
    case Type::BOOL:
      out += b ? "true" : "false";
      return;
  }
}

std::string JSONObject::Print() const {
  std::string out;
  out.reserve(64);
  PrintTo(out);
  return out;
}

// ---------------------------------------------------------------------------------------
// Parsing

namespace {

// Builds the node tree straight from the parser's events, so members keep document order
// and a repeated key keeps its first place with the last value (the same rule as AddField).
class NodeBuilder {
 public:
  using Json = nlohmann::json;

  JSONObjectPtr Root() const { return root_; }
  const std::string& Failure() const { return failure_; }

  bool null() { return Put(std::make_shared<JSONObject>(JSONObject::Type::OBJECT)); }
  bool boolean(bool value) { return Put(JSONObject::CreateBool(value)); }
  bool number_integer(Json::number_integer_t value) { return Put(JSONObject::CreateNumber(static_cast<float>(value))); }
  bool number_unsigned(Json::number_unsigned_t value) {
    // The parser reports every non-negative integer as unsigned; records hold signed 64-bit.
    if (value > static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      return Fail("an integer beyond 64 bits");
    }
    return Put(JSONObject::CreateNumber(static_cast<float>(value)));
  }
  bool number_float(Json::number_float_t value, const Json::string_t& token) {
    // An integer token only arrives here when it does not fit in 64 bits.
    if (token.find_first_of(".eE") == std::string::npos) return Fail("an integer beyond 64 bits");
    float nearest = 0.0f;
    if (!NearestFloat(value, nearest)) return Fail("a number beyond the float range");
    return Put(JSONObject::CreateNumber(nearest));
  }
  bool string(Json::string_t& value) { return Put(JSONObject::CreateString(std::move(value))); }
  bool binary(Json::binary_t&) { return Fail("binary data"); }
  bool start_object(std::size_t) { return Open(JSONObject::Type::OBJECT); }
  bool key(Json::string_t& value) {
    keys_.back() = std::move(value);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(JSONObject::Type::ARRAY); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // The parser's message ends with the raw bytes it last read, which may be anything;
    // the log gets the position and the reason only.
    std::string message = error.what();
    if (const auto cut = message.find("; last read"); cut != std::string::npos) message.resize(cut);
    return Fail(message);
  }

 private:
  // Rounds to the nearest float the way the conversion of a double does, but refuses what
  // would become infinity (converting such a double is undefined behaviour).
  static bool NearestFloat(double value, float& result) {
    constexpr double kFirstOverflowing = 0x1.ffffffp127;  // FLT_MAX plus half its spacing
    const double magnitude = std::fabs(value);
    if (!(magnitude < kFirstOverflowing)) return false;
    constexpr float kMax = std::numeric_limits<float>::max();
    if (magnitude > kMax) {
      result = value < 0 ? -kMax : kMax;
    } else {
      result = static_cast<float>(value);
    }
    return true;
  }

  bool Put(JSONObjectPtr node) {
    if (open_.empty()) {
      root_ = std::move(node);
      return true;
    }
    JSONObject& parent = *open_.back();
    if (parent.type == JSONObject::Type::ARRAY) {
      parent.list.push_back(std::move(node));
    } else {
      parent.dict.Set(keys_.back(), std::move(node));
    }
    return true;
  }

  bool Open(JSONObject::Type type) {
    if (open_.size() >= static_cast<std::size_t>(JSONObject::kMaxDepth)) {
      return Fail(fmt::format("nested deeper than {}", JSONObject::kMaxDepth));
    }
    auto node = std::make_shared<JSONObject>(type);
    JSONObject* raw = node.get();
    Put(std::move(node));
    open_.push_back(raw);
    keys_.emplace_back();
    return true;
  }

  bool Close() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }

  bool Fail(std::string reason) {
    failure_ = std::move(reason);
    return false;
  }

  JSONObjectPtr root_;
  std::vector<JSONObject*> open_;  // the containers being filled, owned through root_
  std::vector<std::string> keys_;  // the pending key of each open container
  std::string failure_;
};

// The parsed tree, or null (with a warning) for unreadable text.
JSONObjectPtr ParseTree(std::string_view text) {
  if (text.size() > JSONObject::kMaxTextBytes) {
    engine::Log::Warning("Unreadable JSON text ({} bytes): larger than {} bytes", text.size(),
                         JSONObject::kMaxTextBytes);
    return nullptr;
  }
  // The parser would take a NUL byte for the end of the text and ignore what follows.
  if (text.find('\0') != std::string_view::npos) {
    engine::Log::Warning("Unreadable JSON text ({} bytes): a NUL byte", text.size());
    return nullptr;
  }
  NodeBuilder builder;
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& error) {
    engine::Log::Warning("Unreadable JSON text ({} bytes): {}", text.size(), error.what());
    return nullptr;
  }
  if (!parsed || !builder.Root()) {
    engine::Log::Warning("Unreadable JSON text ({} bytes): {}", text.size(),
                         builder.Failure().empty() ? std::string("no value") : builder.Failure());
    return nullptr;
  }
  return builder.Root();
}

}  // namespace

JSONObject::JSONObject(std::string_view jsonText) : type(Type::OBJECT) {
  if (JSONObjectPtr root = ParseTree(jsonText)) *this = std::move(*root);
}

// ---------------------------------------------------------------------------------------
// Construction and building

JSONObject::JSONObject(const std::vector<std::string>& strings) : type(Type::ARRAY) {
  list.reserve(strings.size());
  for (const auto& text : strings) list.push_back(CreateString(text));
}

JSONObject::JSONObject(const std::map<std::string, std::string>& strings) : type(Type::OBJECT) {
  for (const auto& [key, text] : strings) dict.Set(key, CreateString(text));
}

JSONObjectPtr JSONObject::Copy(const JSONObjectPtr& node) {
  return node ? std::make_shared<JSONObject>(*node) : std::make_shared<JSONObject>();
}

JSONObjectPtr JSONObject::CreateString(std::optional<std::string> value) {
  auto node = std::make_shared<JSONObject>(Type::STRING);
  node->str = std::move(value);
  return node;
}

JSONObjectPtr JSONObject::CreateNumber(float value) {
  auto node = std::make_shared<JSONObject>(Type::NUMBER);
  node->f = value;
  return node;
}

JSONObjectPtr JSONObject::CreateBool(bool value) {
  auto node = std::make_shared<JSONObject>(Type::BOOL);
  node->b = value;
  return node;
}

JSONObjectPtr JSONObject::GetField(std::string_view name) const {
  return type == Type::OBJECT ? dict.Find(name) : nullptr;
}

void JSONObject::Add(JSONObjectPtr obj) {
  if (type == Type::NULL_) type = Type::ARRAY;
  if (type == Type::ARRAY) list.push_back(std::move(obj));
}

void JSONObject::Add(std::optional<std::string> val) { Add(CreateString(std::move(val))); }

void JSONObject::AddField(std::string_view name, JSONObjectPtr obj) {
  if (type == Type::NULL_) type = Type::OBJECT;
  if (type == Type::OBJECT) dict.Set(name, std::move(obj));
}

void JSONObject::AddField(std::string_view name, std::optional<std::string> val) {
  AddField(name, val ? CreateString(std::move(val)) : std::make_shared<JSONObject>(Type::OBJECT));
}

JSONObjectPtr JSONObject::operator[](std::size_t index) const { return index < list.size() ? list[index] : nullptr; }

void JSONObject::SetItem(std::size_t index, JSONObjectPtr obj) {
  if (index < list.size()) list[index] = std::move(obj);
}

std::optional<std::map<std::string, std::string>> JSONObject::ToDictionary() const {
  if (type != Type::OBJECT) return std::nullopt;
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : dict) {
    if (!value) continue;
    if (value->type == Type::STRING && value->str) {
      texts[key] = *value->str;
    } else if (value->type == Type::NUMBER) {
      std::string number;
      AppendNumberWithPrecision7(value->f, number);
      texts[key] = std::move(number);
    } else if (value->type == Type::BOOL) {
      texts[key] = value->b ? "True" : "False";
    }
  }
  return texts;
}

}  // namespace velmorra
