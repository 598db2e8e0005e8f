// The Korvaline utility library: text-table models, its child-component list, variations and
// lazy sequences, and the stored dictionary and tuple.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataLoader.h"
#include "engine/io/Resources.h"
#include "foundation/ChildComponentList.h"
#include "foundation/korvaline/BaseModel.h"
#include "foundation/korvaline/ChildComponentList.h"
#include "foundation/korvaline/CollectionUtilities.h"
#include "foundation/korvaline/NaturalSortComparer.h"
#include "foundation/korvaline/SDictionary.h"
#include "foundation/korvaline/STuple.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace K = Korvaline::Utilities;
using K::Collections::BaseModel;
using K::Collections::ModelFields;
using K::Collections::NumberFormat;

// =============================================================================================
// Text-table models

enum class Difficulty { nil, Easy, Very_Hard };
// The bool exists only so that its initialiser runs during static initialisation, before a test
// can load an enum column; nothing reads it. The registered name has an underscore, yet the tables
// below write "Very Hard" with a space and still reach Difficulty::Very_Hard.
[[maybe_unused]] const bool difficultyNames = engine::RegisterEnumNames<Difficulty>(
    {{"nil", Difficulty::nil}, {"Easy", Difficulty::Easy}, {"Very_Hard", Difficulty::Very_Hard}});

// With no nil to fall back on, a cell such as "Green" makes the load throw, whereas an unknown
// Difficulty cell reads as nil.
enum class Colour { Red, Blue };  // no "nil"
[[maybe_unused]] const bool colourNames = engine::RegisterEnumNames<Colour>({{"Red", Colour::Red}, {"Blue", Colour::Blue}});

// What the models' hooks saw, per world.
struct HookLog {
  std::string text;
};
// Appends to the log of whichever world is current, so a test that switches worlds starts with an
// empty log. Each entry is followed by one space, which is why the expected strings below end in a
// space.
void Hook(const std::string& entry) { engine::World::Current()->State<HookLog>().text += entry + " "; }
const std::string& Hooks() { return engine::World::Current()->State<HookLog>().text; }

// The model most table tests load. Its initial values matter: a field whose column is skipped
// keeps them, while a cell that is read and refused gives -1, false or nil. Keep the two sets
// distinguishable where a test relies on the difference, as with reward's 7.5 and difficulty's
// Easy.
struct Mission : BaseModel<Mission> {
  int id = 0;
  std::string name;
  int count = 0;
  float reward = 7.5f;
  bool boss = false;
  Difficulty difficulty = Difficulty::Easy;
  std::vector<int> waves;
  std::vector<std::string> tags;
  std::vector<float> weights;
  std::vector<bool> flags;
  std::vector<Difficulty> phases;

  // The names given here are compared with the header cells exactly, spaces included. The extra
  // argument on difficulty is a second type word its column may carry: both "enum" and
  // "Velmorra.Difficulty" are accepted for it.
  static void DescribeFields(ModelFields<Mission>& fields) {
    fields.Field("id", &Mission::id)
        .Field("name", &Mission::name)
        .Field("count", &Mission::count)
        .Field("reward", &Mission::reward)
        .Field("boss", &Mission::boss)
        .Field("difficulty", &Mission::difficulty, "Velmorra.Difficulty")
        .Field("waves", &Mission::waves)
        .Field("tags", &Mission::tags)
        .Field("weights", &Mission::weights)
        .Field("flags", &Mission::flags)
        .Field("phases", &Mission::phases);
  }
  // The hook also runs for models that are not stored afterwards, so an unread name is logged as
  // "(empty)" to keep such models visible in the log.
  void OnCreationComplete() override { Hook(name.empty() ? "(empty)" : name); }
};

// Has no id field, so loading it is a misuse that must throw.
struct Nameless : BaseModel<Nameless> {
  std::string name;
  static void DescribeFields(ModelFields<Nameless>& fields) { fields.Field("name", &Nameless::name); }
};

// Pairs an id with an enumeration that has no nil, to reach the failure for an unknown enum cell.
struct Painted : BaseModel<Painted> {
  int id = 0;
  Colour colour = Colour::Red;
  static void DescribeFields(ModelFields<Painted>& fields) {
    fields.Field("id", &Painted::id).Field("colour", &Painted::colour);
  }
};

// Keeps the order of the given list, so the tests can check record order as well as content.
std::vector<std::string> Names(const std::vector<Mission*>& models) {
  std::vector<std::string> names;
  for (const Mission* m : models) names.push_back(m->name);
  return names;
}

std::vector<int> Ids(const std::vector<Mission*>& models) {
  std::vector<int> ids;
  for (const Mission* m : models) ids.push_back(m->id);
  return ids;
}

// Gtest builds a new fixture for each test, so models, id counters and hook logs start afresh. The
// scope is declared after the world because it needs the world to exist, and it is then destroyed
// first.
struct BaseModelTest : ::testing::Test {
  engine::World world{{}};
  engine::WorldScope scope{world};
};

