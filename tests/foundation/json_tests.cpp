// The JSON value: number text, escaping, building, parsing, unreadable input, the record hash.

#include "engine/core/Log.h"
#include "foundation/HashedSerializationAdapter.h"
#include "foundation/JSONObject.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace {

using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using Type = velmorra::JSONObject::Type;
using namespace std::string_literals;

// AppendNumber adds to the string it is given, so starting from an empty one leaves the text of
// this number alone.
std::string NumberText(float value) {
  std::string text;
  JSONObject::AppendNumber(value, text);
  return text;
}

// The default NULL_ node has not settled on a kind yet: its first Add makes it an array, its first
// AddField an object. Nodes are made as shared pointers because a parent takes its children in
// that form.
JSONObjectPtr NewNode(Type type = Type::NULL_) { return std::make_shared<JSONObject>(type); }

// --- Number text -------------------------------------------------------------------------

struct NumberCase {
  float value;
  const char* text;
};

// Expected texts come from the exact decimal value of each float, rounded half up by hand.
const NumberCase kNumberCases[] = {
    {1.0f, "1"},
    {0.5f, "0.5"},
    {0.1f, "0.1"},
    {150.0f, "150"},
    {1.0f / 3.0f, "0.333333343"},
    {1e7f, "1E+07"},
    {0.00001f, "1E-05"},  // 9.99999975E-06: the carry out of the seventh digit moves the exponent
    {-2.5f, "-2.5"},
    {0.0001f, "0.0001"},  // the smallest exponent that stays plain
    {1.5e-5f, "1.5E-05"},
    {105.0f / 1024.0f, "0.102539063"},  // exactly 0.1025390625: half up, not half to even
    {-105.0f / 1024.0f, "-0.102539063"},
    {0x1p-17f, "7.62939453E-06"},  // seven digits round up to ...395 and do not read back
    {123456789.0f, "123456792"},   // the float nearest to it, exact in nine digits
    {1234567.0f, "1234567"},
    {12345678.0f, "12345678"},
    {16777216.0f, "16777216"},
    {1e8f, "1E+08"},
    {1e20f, "1E+20"},
    {10000005.0f, "10000005"},  // a seven-digit tie: 1.000001E+07 would not read back
    {1000000.5f, "1000000.5"},
    {8388607.5f, "8388607.5"},
    {123456.7f, "123456.7"},
    {0.099999994f, "0.099999994"},
    {3.14159265f, "3.14159274"},
    {2.5e-10f, "2.5E-10"},
    {0x1p-149f, "1.401298E-45"},  // the smallest subnormal
    {0x1p-126f, "1.17549435E-38"},
    {std::numeric_limits<float>::max(), "3.40282347E+38"},
    {-0.0f, "0"},
    {0.0f, "0"},
};

// The expected texts follow one pattern: seven significant digits if they read back as the same
// float, otherwise nine. 0.1f reads back from 0.1 and stays short, while a third would print as
// 0.3333333, which is a different float, so it needs 0.333333343. The number of digits also
// decides when the exponent form starts: 1e7f prints as 1E+07, yet 12345678 needs more than seven
// digits and stays plain.
TEST(JSONNumberText, MatchesTheExactHalfUpRule) {
  for (const auto& [value, text] : kNumberCases) {
    EXPECT_EQ(NumberText(value), text) << "value " << value;
  }
}

// A decimal comma on the device must not leak into saved records.
TEST(JSONNumberText, IgnoresTheDeviceLanguage) {
  // Replaces only the decimal point of the C++ locale, which is what streams consult. The C locale
  // is separate and is switched below for functions of the printf and strtod kind.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The new locale owns the facet through its reference count, so nothing here deletes it. The
  // call hands back the locale that was global before, which is needed for the restore at the end.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  // With a null name setlocale only reports the current setting. The result is copied into a
  // string because later setlocale calls may overwrite the buffer it points to.
  const std::string previousC = std::setlocale(LC_ALL, nullptr);
  // A name that is not installed makes setlocale return null and change nothing, so the loop stops
  // at the first one available. If none is, the test still runs with the C++ facet in place.
  for (const char* name : {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) break;
  }
  for (const auto& [value, text] : kNumberCases) {
    EXPECT_EQ(NumberText(value), text) << "value " << value;
  }
  // Both locales belong to the whole process, so leaving them changed would affect the tests that
  // run afterwards. The checks above are EXPECT, not ASSERT, so a failing case still reaches these
  // two lines.
  std::setlocale(LC_ALL, previousC.c_str());
  std::locale::global(previous);
}

