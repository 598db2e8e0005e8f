// Serializers and hashed adapters: records written and read back through the preferences
// store and through bytes, and every way of tampering with a stored record reading as absent.

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "foundation/ByteArrayJSONSerializer.h"
#include "foundation/HashedSerializationAdapter.h"
#include "foundation/JSONObject.h"
#include "foundation/PlayerPrefsJSONSerializer.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using velmorra::ByteArrayJSONSerializer;
using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using velmorra::PlayerPrefsJSONSerializer;
using velmorra::Serializer;

// This text takes the place of the hash while a record is being hashed, so the literal hash
// numbers expected in the tests below hold for this seed alone.
constexpr std::string_view kProfileSeed = "6f1c2a4e-3b5d-4e8f-9a0b-1c2d3e4f5a6b";

// One member for each kind of value the tests store: text, whole number, fraction and array.
// SampleProfile fills the fields by position, so their order here matters to it; the order in the
// stored text is set by GetRepresentation instead.
struct Profile {
  std::string name;
  int level = 0;
  float ratio = 0.0f;
  std::vector<std::string> tags;
};

// A small hashed adapter written the way the game's record adapters are.
class ProfileAdapter : public velmorra::HashedSerializationAdapter<Profile> {
 public:
  std::string_view HashDefaultValue() const override { return kProfileSeed; }

  // The hash is checked before a single member is read, so a null record, a missing hash or an
  // altered value ends here with null. Past that check a missing member is no failure: the profile
  // keeps its default for it, such as level 0.
  std::unique_ptr<Profile> GetModel(const JSONObjectPtr& representation) const override {
    if (!IsHashValid(representation)) return nullptr;
    auto profile = std::make_unique<Profile>();
    if (const auto name = representation->GetField("name"); name && name->str) profile->name = *name->str;
    if (const auto level = representation->GetField("level")) profile->level = static_cast<int>(level->f);
    if (const auto ratio = representation->GetField("ratio")) profile->ratio = ratio->f;
    // Tags that are not an array leave the vector empty. Inside an array, a null item or one
    // without text is skipped and the rest keep their order.
    if (const auto tags = representation->GetField("tags"); tags && tags->IsArray()) {
      for (const auto& tag : tags->list) {
        if (tag && tag->str) profile->tags.push_back(*tag->str);
      }
    }
    return profile;
  }

  // The order of the AddField calls is the order of the printed text, and the printed text is what
  // gets hashed. Reordering them changes both the stored form and the hash. A null profile gives a
  // null record, which the serializers accept as "no record".
  JSONObjectPtr GetRepresentation(Profile* profile) const override {
    if (!profile) return nullptr;
    auto representation = std::make_shared<JSONObject>();
    representation->AddField("name", profile->name);
    representation->AddField("level", profile->level);
    representation->AddField("ratio", profile->ratio);
    auto tags = std::make_shared<JSONObject>();
    for (const auto& tag : profile->tags) tags->Add(tag);
    representation->AddField("tags", tags);
    // Has to come last: a member added after the hash would not be covered by it, and the record
    // would then fail IsHashValid.
    return AddHash(representation);
  }
};

// The same record layout under another adapter's seed.
class OtherAdapter : public ProfileAdapter {
 public:
  // Records of ProfileAdapter have the members this class expects, but its seed leads to another
  // hash, so they do not pass its check.
  std::string_view HashDefaultValue() const override { return "0a9b8c7d-6e5f-4a3b-2c1d-0e9f8a7b6c5d"; }
};

// 0.25 is exact in binary, so it prints as 0.25 and can be compared with ==. The tampering cases
// search the stored text for these very values, so a change here has to be carried over to them.
Profile SampleProfile() { return Profile{"Ada", 7, 0.25f, {"a", "b"}}; }

// --- The record hash -----------------------------------------------------------------------

TEST(HashedSerializationAdapter, HashesTheRecordWithItsSeedInTheHashMember) {
  const ProfileAdapter adapter;
  auto fresh = std::make_shared<JSONObject>();
  fresh->AddField("a", 1);
  // {"a":1,"hash":"<seed>"}: the seed goes last on a record being built.
  EXPECT_EQ(adapter.GetHash(fresh), "-1621055251");
  EXPECT_EQ(fresh->Print(), R"({"a":1})");  // the record itself is not changed

  // {"hash":"<seed>","a":1}: a loaded record's hash member is replaced where it stands.
  auto loaded = std::make_shared<JSONObject>(R"({"hash":"123","a":1})");
  // The stored "123" has no influence, since the seed replaces it before hashing. The result still
  // differs from the one above because the member's position is part of the hashed text.
  EXPECT_EQ(adapter.GetHash(loaded), "1155185933");
  EXPECT_EQ(loaded->Print(), R"({"hash":"123","a":1})");
}