TEST_F(BaseModelTest, AutoIdsIgnoreTheCellAndKeepCountingAcrossLoads) {
  EXPECT_FALSE(Mission::Initialized());
  EXPECT_TRUE(Mission::All().empty());
  EXPECT_EQ(Mission::Find(0), nullptr);

  // Under the type word "auto" the cell's text is ignored: "x" and "y" become ids 0 and 1.
  const char* table = "id,name\nauto,string\nx,Alpha\ny,Beta";
  Mission::LoadFromText(table);
  EXPECT_TRUE(Mission::Initialized());
  EXPECT_EQ(Ids(Mission::All()), (std::vector<int>{0, 1}));
  EXPECT_EQ(Names(Mission::All()), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(Mission::Find(1)->name, "Beta");

  // The second load replaces the stored models but not the counter, so the same two rows now get
  // ids 2 and 3 and id 0 can no longer be found.
  Mission::LoadFromText(table);
  EXPECT_EQ(Ids(Mission::All()), (std::vector<int>{2, 3}));
  EXPECT_FALSE(Mission::ContainsId(0));
  EXPECT_TRUE(Mission::ContainsId(3));
  EXPECT_EQ(Hooks(), "Alpha Beta Alpha Beta ");
}

TEST_F(BaseModelTest, EveryKindOfCellIsReadByItsFieldsType) {
  // The first row mixes good and bad cells: count "x" gives -1, reward "-2.5e1" gives -25, and
  // "Very Hard" finds Very_Hard. The second row tries spaces, a bare trailing point, an unknown
  // enum name and empty cells.
  Mission::LoadFromText(
      "id,name,count,reward,boss,difficulty,waves,tags,weights,flags,phases\n"
      "int,string,int,float,bool,enum,int[],string[],float[],bool[],enum[]\n"
      "4,Harbour Raid,x,-2.5e1,TRUE,Very Hard,1;2;x,sea; night,0.5;x,true;True;TRUE,Very Hard;Unknown;Easy\n"
      "5,,  12 ,1.,True,Unknown,,,,,\n");
  const Mission* raid = Mission::Find(4);
  ASSERT_NE(raid, nullptr);
  EXPECT_EQ(raid->name, "Harbour Raid");
  EXPECT_EQ(raid->count, -1);
  EXPECT_FLOAT_EQ(raid->reward, -25.0f);
  EXPECT_TRUE(raid->boss);
  EXPECT_EQ(raid->difficulty, Difficulty::Very_Hard);
  EXPECT_EQ(raid->waves, (std::vector<int>{1, 2, -1}));
  // List cells are split at ";" and text parts are not trimmed, so "sea; night" keeps the space
  // before "night".
  EXPECT_EQ(raid->tags, (std::vector<std::string>{"sea", " night"}));
  EXPECT_EQ(raid->weights, (std::vector<float>{0.5f, -1.0f}));
  // Parts follow the same rule as single cells: the middle "True" is neither "true" nor "TRUE" and
  // reads as false.
  EXPECT_EQ(raid->flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(raid->phases, (std::vector<Difficulty>{Difficulty::Very_Hard, Difficulty::nil, Difficulty::Easy}));

  const Mission* second = Mission::Find(5);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name, "");
  EXPECT_EQ(second->count, 12);  // white space around a number is allowed
  EXPECT_FLOAT_EQ(second->reward, 1.0f);
  EXPECT_FALSE(second->boss);  // only "true" and "TRUE" are true
  // The field starts as Easy, so nil proves that "Unknown" was read and refused rather than
  // skipped.
  EXPECT_EQ(second->difficulty, Difficulty::nil);
  EXPECT_EQ(second->waves, (std::vector<int>{-1}));  // an empty cell is one empty part
  EXPECT_EQ(second->tags, (std::vector<std::string>{""}));
}

TEST_F(BaseModelTest, ColumnsThatDoNotMatchTheirFieldAreSkipped) {
  // The type word decides per column whether a cell is read at all. A mismatch leaves the field as
  // constructed instead of storing a failure value, and a column such as "ghost", which names no
  // field, does not disturb the columns after it.
  Mission::LoadFromText(
      "id,reward,name,boss,ghost, count,difficulty,phases\n"
      "auto,int,int,enum,string,int,Velmorra.Difficulty,Other.Name\n"
      "0,3,Alpha,Easy,boo,9,Very Hard,Easy\n");
  const Mission* m = Mission::Find(0);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->reward, 7.5f);  // "int" for a float field: the constructor's value stays
  EXPECT_EQ(m->name, "");            // "int" for a text field
  EXPECT_FALSE(m->boss);             // "enum" for a field that is no enumeration
  EXPECT_EQ(m->count, 0);            // " count" names no field: cells are not trimmed
  EXPECT_EQ(m->difficulty, Difficulty::Very_Hard);  // the field's full type name
  EXPECT_TRUE(m->phases.empty());    // another type's name
}

TEST_F(BaseModelTest, LinesThatEndEarlyAreNotStoredButStillSeeTheirHook) {
  // The carriage returns must not end up in the cells, or the last name on a line would be
  // "Alpha\r". Cells beyond the header, here "extra" and "cells", are ignored and do not stop
  // Gamma from being stored.
  Mission::LoadFromText("id,name\r\nauto,string\r\n0,Alpha\r\nBeta\r\n1,Gamma,extra,cells\r\n");
  EXPECT_EQ(Names(Mission::All()), (std::vector<std::string>{"Alpha", "Gamma"}));
  // "Beta" is one cell, read into no field; the empty last line makes one more model.
  EXPECT_EQ(Hooks(), "Alpha (empty) Gamma (empty) ");
}

TEST_F(BaseModelTest, ARepeatedIdStopsTheLoadAndKeepsTheModelsBeforeIt) {
  // The load is not undone when it throws: 1 and 2 are already stored and stay. The second model
  // with id 1 fails before its hook runs, and the line with id 3 is never reached, so the hook log
  // holds only A and B.
  EXPECT_THROW(Mission::LoadFromText("id,name\nint,string\n1,A\n2,B\n1,C\n3,D"), K::DuplicateKeyError);
  EXPECT_EQ(Names(Mission::All()), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Mission::Find(3), nullptr);
  EXPECT_EQ(Hooks(), "A B ");
}