TEST(JSONNumberText, NonFiniteNumbersPrintAsZeroWithAWarning) {
  for (const float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
    // A new capture for each value makes the count of one apply to that value alone. It starts
    // before Add, so the single warning is counted whether adding or printing raises it.
    engine::LogCapture log;
    auto node = NewNode(Type::ARRAY);
    node->Add(value);
    EXPECT_EQ(node->Print(), "[0]");
    EXPECT_EQ(log.Count("non-finite"), 1) << log.Text();
  }
}

// --- Escaping ------------------------------------------------------------------------------

struct EscapeCase {
  std::string text;
  std::string printed;  // between the quotes
};

// Each text is printed inside a one-item array, so the expected string is the escaped text plus
// quotes and brackets. For the emoji U+1F600, subtracting 0x10000 leaves 0xF600; its upper ten
// bits give 0xD800 + 0x3D = d83d and its lower ten bits 0xDC00 + 0x200 = de00. The entry with a
// NUL needs the s suffix, since a plain literal would end at that byte.
TEST(JSONEscaping, WorksPerUtf16CodeUnit) {
  const EscapeCase cases[] = {
      {"\"\\\t\xC3\xA9", R"(\"\\\t\u00e9)"},  // quote, backslash, tab, é
      {"\x0B", R"(\u000b)"},                  // code 11 has no short form
      {"\b\n\f\r", R"(\b\n\f\r)"},
      {"\x01\x1F\x7F", R"(\u0001\u001f\u007f)"},
      {"a\0b"s, R"(a\u0000b)"},
      {"\xF0\x9F\x98\x80", R"(\ud83d\ude00)"},  // outside the basic plane: two surrogates
      {"\xE2\x82\xAC 10", R"(\u20ac 10)"},
      {"a/b <c> {d}", "a/b <c> {d}"},  // the slash is not escaped
      {"", ""},
  };
  for (const auto& [text, printed] : cases) {
    auto node = NewNode(Type::ARRAY);
    node->Add(text);
    EXPECT_EQ(node->Print(), "[\"" + printed + "\"]") << "text " << text;
  }
}

TEST(JSONEscaping, InvalidUtf8IsWrittenAsReplacementCharacters) {
  engine::LogCapture log;
  auto node = NewNode(Type::ARRAY);
  // The literal is split because a hex escape takes every hex digit that follows, and the b would
  // otherwise become part of it.
  node->Add("a\xFF" "b\xC3");                  // a stray byte and a cut-off sequence
  // Each rejected byte gives its own replacement character: two for the overlong slash and three
  // for the surrogate, five in all, not one per sequence.
  node->Add("\xC0\xAF\xED\xA0\x80");            // an overlong slash and an encoded surrogate
  EXPECT_EQ(node->Print(), R"(["a\ufffdb\ufffd","\ufffd\ufffd\ufffd\ufffd\ufffd"])");
  EXPECT_TRUE(log.Contains("not valid UTF-8")) << log.Text();
}

// The game's own keys are ASCII identifiers and print unchanged; a key read from outside
// must not be able to break the text (and so the record hash) open.
TEST(JSONEscaping, KeysFromOutsideAreEscaped) {
  // Parsing turns the escapes into a real quote, tab and é inside the keys, and printing has to
  // escape them again. The input already uses the printer's own forms, so the output must equal
  // it, and a second round must change nothing.
  JSONObject node(R"({"plain":1,"a\"b":2,"t\tab\u00e9":3})");
  const std::string printed = node.Print();
  EXPECT_EQ(printed, R"({"plain":1,"a\"b":2,"t\tab\u00e9":3})");
  EXPECT_EQ(JSONObject(printed).Print(), printed);
}