// Hashing with the seed in the hash member's place is what makes AddHash repeatable: the second
// call swaps the existing hash for the seed, hashes the same text as before and arrives at the
// same number.
TEST(HashedSerializationAdapter, AddHashAppendsOnceAndThenReplacesInPlace) {
  const ProfileAdapter adapter;
  auto representation = std::make_shared<JSONObject>();
  representation->AddField("a", 1);
  // Compares pointers, so AddHash must hand back the object it was given, changed in place, and
  // not a copy.
  EXPECT_EQ(adapter.AddHash(representation), representation);
  EXPECT_EQ(representation->Print(), R"({"a":1,"hash":"-1621055251"})");
  EXPECT_TRUE(adapter.IsHashValid(representation));

  adapter.AddHash(representation);
  EXPECT_EQ(representation->Print(), R"({"a":1,"hash":"-1621055251"})");
  EXPECT_EQ(adapter.AddHash(nullptr), nullptr);
}

TEST(HashedSerializationAdapter, NoRecordOrNoHashTextIsNeverValid) {
  const ProfileAdapter adapter;
  Profile profile = SampleProfile();
  const JSONObjectPtr representation = adapter.GetRepresentation(&profile);
  // Taken from a good record and accepted once below, so that the refusals after it are due to the
  // missing record or missing text and not to a wrong hash.
  const std::string hash = *representation->GetField("hash")->str;
  EXPECT_TRUE(adapter.IsHashValid(hash, representation));
  EXPECT_FALSE(adapter.IsHashValid(hash, nullptr));
  EXPECT_FALSE(adapter.IsHashValid(std::nullopt, representation));
  EXPECT_FALSE(adapter.IsHashValid(std::string(), representation));
  EXPECT_FALSE(adapter.IsHashValid(JSONObjectPtr{}));
  // ProfileAdapter has no null check of its own in GetModel; this result comes from IsHashValid
  // turning down a null record.
  EXPECT_EQ(adapter.GetModel(nullptr), nullptr);
  EXPECT_EQ(adapter.GetRepresentation(nullptr), nullptr);
}

// --- Both serializers ----------------------------------------------------------------------

// One place of storage seen through its serializer and as raw stored text, so that every
// tampering case runs against both serializers.
struct Storage {
  // Returns a reference to a serializer that the closure itself keeps alive, so the reference is
  // good only as long as a copy of this function exists.
  std::function<Serializer<JSONObjectPtr>&()> serializer;
  std::function<std::string()> text;
  // Overwrites the stored text without going through Serialize, which is how a case plants a
  // record that no serializer wrote.
  std::function<void(const std::string&)> setText;
};

// Carries a factory instead of a finished Storage: the parameters are set up once, while each test
// needs a store untouched by the others.
struct StorageKind : testsupport::NamedCase {
  std::function<Storage()> make;
};

// The closures share ownership of the store, and the first also owns the serializer built on it,
// so both outlive this function. The raw accessors must use the same key as the serializer, or a
// test would alter text that is never read.
Storage PreferencesStorage() {
  auto preferences = std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory());
  auto serializer = std::make_shared<PlayerPrefsJSONSerializer>("PlayerAccount", *preferences);
  return Storage{
      [preferences, serializer]() -> Serializer<JSONObjectPtr>& { return *serializer; },
      [preferences] { return preferences->GetString("PlayerAccount"); },
      [preferences](const std::string& text) { preferences->SetString("PlayerAccount", text); },
  };
}

// Text and bytes are converted one to one in both directions, so even a byte that is not valid
// UTF-8 reaches the serializer as it is.
Storage BytesStorage() {
  auto serializer = std::make_shared<ByteArrayJSONSerializer>();
  return Storage{
      [serializer]() -> Serializer<JSONObjectPtr>& { return *serializer; },
      [serializer] { return std::string(serializer->Data().begin(), serializer->Data().end()); },
      [serializer](const std::string& text) { serializer->SetData({text.begin(), text.end()}); },
  };
}

class SerializerRoundTrip : public ::testing::TestWithParam<StorageKind> {
 protected:
  // Stores a good record before each test and keeps its raw text as the basis for altered copies.
  // The hash is read out of that text and put back into its printed form, "hash":"<digits>", so
  // that the cases can find the whole member by a plain text search.
  void SetUp() override {
    storage_ = GetParam().make();
    Profile profile = SampleProfile();
    storage_.serializer().Serialize(adapter_.GetRepresentation(&profile));
    stored_ = storage_.text();
    hashMember_ = "\"hash\":\"" + *JSONObject(stored_).GetField("hash")->str + "\"";
  }