TEST_F(BaseModelTest, FindByPropertyIndexesAUniqueProperty) {
  Mission::LoadFromText("id,name,count\nint,string,int\n5,Alpha,7\n3,Beta,7\n9,Gamma,8");
  EXPECT_EQ(Ids(Mission::All()), (std::vector<int>{5, 3, 9}));  // record order, not id order

  Mission* beta = Mission::Find(3);
  // Text may be asked for as a literal, a std::string or a std::string_view. Other value types
  // must be the field's own type: a 64-bit 9 does not match an int id of 9 and gives null, as does
  // an unknown property.
  EXPECT_EQ(Mission::FindByProperty("name", "Beta"), beta);
  EXPECT_EQ(Mission::FindByProperty("name", std::string("Beta")), beta);
  EXPECT_EQ(Mission::FindByProperty("name", std::string_view("Beta")), beta);
  EXPECT_EQ(Mission::FindByProperty("name", "Delta"), nullptr);
  EXPECT_EQ(Mission::FindByProperty("id", 9), Mission::Find(9));
  EXPECT_EQ(Mission::FindByProperty("id", std::int64_t{9}), nullptr);  // the field is an int
  EXPECT_EQ(Mission::FindByProperty("name", 5), nullptr);
  EXPECT_EQ(Mission::FindByProperty("ghost", 5), nullptr);

  // The 7 is the value shared by Alpha and Beta, not the 8 asked for below. The whole property has
  // to be unique, so even a value that occurs once cannot be fetched through it.
  const std::string message =
      "Illegal attempt to fetch models on non-unique or non-ubiquitous property \"count\" (value = '7'.";
  // The second attempt checks that a failed call leaves nothing behind that would let the next one
  // succeed or report something else.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      Mission::FindByProperty("count", 8);
      ADD_FAILURE() << "expected IllegalFetchError on attempt " << attempt;
    } catch (const K::IllegalFetchError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST_F(BaseModelTest, FindAllByPropertyScansOrUsesAnIndex) {
  Mission::LoadFromText("id,name,count\nint,string,int\n5,Alpha,7\n3,Beta,8\n9,Gamma,7");
  // The result is an optional list. An empty list means that nothing matched; nullopt means the
  // question itself was wrong, through an unknown property or a value of another type, such as
  // 7.0f for an int.
  EXPECT_EQ(Mission::FindAllByProperty("id", 99), std::vector<Mission*>{});
  EXPECT_EQ(Mission::FindAllByProperty("id", 3), std::vector<Mission*>{Mission::Find(3)});
  EXPECT_EQ(Names(*Mission::FindAllByProperty("count", 7)), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(Mission::FindAllByProperty("count", 7.0f), std::nullopt);
  EXPECT_EQ(Mission::FindAllByProperty("ghost", 7), std::nullopt);
  // Runs before the FindAllByProperty call on the same property, so that call is made once
  // FindByProperty has already been used on "name". It must give the same kind of answer as the
  // scans above.
  ASSERT_NE(Mission::FindByProperty("name", "Gamma"), nullptr);
  EXPECT_EQ(Mission::FindAllByProperty("name", "Gamma"), std::vector<Mission*>{Mission::Find(9)});
}

TEST_F(BaseModelTest, TextAssetsAndResources) {
  // Empty text, an absent asset and an empty resource name all leave the type uninitialised. Only
  // an asset that is present but empty counts as a load.
  Mission::LoadFromText("");
  EXPECT_FALSE(Mission::Initialized());
  Mission::LoadFromTextAsset(std::nullopt);
  Mission::LoadFromResource("");
  EXPECT_FALSE(Mission::Initialized());
  Mission::LoadFromTextAsset(std::string());  // an empty asset still starts a new store
  EXPECT_TRUE(Mission::Initialized());
  EXPECT_TRUE(Mission::All().empty());

  engine::World::Options options;
  // The fixtures are found relative to the path this source was compiled from, so the source tree
  // must still be there when the test runs.
  options.dataFolder = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "korvaline";
  engine::World device(std::move(options));
  // From here the second world is current, and the type is uninitialised again although the first
  // world has a store. Both resource loads below go to this world.
  engine::WorldScope deviceScope(device);
  Mission::LoadFromResource("Korvaline/Nowhere");
  EXPECT_FALSE(Mission::Initialized());
  Mission::LoadFromResource("Korvaline/Missions");
  EXPECT_EQ(Names(Mission::All()), (std::vector<std::string>{"Harbour Raid", "Night Watch"}));
  EXPECT_EQ(Mission::Find(0)->difficulty, Difficulty::Very_Hard);
  // The third hook call belongs to a model that is not stored, since All() holds only two.
  EXPECT_EQ(Hooks(), "Harbour Raid Night Watch (empty) ");
}

TEST_F(BaseModelTest, EachWorldKeepsItsOwnModels) {
  Mission::LoadFromText("id,name\nauto,string\n,Alpha");
  // Declared outside the block so that it outlives the scope that makes it current.
  engine::World other({});
  {
    engine::WorldScope otherScope(other);
    EXPECT_FALSE(Mission::Initialized());
    Mission::LoadFromText("id,name\nauto,string\n,Beta");
    EXPECT_EQ(Mission::Find(0)->name, "Beta");  // its own counter
  }
  // Leaving the block made the fixture's world current again. Its model 0 is still Alpha, although
  // the other world handed out id 0 as well.
  EXPECT_EQ(Mission::Find(0)->name, "Alpha");
}

TEST_F(BaseModelTest, MisuseFailsWithAMessage) {
  EXPECT_THROW(Nameless::LoadFromText("name\nstring\nAlpha"), std::logic_error);
  EXPECT_THROW(Painted::LoadFromText("id,colour\nauto,enum\n,Green"), std::logic_error);
  engine::LogCapture capture;
  // A header and type line of different lengths is logged, not thrown. The third column has no
  // type word, so its cell "4" is not read and count keeps its initial 0.
  Mission::LoadFromText("id,name,count\nauto,string\n,Alpha,4");
  EXPECT_TRUE(capture.Contains("3 field names but 2 type words")) << capture.Text();
  EXPECT_EQ(Mission::Find(0)->count, 0);
}

TEST(BaseModelWithoutWorldTest, CallsNeedACurrentWorld) {
  // A plain TEST without the fixture, so no scope is open. The check guards against a scope left
  // over from elsewhere, which would make the two throws below fail for the wrong reason.
  ASSERT_EQ(engine::World::Current(), nullptr);
  EXPECT_THROW(Mission::LoadFromText("id\nauto\n1"), std::logic_error);
  EXPECT_THROW(Mission::Find(0), std::logic_error);
}

TEST(NumberCellTest, IntegersReadAsMinusOneWhenTheyAreNotIntegers) {
  // Spaces, tabs and carriage returns around the digits are allowed, but between them they are
  // not. One past the largest int gives -1 instead of wrapping round. The smallest int is written
  // as -2147483647 - 1 because 2147483648 does not fit an int literal.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"42", 42},     {" -7 ", -7},         {"+5", 5},    {"\t3\r", 3},        {"x", -1},
               {"", -1},       {"-", -1},            {"1 2", -1},  {"2147483647", 2147483647},
               {"2147483648", -1}, {"-2147483648", -2147483647 - 1}, {"1.0", -1}, {"0x10", -1}};
  for (const Case& c : cases) EXPECT_EQ(Mission::ParseInt(c.text), c.expected) << "'" << c.text << "'";
}

TEST(NumberCellTest, FloatsFollowTheInjectedFormat) {
  const NumberFormat point;
  const NumberFormat comma{','};
  struct Case {
    const char* text;
    // A reference to one of the two formats above, which therefore have to outlive the table.
    const NumberFormat& format;
    float expected;
  } cases[] = {
      {"2.5", point, 2.5f},   {" -0.25 ", point, -0.25f}, {"1e3", point, 1000.0f}, {".5", point, 0.5f},
      {"+4", point, 4.0f},    {"2,5", point, -1.0f},      {"x", point, -1.0f},     {"", point, -1.0f},
      {"1e39", point, -1.0f}, {"nan", point, -1.0f},      {"inf", point, -1.0f},   {"1.2.3", point, -1.0f},
      {"2,5", comma, 2.5f},   {"-0,25", comma, -0.25f},   {"2.5", comma, -1.0f},   {"3", comma, 3.0f},
  };
  // A failed parse gives -1. "1e39" is well formed but beyond the range of a float, so it fails
  // instead of becoming infinity, and "nan" and "inf" are refused as words. Each format accepts
  // only its own separator: "2,5" is 2.5 with the comma and -1 with the point.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Mission::ParseFloat(c.text, c.format), c.expected)
        << "'" << c.text << "' with '" << c.format.decimalSeparator << "'";
  }
}