// --- Building and printing -----------------------------------------------------------------

TEST(JSONBuilding, ReplacingAMemberKeepsItsPlace) {
  // The second value given to "a" also has another type, so the replacement covers the whole node
  // and not just its number. "b" printing as "x" shows that a character pointer is taken as text,
  // not converted to a bool.
  JSONObject node(Type::OBJECT);
  node.AddField("a", 1);
  node.AddField("b", "x");
  node.AddField("a", true);
  EXPECT_EQ(node.Print(), R"({"a":true,"b":"x"})");
}

// Past a few members, lookups switch to an index; order and replacement must not change.
TEST(JSONBuilding, ManyMembersKeepOrderAndReplaceInPlace) {
  JSONObject node;
  std::string expected = "{";
  for (int i = 0; i < 40; ++i) {
    node.AddField("k" + std::to_string(i), i);
    // The expected text already holds "r" for k3 and k35, although those replacements are made
    // only after the loop. One is an early member and the other a late one, and both must keep
    // their place in the order of insertion.
    expected += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + (i == 3 || i == 35 ? "\"r\"" : std::to_string(i));
  }
  expected += "}";
  node.AddField("k3", "r");
  node.AddField("k35", "r");
  EXPECT_EQ(node.Print(), expected);
  EXPECT_EQ(node.GetField("k35")->str, "r");
  EXPECT_EQ(node.GetField("k39")->f, 39.0f);
  EXPECT_EQ(node.GetField("k40"), nullptr);

  // Replacing k3 swaps the node in the copy's own container, so the original still reads "r". That
  // replacement adds no member, and k40 does, which gives 41.
  JSONObject copy(node);  // a copy builds its own index
  copy.AddField("k3", 7);
  copy.AddField("k40", 40);
  EXPECT_EQ(copy.dict.size(), 41u);
  EXPECT_EQ(copy.GetField("k3")->f, 7.0f);
  EXPECT_EQ(node.GetField("k3")->str, "r");
}

TEST(JSONBuilding, ANullNodeBecomesWhatItIsFirstGiven) {
  JSONObject array;
  array.Add("x");
  array.Add(2.0f);
  EXPECT_TRUE(array.IsArray());
  EXPECT_EQ(array.Print(), R"(["x",2])");

  JSONObject object;
  object.AddField("a", 1);
  EXPECT_EQ(object.type, Type::OBJECT);

  JSONObject untouched;
  EXPECT_TRUE(untouched.IsNull());
  EXPECT_EQ(untouched.Print(), "{}");
}

// A mismatched call neither converts the node nor throws: the array and the object stay empty, and
// the number keeps its value of 3. Only a NULL_ node takes its type from the call.
TEST(JSONBuilding, CallsThatDoNotFitTheTypeAreIgnored) {
  JSONObject array(Type::ARRAY);
  array.AddField("a", 1);
  EXPECT_EQ(array.Print(), "[]");

  JSONObject object(Type::OBJECT);
  object.Add(true);
  EXPECT_EQ(object.Print(), "{}");

  auto number = JSONObject::CreateNumber(3);
  number->Add("x");
  number->AddField("a", 1);
  EXPECT_EQ(number->Print(), "3");
}

TEST(JSONBuilding, NullStringsAndAbsentNodes) {
  JSONObject node;
  node.AddField("missing", std::nullopt);  // a null string member is an empty object
  auto items = NewNode();
  items->Add(std::nullopt);             // a STRING node without text prints as null
  items->Add(static_cast<const char*>(nullptr));
  node.AddField("items", items);
  EXPECT_EQ(node.Print(), R"({"missing":{},"items":[null,null]})");

  // An absent pointer still leaves its key in the record, with an empty object as the value, so
  // the member is not silently lost. Unlike the nullopt above, this case is expected to log a
  // warning.
  engine::LogCapture log;
  node.AddField("absent", JSONObjectPtr{});
  EXPECT_EQ(node.Print(), R"({"missing":{},"items":[null,null],"absent":{}})");
  EXPECT_TRUE(log.Contains("absent JSON node")) << log.Text();
}