  // The full reading path. If Deserialize yields null, GetModel turns that into a null profile, so
  // unreadable text and a failed hash look the same to the caller.
  std::unique_ptr<Profile> ReadBack() { return adapter_.GetModel(storage_.serializer().Deserialize()); }

  ProfileAdapter adapter_;
  Storage storage_;
  std::string stored_;
  std::string hashMember_;
};

TEST_P(SerializerRoundTrip, ARecordReadsBackAsItWasWritten) {
  // The text is cut before the hash member, which is why the expected literal has no closing
  // brace. It fixes the member order and number format without tying the test to a hash value.
  EXPECT_EQ(stored_.substr(0, stored_.find(",\"hash\"")), R"({"name":"Ada","level":7,"ratio":0.25,"tags":["a","b"])");
  const auto profile = ReadBack();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->name, "Ada");
  EXPECT_EQ(profile->level, 7);
  EXPECT_EQ(profile->ratio, 0.25f);
  EXPECT_EQ(profile->tags, (std::vector<std::string>{"a", "b"}));

  // Writing what was read gives the same text again.
  storage_.serializer().Serialize(adapter_.GetRepresentation(profile.get()));
  // Includes the hash, so member order and number printing have to survive the round trip exactly.
  EXPECT_EQ(storage_.text(), stored_);
}

// Changes only the first match, so "{" means the outer brace of a record. A search text that is
// not found is reported as a failure; otherwise a case would quietly run on the unaltered record.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from << " in " << text;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_P(SerializerRoundTrip, EveryTamperedRecordReadsAsAbsent) {
  // The comma before the member goes too, which leaves valid JSON: the record is then turned down
  // for its missing hash and not for its syntax.
  const std::string withoutHash = Replace(stored_, "," + hashMember_, "");
  // The opening "hash":" is 8 characters and the closing quote 1 more. With "hash":"-123", 13
  // characters long, this takes 13 - 9 = 4 characters from position 8: -123, sign included.
  const std::string hashDigits = hashMember_.substr(8, hashMember_.size() - 9);
  // Picks a digit sure to differ from the last one: a final 1 becomes 2, anything else becomes 1.
  const std::string otherDigit = hashDigits.back() == '1' ? "2" : "1";
  // Most cases stay valid JSON and fail on the hash alone. Moving the hash to the front keeps its
  // value and the other members, yet the seed is then hashed in first place. As a bare number the
  // hash has the right digits but is no text. The last few are not usable records at all.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a member value", Replace(stored_, "\"Ada\"", "\"Adb\"")},
      {"a number", Replace(stored_, "\"ratio\":0.25,", "\"ratio\":0.250001,")},
      {"an array item", Replace(stored_, "\"b\"]", "\"c\"]")},
      {"an added member", Replace(stored_, "{", "{\"extra\":1,")},
      {"the member order", Replace(stored_, R"("name":"Ada","level":7)", R"("level":7,"name":"Ada")")},
      {"the hash moved to the front", Replace(withoutHash, "{", "{" + hashMember_ + ",")},
      {"a digit of the hash", Replace(stored_, hashDigits, hashDigits.substr(0, hashDigits.size() - 1) + otherDigit)},
      {"the hash as an empty object", Replace(stored_, hashMember_, "\"hash\":{}")},
      {"the hash as a number", Replace(stored_, hashMember_, "\"hash\":" + hashDigits)},
      {"the hash as an empty text", Replace(stored_, hashMember_, "\"hash\":\"\"")},
      {"the hash missing", withoutHash},
      {"cut-off text", stored_.substr(0, stored_.size() - 1)},
      {"a JSON null", "null"},
      {"not UTF-8", Replace(stored_, "Ada", "Ad\xFF")},
  };
  for (const auto& [name, text] : cases) {
    engine::LogCapture log;  // unreadable cases log a warning; that is their business here
    storage_.setText(text);
    // EXPECT instead of ASSERT lets the remaining cases run after a failure, and the name and text
    // tell which one it was.
    EXPECT_EQ(ReadBack(), nullptr) << name << ": " << text;
  }
  // The good text is accepted again afterwards, so the nulls came from the altered texts and not
  // from a store left unusable by them.
  storage_.setText(stored_);
  EXPECT_NE(ReadBack(), nullptr);
}

// The hash covers the text the tree prints, so blanks and other spellings of the same
// number are not part of the record.
TEST_P(SerializerRoundTrip, OnlyThePrintedTreeIsHashed) {
  // 7.0e0 is parsed to the same number as 7 and printed as 7, and the blanks disappear in parsing.
  // The tree therefore prints the original text and its hash still fits.
  std::string spaced = Replace(stored_, "\"level\":7,", "\"level\" : 7.0e0,\n ");
  storage_.setText(" " + spaced + "\n");
  EXPECT_NE(ReadBack(), nullptr);
}