// Gives the machine a decimal comma while alive: the C++ global locale always (through its
// number punctuation), the C library's too when a comma locale is installed.
class CommaLocale {
  // Numeric punctuation for the C++ streams: a comma before the fraction, and a point between
  // groups of three digits.
  struct CommaPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };

 public:
  // The new locale takes ownership of the facet, so nothing here deletes it. std::locale::global
  // returns the locale it replaces, which is what the destructor puts back.
  CommaLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation))) {
    // The combined locale has no name, so installing it cannot be relied on to change the C
    // library, which is set separately. Locale names differ between systems: setlocale returns
    // null and changes nothing for one that is not installed, and the first accepted name ends the
    // search.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "it_IT.UTF-8", "de_DE"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        cLibrary_ = true;
        break;
      }
    }
  }
  // Must run before other tests format or parse numbers, since both settings are process-wide. The
  // C library goes back to "C", not to a remembered setting.
  ~CommaLocale() {
    std::locale::global(previous_);
    std::setlocale(LC_NUMERIC, "C");
  }
  bool CLibrary() const { return cLibrary_; }

 private:
  std::locale previous_;
  bool cLibrary_ = false;
};

TEST_F(BaseModelTest, TheDefaultFormatIgnoresTheMachinesLocale) {
  CommaLocale locale;
  // A stream takes the global locale when it is constructed, so it has to come after the
  // CommaLocale.
  std::ostringstream machine;
  machine << 2.5;
  ASSERT_EQ(machine.str(), "2,5");  // the machine now writes a decimal comma
  // strtod follows the C library's locale, not the C++ one. Without an installed comma locale the
  // test still runs, but it then covers only the C++ side.
  if (locale.CLibrary()) {
    EXPECT_EQ(std::strtod("2,5", nullptr), 2.5);
  } else {
    std::cout << "[ NOTE     ] no comma locale installed for the C library; the C++ locale has one\n";
  }

  Mission::LoadFromText("id,reward,weights\nauto,float,float[]\n,2.5,0.5;1.25");
  EXPECT_FLOAT_EQ(Mission::Find(0)->reward, 2.5f);
  EXPECT_EQ(Mission::Find(0)->weights, (std::vector<float>{0.5f, 1.25f}));

  // A table written for a decimal comma cannot hold a fraction in a cell (commas split
  // cells), but its whole numbers and exponents read, and a "." is refused.
  Mission::LoadFromText("id,reward,weights\nauto,float,float[]\n,2.5,3;1e2", NumberFormat{','});
  // This row has id 1 because the counter went on from the load above. With a comma as separator
  // "2.5" is refused and gives -1, while "3" and "1e2" need no separator and read as 3 and 100.
  EXPECT_FLOAT_EQ(Mission::Find(1)->reward, -1.0f);
  EXPECT_EQ(Mission::Find(1)->weights, (std::vector<float>{3.0f, 100.0f}));
}