// 16777216 is 2^24, and above it neighbouring floats are 2 apart. 16777217 lies halfway between
// two of them and goes to the one with the even significand, 16777216.
TEST(JSONBuilding, IntegersBecomeTheNearestFloat) {
  JSONObject node;
  node.AddField("exact", 16777216);
  node.AddField("rounded", 16777217);
  node.AddField("negative", -25);
  EXPECT_EQ(node.Print(), R"({"exact":16777216,"rounded":16777216,"negative":-25})");
}

TEST(JSONBuilding, CopiesAreShallow) {
  auto child = NewNode(Type::OBJECT);
  child->AddField("x", 1);
  JSONObject original;
  original.AddField("child", child);

  // The copy gets its own list of members but the same child pointers. "extra" therefore shows up
  // only in the copy, while "y", added through the shared child, shows up in both.
  JSONObject copy(original);
  copy.AddField("extra", true);            // the copy's own member container
  copy.GetField("child")->AddField("y", 2);  // the shared child
  EXPECT_EQ(original.Print(), R"({"child":{"x":1,"y":2}})");
  EXPECT_EQ(copy.Print(), R"({"child":{"x":1,"y":2},"extra":true})");

  // Copying an absent node gives a real NULL_ node, so the result can be used without a null
  // check.
  EXPECT_TRUE(JSONObject::Copy(nullptr)->IsNull());
}

TEST(JSONBuilding, GetFieldOnlyAnswersForObjects) {
  JSONObject array(Type::ARRAY);
  // SetMember stores the member without turning the node into an object, unlike AddField on a
  // NULL_ node. GetField checks the type first and answers null, while the key indexer and Print
  // go by the members that are there.
  array.SetMember("a", JSONObject::CreateBool(true));  // the key indexer keeps the type
  EXPECT_EQ(array.GetField("a"), nullptr);
  EXPECT_NE(array["a"], nullptr);

  JSONObject null;
  null.SetMember("a", JSONObject::CreateBool(true));
  EXPECT_EQ(null.GetField("a"), nullptr);
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.Print(), R"({"a":true})");
}