// The stored text is untouched here, so the seed is the only thing that can make the check fail.
TEST_P(SerializerRoundTrip, ARecordOfAnotherAdapterReadsAsAbsent) {
  EXPECT_EQ(OtherAdapter().GetModel(storage_.serializer().Deserialize()), nullptr);
}

// Each TEST_P above runs once for each of these two storages. The leading string fills the
// NamedCase base, which aggregate initialization takes before the members.
INSTANTIATE_TEST_SUITE_P(Storage, SerializerRoundTrip,
                         ::testing::Values(StorageKind{"Preferences", PreferencesStorage},
                                           StorageKind{"Bytes", BytesStorage}),
                         testsupport::CaseName());

// --- Preferences -------------------------------------------------------------------------------

class PlayerPrefsJSONSerializerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep test runs that go on at the same time out of each
    // other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("velmorra-prefs-serializer-" + std::to_string(::getpid()) + "-" + info->name());
    // A process id can come round again, so leftovers of an earlier run that did not reach
    // TearDown are cleared first.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // SetUp creates just the folder, so the first OpenFile of a test is given a path where no file
  // exists yet.
  std::filesystem::path File() const { return folder_ / "preferences.json"; }

  std::filesystem::path folder_;
  ProfileAdapter adapter_;
};

// Serialize writes to disk at once, deletions included: a fresh store opened on the same file
// (the next start of the game) sees exactly what the last call left.
TEST_F(PlayerPrefsJSONSerializerTest, WritesToDiskAtOnceAndNullDeletesTheKey) {
  auto preferences = engine::Preferences::OpenFile(File());
  PlayerPrefsJSONSerializer serializer("PlayerAccount", *preferences);
  EXPECT_EQ(serializer.Key(), "PlayerAccount");
  Profile profile = SampleProfile();
  serializer.Serialize(adapter_.GetRepresentation(&profile));
  {
    // Opened while the first store is still alive. A write that waited for that store to close
    // would not be visible here.
    auto reopened = engine::Preferences::OpenFile(File());
    PlayerPrefsJSONSerializer reader("PlayerAccount", *reopened);
    const auto read = adapter_.GetModel(reader.Deserialize());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "Ada");
  }

  // After a null the key is gone, which HasKey can tell apart from a key holding the text "null".
  serializer.Serialize(nullptr);
  EXPECT_FALSE(preferences->HasKey("PlayerAccount"));
  EXPECT_EQ(serializer.Deserialize(), nullptr);
  auto reopened = engine::Preferences::OpenFile(File());
  EXPECT_FALSE(reopened->HasKey("PlayerAccount"));
}

TEST_F(PlayerPrefsJSONSerializerTest, AnEmptyKeyDoesNothingAndAnAbsentKeyReadsAsNull) {
  auto preferences = engine::Preferences::InMemory();
  // Puts a readable record under the empty key by hand. A write by the serializer would change it
  // and a read would find it, so the two checks below show that neither takes place.
  preferences->SetString("", "{}");
  PlayerPrefsJSONSerializer unnamed("", *preferences);
  Profile profile = SampleProfile();
  unnamed.Serialize(adapter_.GetRepresentation(&profile));
  EXPECT_EQ(preferences->GetString(""), "{}");
  EXPECT_EQ(unnamed.Deserialize(), nullptr);

  // The other way to get null: a usable key under which nothing was stored.
  PlayerPrefsJSONSerializer absent("Options", *preferences);
  EXPECT_EQ(absent.Deserialize(), nullptr);
}

// --- Bytes -----------------------------------------------------------------------------------

TEST(ByteArrayJSONSerializerTest, NoRecordLeavesTheBytesAndNoBytesReadAsNull) {
  ByteArrayJSONSerializer serializer;
  EXPECT_EQ(serializer.Deserialize(), nullptr);

  auto representation = std::make_shared<JSONObject>();
  representation->AddField("turn", 3);
  serializer.Serialize(representation);
  // Compact text with no terminating zero and no hash member. Hashing belongs to the adapters; the
  // serializer writes the tree as it gets it.
  const std::vector<std::uint8_t> expected = {'{', '"', 't', 'u', 'r', 'n', '"', ':', '3', '}'};
  EXPECT_EQ(serializer.Data(), expected);

  // Differs from the preferences serializer, where null deletes the record: here the earlier bytes
  // stay and can still be read.
  serializer.Serialize(nullptr);
  EXPECT_EQ(serializer.Data(), expected);
  EXPECT_EQ(serializer.Deserialize()->Print(), R"({"turn":3})");
}

}  // namespace