// =============================================================================================
// The library's child-component list

class Item : public engine::Component {};
using KList = K::Collections::ChildComponentList<Item>;

// The world comes first because the scope and the root both depend on it. The raw root pointer is
// usable only while the world lives.
struct KorvalineListTest : ::testing::Test {
  engine::World world{{}};
  engine::WorldScope scope{world};
  engine::SceneObject* root = world.CreateObject("Root");

  // A null parent means the root, so this helper cannot make an object outside it; tests that need
  // one call CreateObject directly.
  Item* Child(const std::string& name, engine::SceneObject* parent = nullptr) {
    return world.CreateObject(name, parent ? parent : root)->AddComponent<Item>();
  }
  static std::string Names(KList& list) {
    std::string names;
    for (Item* item : list) names += (names.empty() ? "" : ", ") + item->Name();
    return names;
  }
};

TEST_F(KorvalineListTest, TheRootsOwnComponentIsNeverListed) {
  root->AddComponent<Item>();
  Child("Item 10");
  Child("Item 2");
  KList list(root);
  EXPECT_EQ(Names(list), "Item 2, Item 10");
  // Over the same tree the library's list has two entries and the game's list three, the
  // difference being the root's own Item.
  velmorra::ChildComponentList<Item> gameList(root);
  EXPECT_EQ(gameList.Count(), 3);  // the game's own list keeps it
}

TEST_F(KorvalineListTest, SortingCanBeTurnedOffAndFiltersApply) {
  Child("Item 10");
  Child("Item 1");
  // The group carries no Item, so it is not listed itself; it only puts "Item 2" one level deeper.
  Child("Item 2", world.CreateObject("Group", root));
  // The second argument limits the list to direct children and the third turns sorting off,
  // matching the two setters used below.
  KList list(root, false, true);
  EXPECT_EQ(Names(list), "Item 10, Item 1, Item 2");  // the scene's depth-first order
  list.SetSortingDisabled(false);
  EXPECT_EQ(Names(list), "Item 1, Item 2, Item 10");
  list.SetFindImmediateChildrenOnly(true);
  EXPECT_EQ(Names(list), "Item 1, Item 10");
}