TEST(JSONBuilding, PositionIndexerStaysInsideTheItems) {
  JSONObject array(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(array[1]->str, "b");
  EXPECT_EQ(array[2], nullptr);
  array.SetItem(0, JSONObject::CreateNumber(1));
  // Writing past the end is ignored: the list is neither extended nor padded, just as reading past
  // the end gives null.
  array.SetItem(5, JSONObject::CreateNumber(1));
  EXPECT_EQ(array.Print(), R"([1,"b"])");
}

TEST(JSONBuilding, ToDictionaryKeepsTextsNumbersAndBools) {
  // Numbers here use seven digits without the longer form Print falls back to, so a third becomes
  // 0.3333333 and the float need not read back. 1000000.5 rounds half up to 1000001, where half to
  // even would give 1000000. Bools are written with a capital letter, and nested objects and
  // arrays are left out.
  JSONObject node(std::map<std::string, std::string>{{"name", "Ada"}});
  node.AddField("third", 1.0f / 3.0f);
  node.AddField("tie", 1000000.5f);  // seven digits only, half up
  node.AddField("on", true);
  node.AddField("off", false);
  node.AddField("nested", NewNode(Type::OBJECT));
  node.AddField("list", NewNode(Type::ARRAY));
  const auto texts = node.ToDictionary();
  ASSERT_TRUE(texts.has_value());
  const std::map<std::string, std::string> expected = {
      {"name", "Ada"}, {"third", "0.3333333"}, {"tie", "1000001"}, {"on", "True"}, {"off", "False"}};
  EXPECT_EQ(*texts, expected);
  EXPECT_FALSE(JSONObject(Type::ARRAY).ToDictionary().has_value());
}

// --- Parsing ---------------------------------------------------------------------------------

TEST(JSONParsing, ConvertsEveryKindOfValue) {
  // A parsed null becomes an empty OBJECT, not a NULL_ node. The ASSERT checks in this test guard
  // the pointers and list positions read after them, which would otherwise be invalid on a failed
  // parse.
  JSONObject node(R"({"a":[1,2.5,true,"s"],"b":null})");
  ASSERT_EQ(node.type, Type::OBJECT);
  const auto a = node.GetField("a");
  ASSERT_TRUE(a && a->IsArray());
  ASSERT_EQ(a->list.size(), 4u);
  EXPECT_EQ(a->list[0]->type, Type::NUMBER);
  EXPECT_EQ(a->list[0]->f, 1.0f);
  EXPECT_EQ(a->list[1]->type, Type::NUMBER);
  EXPECT_EQ(a->list[1]->f, 2.5f);
  EXPECT_EQ(a->list[2]->type, Type::BOOL);
  EXPECT_TRUE(a->list[2]->b);
  EXPECT_EQ(a->list[3]->type, Type::STRING);
  EXPECT_EQ(a->list[3]->str, "s");
  const auto b = node.GetField("b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->type, Type::OBJECT);
  EXPECT_TRUE(b->dict.empty());
}

TEST(JSONParsing, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLastValue) {
  EXPECT_EQ(JSONObject(R"({"a":1,"b":2,"a":{"c":3}})").Print(), R"({"a":{"c":3},"b":2})");
}

struct ParsedNumberCase {
  const char* text;
  float value;
};

// Rounding is to the nearest float even at the ends of the range: 3.40282356e38 still falls to the
// largest float, and 1e-50 underflows to 0 and stays readable. The two 19-digit integers are the
// limits of the signed 64-bit range; one step beyond either is refused as unreadable.
TEST(JSONParsing, NumbersBecomeTheNearestFloat) {
  const ParsedNumberCase cases[] = {
      {"16777217", 16777216.0f},
      {"-25", -25.0f},
      {"1e2", 100.0f},
      {"1E-2", 0.01f},
      {"0.1", 0.1f},
      {"2.50", 2.5f},
      {"9223372036854775807", 9223372036854775807.0f},
      {"-9223372036854775808", -9223372036854775808.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"3.40282356e38", std::numeric_limits<float>::max()},  // just below the overflow point
      {"1e-50", 0.0f},
  };
  for (const auto& [text, value] : cases) {
    JSONObject node(text);
    EXPECT_EQ(node.type, Type::NUMBER) << text;
    EXPECT_EQ(node.f, value) << text;
  }
}

TEST(JSONParsing, TopLevelScalarsAndEscapes) {
  EXPECT_EQ(JSONObject("true").type, Type::BOOL);
  EXPECT_EQ(JSONObject(R"("caf\u00e9 \ud83d\ude00")").str, "caf\xC3\xA9 \xF0\x9F\x98\x80");
  const JSONObject null("null");
  EXPECT_EQ(null.type, Type::OBJECT);
  EXPECT_EQ(null.Print(), "{}");
  EXPECT_EQ(JSONObject(" \n{ \"a\" :\t[ ] }\r\n").Print(), R"({"a":[]})");
}

// Texts are compared rather than values because printing may drop a detail once: -0.0f prints as 0
// and comes back as plain zero. After that first print, the text must stay fixed.
TEST(JSONParsing, PrintingAndParsingAgainGivesTheSameText) {
  JSONObject record;
  record.AddField("name", "Zoë \"the\" \\ builder\t\xF0\x9F\x8F\xB0");
  record.AddField("level", 12);
  record.AddField("ratio", 105.0f / 1024.0f);
  record.AddField("tiny", 0x1p-149f);
  record.AddField("huge", -std::numeric_limits<float>::max());
  record.AddField("on", true);
  auto items = NewNode();
  for (const float value : {0.1f, 1e7f, 1.0f / 3.0f, -0.0f}) items->Add(value);
  items->Add(NewNode(Type::OBJECT));
  record.AddField("items", items);
  const std::string printed = record.Print();
  EXPECT_EQ(JSONObject(printed).Print(), printed);
}

TEST(JSONParsing, SixtyFourLevelsOfNestingAreReadable) {
  // The outermost bracket counts as level one, so this is the deepest text accepted; 65 levels are
  // refused below. Objects and arrays share the same count.
  const std::string text = std::string(64, '[') + std::string(64, ']');
  engine::LogCapture log;
  EXPECT_EQ(JSONObject(text).Print(), text);
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

TEST(JSONParsing, TextOfExactlyTheSizeLimitIsReadable) {
  std::string text = "{\"a\":1}";
  // Padding with blanks reaches the limit without changing the value, and shows that the limit
  // counts every byte of the text, blanks included. The limit itself is allowed; one byte more is
  // refused.
  text.resize(JSONObject::kMaxTextBytes, ' ');
  EXPECT_EQ(JSONObject(text).Print(), R"({"a":1})");
}

struct UnreadableCase {
  // Used to label a failure, since the text itself may be huge, empty or not printable.
  const char* name;
  std::string text;
};

TEST(JSONParsing, UnreadableTextGivesAnEmptyObjectAndAWarning) {
  std::string tooLarge = "{\"a\":1}";
  tooLarge.resize(JSONObject::kMaxTextBytes + 1, ' ');
  // One bad part makes the whole text unreadable: {"a":1e39} gives an empty object, not one that
  // merely lacks "a". Integers are held to the signed 64-bit range even where a float could take
  // them, so 9223372036854775808 is refused although it fits in unsigned 64 bits.
  const UnreadableCase cases[] = {
      {"not JSON", "hello"},
      {"empty", ""},
      {"only blanks", "  \n"},
      {"cut off", R"({"a":[1,)"},
      {"trailing text", R"({"a":1} x)"},
      {"comment", "/* note */ {}"},
      {"single quotes", "{'a':1}"},
      {"too deep", std::string(65, '[') + std::string(65, ']')},
      {"too deep in objects", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}"},
      {"too large", tooLarge},
      {"integer beyond unsigned 64 bits", R"({"a":18446744073709551616})"},
      {"integer beyond signed 64 bits", R"({"a":9223372036854775808})"},
      {"negative integer beyond 64 bits", R"({"a":-9223372036854775809})"},
      {"number beyond the float range", R"({"a":1e39})"},
      {"number beyond the double range", R"({"a":1e400})"},
      {"invalid UTF-8 in a string", "{\"a\":\"\xFF\"}"},
      {"invalid UTF-8 outside strings", "{\"a\":1}\xC3"},
      {"encoded surrogate", "[\"\xED\xA0\x80\"]"},
      {"lone surrogate escape", R"(["\ud800"])"},
      {"control character in a string", "[\"a\tb\"]"},
      {"NUL byte", "{\"a\":1}\0"s},
  };
  for (const auto& [name, text] : cases) {
    engine::LogCapture log;
    const JSONObject node(text);
    EXPECT_EQ(node.type, Type::OBJECT) << name;
    EXPECT_TRUE(node.dict.empty()) << name;
    EXPECT_EQ(log.Count("Unreadable JSON text"), 1) << name << "\n" << log.Text();
    // The warning names the reason, never the raw bytes that were read.
    EXPECT_EQ(log.Text().find('\xFF'), std::string::npos) << name;
  }
}

// --- Record hash -------------------------------------------------------------------------------

struct HashCase {
  std::string text;
  // Signed, because the sum wraps around in 32 bits and may come out negative, as in the last
  // case.
  std::int32_t hash;
};

// The expected hashes are fixed numbers rather than computed ones, so any change to the rule shows
// up here. "a" and the text with a NUL after its "a" share 372029373, since nothing after the NUL
// is counted.
TEST(RecordStringHash, FollowsTheTwoAccumulatorRuleOverUtf16Units) {
  const HashCase cases[] = {
      {"abc", 1099313834},
      {"", 371857150},
      {"a", 372029373},
      {"\xC3\xA9", 372029253},          // é is one code unit, not two bytes
      {"\xF0\x9F\x98\x80", 1126268081},  // two surrogate units
      {"a\0b"s, 372029373},              // a unit of value 0 ends the text
      {R"({"a":1,"hash":"6f1c2a4e-3b5d-4e8f-9a0b-1c2d3e4f5a6b"})", -1621055251},
  };
  for (const auto& [text, hash] : cases) {
    EXPECT_EQ(velmorra::RecordStringHash(text), hash) << text;
  }
}

}  // namespace