TEST_F(KorvalineListTest, SettingAValueItAlreadyHasKeepsTheCachedList) {
  Child("A");
  KList list(root, false, false);
  // This call builds the cached list and has to come before "B" is created; otherwise the stale
  // count of 1 below would prove nothing.
  EXPECT_EQ(list.Count(), 1);
  Child("B");  // the list does not notice by itself
  list.SetSortingDisabled(false);
  list.SetFindImmediateChildrenOnly(false);
  list.SetRoot(root);
  EXPECT_EQ(list.Count(), 1);
  // The first setter call that really changes a value, so the cache is dropped and "B" is found.
  list.SetSortingDisabled(true);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(KorvalineListTest, ClearDetachesSoTheListRebuildsEmptyInTheSameFrame) {
  // Refs are used because they turn false once their object is destroyed, which a raw pointer
  // cannot show.
  engine::Ref<Item> a = Child("A");
  engine::Ref<Item> b = Child("B");
  KList list(root);
  list.Clear();
  // The objects still exist at this point. The count is 0 only because Clear took them off the
  // root at once; a rebuild would otherwise find them again until the frame ends.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(a->GetSceneObject().Parent(), nullptr);
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_TRUE(a);  // destroyed at the end of the frame
  world.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(KorvalineListTest, RemovingInsideALoopOverTheListIsSafe) {
  Child("A");
  Child("B");
  Child("C");
  KList list(root);
  std::string seen;
  // Each removal drops the cached list; the loop goes on over the list it began with.
  for (Item* item : list) {
    seen += item->Name();
    list.Remove(item);
  }
  EXPECT_EQ(seen, "ABC");
  EXPECT_EQ(list.Count(), 0);
}

// The library matches by name on purpose: removing an unlisted object that shares a listed
// name destroys the object handed in and leaves the listed one alone.
TEST_F(KorvalineListTest, MembershipIsByNameNotByIdentity) {
  engine::Ref<Item> listed = Child("Slot");
  engine::Ref<Item> stranger = world.CreateObject("Slot")->AddComponent<Item>();  // outside the root
  engine::Ref<Item> unrelated = world.CreateObject("Other")->AddComponent<Item>();
  KList list(root);
  EXPECT_TRUE(list.Contains(listed.Get()));
  EXPECT_TRUE(list.Contains(stranger.Get()));
  EXPECT_FALSE(list.Contains(unrelated.Get()));
  EXPECT_FALSE(list.Contains(nullptr));
  EXPECT_FALSE(list.Remove(unrelated.Get()));

  // The name "Slot" matches, so the call succeeds although this object was never in the list. Its
  // destruction waits for Step, so only the checks after that show which of the two objects was
  // removed.
  EXPECT_TRUE(list.Remove(stranger.Get()));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(listed->GetSceneObject().Parent(), root);
  world.Step();
  EXPECT_FALSE(stranger);
  EXPECT_TRUE(listed);
  EXPECT_TRUE(unrelated);

  EXPECT_TRUE(list.Remove(listed.Get()));
  EXPECT_EQ(list.Count(), 0);  // detached at once
  world.Step();
  EXPECT_FALSE(listed);
}

TEST_F(KorvalineListTest, LookupsAndMisuse) {
  Item* first = Child("Twin");
  Item* second = Child("Twin");
  Item* other = Child("Other");
  KList list(root);
  EXPECT_EQ(list["Twin"], second);  // of equal names the later one wins
  EXPECT_EQ(list["Nobody"], nullptr);
  // Three components but two names, as the twins share one entry.
  EXPECT_EQ(list.ComponentsByName().size(), 2u);
  EXPECT_EQ(list[0], other);
  // Sorted, the list is Other, Twin, Twin. The equal names keep the order they were created in, so
  // the first twin is at index 1 and the second at 2.
  EXPECT_EQ(list.IndexOf(first), 1);
  EXPECT_FALSE(list.IsReadOnly());
  EXPECT_THROW(list[3], std::out_of_range);
  EXPECT_THROW(list[-1], std::out_of_range);

  std::vector<Item*> copy(4, nullptr);
  // Three items from index 1 exactly fill four slots. From index 2 they would need five, which is
  // an invalid argument, as is a start beyond the end; a negative start is out of range instead.
  list.CopyTo(copy, 1);
  EXPECT_EQ(copy, (std::vector<Item*>{nullptr, other, first, second}));
  EXPECT_THROW(list.CopyTo(copy, 2), std::invalid_argument);
  EXPECT_THROW(list.CopyTo(copy, 5), std::invalid_argument);
  EXPECT_THROW(list.CopyTo(copy, -1), std::out_of_range);

  Item* loose = world.CreateObject("Loose")->AddComponent<Item>();
  // Add moves the object under the root and the list notices: the count goes from 3 to 4 without
  // any setter call.
  list.Add(loose);
  EXPECT_EQ(loose->GetSceneObject().Parent(), root);
  EXPECT_EQ(list.Count(), 4);
}

TEST_F(KorvalineListTest, WithoutARootTheListIsEmptyAndEditsDoNothing) {
  Item* loose = world.CreateObject("Loose")->AddComponent<Item>();
  KList list;
  list.Add(loose);
  list.Clear();
  EXPECT_EQ(loose->GetSceneObject().Parent(), nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Remove(loose));
}

TEST(KorvalineComparerTest, IsTheGamesNaturalOrder) {
  // The flag chooses ascending order; false reverses the sign of the result. Digits compare as
  // numbers, so 2 comes before 10 and 007 equals 7, and "Block1" sorts ahead of plain "Block".
  K::NaturalSortComparer<std::string> comparer(true);
  K::NaturalSortComparer<std::string> descending(false);
  EXPECT_LT(comparer.Compare("Slot 2", "Slot 10"), 0);
  EXPECT_EQ(comparer.Compare("Item007", "Item7"), 0);
  EXPECT_LT(comparer.Compare("Block1", "Block"), 0);
  EXPECT_GT(descending.Compare("Slot 2", "Slot 10"), 0);
}

// =============================================================================================
// Variations and lazy sequences

template <typename T>
std::vector<T> Collect(const K::Sequence<T>& sequence) {
  std::vector<T> items;
  for (const T& item : sequence) items.push_back(item);
  return items;
}

// Reads each inner sequence to its end before the outer one moves on, so the results do not depend
// on earlier inner sequences staying usable.
template <typename T>
std::vector<std::vector<T>> CollectAll(const K::Sequence<K::Sequence<T>>& sequences) {
  std::vector<std::vector<T>> all;
  for (const auto& sequence : sequences) all.push_back(Collect(sequence));
  return all;
}

TEST(CollectionUtilitiesTest, VariationsOfNumbers) {
  using K::CollectionUtilities::GetVariations;
  using K::CollectionUtilities::GetVariationsWithoutDuplicates;
  using V = std::vector<std::vector<int>>;
  // An expected value of {{}} is one empty variation, not an empty result; length 0 and an empty
  // list both give it. A length that is negative or beyond the list means the whole list. With
  // distinct values both functions must agree.
  struct Case {
    const char* label;
    std::vector<int> items;
    int length;
    V expected;
  } cases[] = {
      {"two of three", {1, 2, 3}, 2, {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}}},
      {"length 0", {1, 2, 3}, 0, {{}}},
      {"no items", {}, 2, {{}}},
      {"longer than the list", {1, 2}, 5, {{1, 2}, {2, 1}}},
      {"negative length", {1, 2}, -1, {{1, 2}, {2, 1}}},
      {"smallest int", {7}, std::numeric_limits<int>::min(), {{7}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollectAll(GetVariations(c.items, c.length)), c.expected) << c.label;
    EXPECT_EQ(CollectAll(GetVariationsWithoutDuplicates(c.items, c.length)), c.expected) << c.label;
  }
}

TEST(CollectionUtilitiesTest, VariationsOfAListWithARepeatedValue) {
  using V = std::vector<std::vector<std::string>>;
  const std::vector<std::string> items{"a", "a", "b"};
  // Elements are told apart by position, so three items taken two at a time give 3 * 2 = 6
  // variations, some of them equal.
  EXPECT_EQ(CollectAll(K::CollectionUtilities::GetVariations(items, 2)),
            (V{{"a", "a"}, {"a", "b"}, {"a", "a"}, {"a", "b"}, {"b", "a"}, {"b", "a"}}));
  // Only variations that hold the same value twice are dropped. That takes out the two {"a", "a"}
  // and leaves four of the six; equal variations such as the two {"a", "b"} both stay.
  EXPECT_EQ(CollectAll(K::CollectionUtilities::GetVariationsWithoutDuplicates(items, 2)),
            (V{{"a", "b"}, {"a", "b"}, {"b", "a"}, {"b", "a"}}));
}

TEST(CollectionUtilitiesTest, VariationsAreComputedOnlyAsFarAsTheyAreRead) {
  std::vector<int> items(12);
  for (int i = 0; i < 12; ++i) items[static_cast<std::size_t>(i)] = i;
  // 12! orderings: only a lazy enumeration gets to the first one.
  auto variations = K::CollectionUtilities::GetVariations(items, 12);
  auto first = variations.begin();
  ASSERT_FALSE(first == std::default_sentinel);
  EXPECT_EQ(Collect(*first), items);
}

// A source that reads its list when a pass starts, to show each pass is fresh.
K::Generator<int> Over(const std::vector<int>* items) {
  // The body does not run until iteration starts, so the vector must still exist then, and changes
  // made before that are seen.
  for (int item : *items) co_yield item;
}

TEST(CollectionUtilitiesTest, PrependAndRemoveAreFreshPassesOverTheirSource) {
  std::vector<int> items{1, 2, 1};
  // The lambda makes a new generator for every pass, because a generator can be run through only
  // once.
  K::Sequence<int> source([&items] { return Over(&items); });
  auto withoutOne = K::CollectionUtilities::Remove(source, 1);
  auto withZero = K::CollectionUtilities::Prepend(source, 0);
  // Remove drops only the first match: {1, 2, 1} without 1 is {2, 1}.
  EXPECT_EQ(Collect(withoutOne), (std::vector<int>{2, 1}));
  EXPECT_EQ(Collect(withZero), (std::vector<int>{0, 1, 2, 1}));
  // Neither derived sequence is rebuilt after this change, yet both give the new content on their
  // next pass.
  items = {3, 1};
  EXPECT_EQ(Collect(withoutOne), (std::vector<int>{3}));
  EXPECT_EQ(Collect(withZero), (std::vector<int>{0, 3, 1}));
  EXPECT_EQ(Collect(K::CollectionUtilities::Remove(K::Sequence(std::vector<int>{4, 5}), 9)), (std::vector<int>{4, 5}));
  EXPECT_EQ(Collect(K::CollectionUtilities::Prepend(K::Sequence<int>(), 9)), (std::vector<int>{9}));
}

// =============================================================================================
// Stored dictionary and tuple

class Holder : public engine::Component {
 public:
  // The names "table" and "pair" are the keys the JSON documents below use for these fields.
  static void Reflect(engine::TypeBuilder<Holder>& type) { type.Field("table", &Holder::table).Field("pair", &Holder::pair); }
  K::SDictionaryStringSceneObject table;
  K::STupleIntInt pair;
};
// Registers the component before the tests run, under the name the JSON documents give as its
// "type".
engine::Registration<Holder> holderRegistration("KorvalineTestHolder");

struct StoredContainersTest : ::testing::Test {
  engine::World world{{}};
  engine::WorldScope scope{world};

  // Takes the JSON text itself, not a path. A {"ref": ...} in it is resolved against the objects
  // of the same document, such as the children "A" and "B".
  engine::SceneObjectPtr Load(const std::string& document) {
    engine::DataLoader loader(world, world.GetResources());
    return loader.LoadTemplate(document, "holder.json");
  }
};

TEST_F(StoredContainersTest, ADictionaryStoredAndRestoredKeepsItsPairs) {
  engine::SceneObject* original = world.CreateObject("Holder");
  engine::SceneObject* inside = world.CreateObject("Flag", original);
  engine::SceneObject* outside = world.CreateObject("Tower");
  auto* holder = original->AddComponent<Holder>();
  holder->table.Add("flag", inside);
  holder->table.Add("tower", outside);
  // A null value is still an entry: its key has to survive the copy like the others.
  holder->table.Add("none", nullptr);
  holder->pair.SetItem1(3);
  holder->pair.SetItem2(-4);

  engine::SceneObject* copy = world.Instantiate(*original);
  const auto& table = copy->GetComponent<Holder>()->table;
  // Keys come back in sorted order, not in the order they were added.
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"flag", "none", "tower"}));
  EXPECT_EQ(table["flag"], copy->FindChild("Flag"));  // inside the copied tree: the copy's
  EXPECT_EQ(table["tower"], outside);
  EXPECT_EQ(table["none"], nullptr);
  EXPECT_TRUE(table.SerializedKeys().empty());  // the lists live only between the hooks
  EXPECT_TRUE(table.SerializedValues().empty());
  EXPECT_EQ(copy->GetComponent<Holder>()->pair.Item1(), 3);
  EXPECT_EQ(copy->GetComponent<Holder>()->pair.Item2(), -4);
  // Copying leaves the original's pairs in place.
  EXPECT_EQ(holder->table.Count(), 3);
}

TEST_F(StoredContainersTest, DictionariesAndTuplesComeFromData) {
  struct Case {
    const char* label;
    const char* keys;
    const char* values;
    std::vector<std::string> expectedKeys;
    // Null means that loading must log nothing at all.
    const char* warning;
  } cases[] = {
      {"equal lists", R"(["a","b"])", R"([{"ref":"A"},{"ref":"B"}])", {"a", "b"}, nullptr},
      {"unequal lists", R"(["a","b","c"])", R"([{"ref":"A"},{"ref":"B"}])", {}, "3 keys but 2 values stored"},
      {"a repeated key", R"(["a","a"])", R"([{"ref":"A"},{"ref":"B"}])", {"a"}, "a key is stored twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new capture for each case keeps one case's warnings out of the next one's checks.
    engine::LogCapture capture;
    auto root = Load(std::string(R"({"name":"Holder","components":[{"type":"KorvalineTestHolder","table":{"serializedKeys":)") +
                     c.keys + R"(,"serializedValues":)" + c.values + R"(},"pair":{"item1":5,"item2":6}}],
                     "children":[{"name":"A"},{"name":"B"}]})");
    ASSERT_NE(root, nullptr);
    const auto* holder = root->GetComponent<Holder>();
    // Lists of unequal length restore no pairs at all, not even the two that would match up. A
    // repeated key is kept once.
    EXPECT_EQ(holder->table.Keys(), c.expectedKeys);
    if (c.warning) {
      EXPECT_TRUE(capture.Contains(c.warning)) << capture.Text();
    } else {
      EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
    }
    // A faulty table does not stop the rest of the component from being read.
    EXPECT_EQ(holder->pair.Item1(), 5);
    EXPECT_EQ(holder->pair.Item2(), 6);
  }
  auto last = Load(R"({"name":"Holder","components":[{"type":"KorvalineTestHolder","table":{"serializedKeys":["a","a"],
                     "serializedValues":[{"ref":"A"},{"ref":"B"}]}}],"children":[{"name":"A"},{"name":"B"}]})");
  EXPECT_EQ(last->GetComponent<Holder>()->table["a"], last->FindChild("B"));  // the later pair wins
}

TEST(SDictionaryTest, PassesEveryOperationToItsDictionaryAndFailsOnMisuse) {
  K::SDictionaryStringSceneObject table;
  table.Add("b", nullptr);
  table.Add({"a", nullptr});
  EXPECT_THROW(table.Add("a", nullptr), K::DuplicateKeyError);
  // Reading an unknown key throws and does not insert it, so the count below is 3: a, b and c. The
  // cast discards the result on purpose.
  EXPECT_THROW(static_cast<void>(table["zz"]), K::KeyNotFoundError);
  table.Set("c", nullptr);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_FALSE(table.IsReadOnly());
  EXPECT_TRUE(table.ContainsKey("c"));
  EXPECT_TRUE(table.Contains({"c", nullptr}));

  engine::Ref<engine::SceneObject> value = nullptr;
  EXPECT_TRUE(table.TryGetValue("a", value));
  EXPECT_FALSE(table.TryGetValue("zz", value));

  std::vector<K::SDictionaryStringSceneObject::Pair> pairs(4);
  // The three pairs go to slots 1 to 3 in key order and fill the vector exactly; starting at 2
  // would need a fifth slot.
  table.CopyTo(pairs, 1);
  EXPECT_EQ(pairs[1].first, "a");
  EXPECT_EQ(pairs[3].first, "c");
  EXPECT_THROW(table.CopyTo(pairs, 2), std::invalid_argument);
  EXPECT_THROW(table.CopyTo(pairs, -1), std::out_of_range);

  EXPECT_TRUE(table.Remove("c"));
  EXPECT_FALSE(table.Remove("c"));
  // Removes "b" because the stored value is null too; a pair must match in both key and value.
  EXPECT_TRUE(table.Remove({"b", nullptr}));
  std::string keys;
  for (const auto& [key, v] : table) keys += key;
  EXPECT_EQ(keys, "a");
  table.Clear();
  EXPECT_EQ(table.Count(), 0);

  // The hooks by hand: store writes the lists, restore reads and empties them.
  table.Add("k", nullptr);
  table.OnBeforeStore();
  EXPECT_EQ(table.SerializedKeys(), std::vector<std::string>{"k"});
  // Emptying the dictionary between the hooks shows that "k" comes back from the stored lists and
  // was not simply still there.
  table.Clear();
  table.OnAfterRestore();
  EXPECT_TRUE(table.ContainsKey("k"));
  EXPECT_TRUE(table.SerializedKeys().empty());
}

TEST(SDictionaryTest, ContainsAndRemoveOfAPairCompareTheValue) {
  engine::World world({});
  engine::WorldScope scope(world);
  engine::SceneObject* a = world.CreateObject("A");
  engine::SceneObject* b = world.CreateObject("B");
  K::SDictionaryStringSceneObject table;
  table.Add("x", a);
  // The key matches but the value is another object, so the pair is neither found nor removed, and
  // "x" still holds a afterwards.
  EXPECT_FALSE(table.Contains({"x", b}));
  EXPECT_FALSE(table.Remove({"x", b}));
  EXPECT_TRUE(table.Contains({"x", a}));
  EXPECT_EQ(table.Values(), std::vector<engine::Ref<engine::SceneObject>>{a});
}

}  // namespace
