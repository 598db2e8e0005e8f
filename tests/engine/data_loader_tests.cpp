// Data files (DataLoader and the field codecs): errors that name file, object and field; references, structs, enumerations.

#include "engine/core/DataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "tests/engine/FixtureData.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

using enginetest::CallLog;
using enginetest::Recorder;
using TemplateTest = enginetest::FixtureWorldTest;

namespace {

TEST_F(TemplateTest, DataErrorsNameFileObjectAndField) {
  engine::DataLoader loader(world, world.GetResources());
  // The large numbers aim at silent narrowing. 3000000000 is beyond a signed 32-bit int, and
  // 4294967297 is 2^32 + 1, which would shrink to 1 if cut to 32 bits. 1e300 and -1e39 fit a
  // double but not a float, whose limit is about 3.4e38. An empty "ref" means the root object, so
  // the "Plain" case finds its object but not the component.
  struct Case {
    const char* document;
    const char* expected;
  } cases[] = {
      {R"({"name":"A","components":[{"type":"Nope"}]})", "test.json: object '<root>': field 'components': unknown component type 'Nope'"},
      {R"({"name":"A","components":[{"type":"Recorder","nope":1}]})", "field 'Recorder.nope': the type 'Recorder' has no field 'nope'"},
      {R"({"name":"A","children":[{"name":"B","components":[{"type":"Recorder","target":{"ref":"Missing"}}]}]})",
       "test.json: object 'B': field 'Recorder.target': dangling reference to 'Missing'"},
      {R"({"name":"A","components":[{"type":"Recorder","number":"three"}]})", "field 'Recorder.number': expected a whole number"},
      {R"({"name":"A","components":[{"type":"Recorder","number":3000000000}]})", "expected a whole number within range"},
      // Past the signed 64-bit range the parser keeps the number unsigned; it must not wrap to -1.
      {R"({"name":"A","components":[{"type":"Recorder","number":18446744073709551615}]})", "expected a whole number within range"},
      {R"({"name":"A","transform":{"position":[1e300,0,0]}})", "field 'transform.position': number out of range"},
      {R"({"name":"A","transform":{"scale":{"x":-1e39}}})", "field 'transform.scale': number out of range"},
      {R"({"name":"A","components":[{"type":"Recorder","partner":{"ref":"","component":"Plain"}}]})", "has no component of the referenced type"},
      {R"({"name":"A","components":[{"type":"Recorder","target":{"template":"Prefabs/Ghost"}}]})", "no template at 'Prefabs/Ghost'"},
      {R"({"name":"A","components":[{"type":"Recorder","target":{"template":"../etc/passwd"}}]})", "no template at '../etc/passwd'"},
      {R"({"name":"A","components":[{"type":"Tuned","mood":7}]})", "field 'Tuned.mood': unknown value 7"},
      {R"({"name":"A","components":[{"type":"Tuned","mood":4294967297}]})", "field 'Tuned.mood': unknown value 4294967297"},
      {R"({"name":"A","colour":"red"})", "field 'colour': unknown key"},
      // The same field of one component twice in a file: the second list would replace the
      // storage the first one's references are still waiting to fill.
      {R"({"template":"Prefabs/Turret","components":[{"type":"Recorder","targets":[{"ref":""}]}],
           "overrides":[{"path":"","type":"Recorder","targets":[{"ref":""},{"ref":"Gun"},{"ref":"Gun"}]}]})",
       "field 'Recorder.targets': set twice in this file"},
      {R"({"components":[]})", "every object needs a name"},
      {R"({"name":"A",)", "not valid JSON"},
  };
  // One loader serves all cases, so its error list must start afresh with each load. Otherwise
  // front() would keep returning the first case's error.
  for (const auto& c : cases) {
    engine::LogCapture capture;
    // A single bad field refuses the whole template: the caller gets null, not an object with that
    // field left at its default.
    EXPECT_EQ(loader.LoadTemplate(c.document, "test.json"), nullptr) << c.document;
    // ASSERT, because front() on an empty list is undefined behaviour.
    ASSERT_FALSE(loader.LastErrors().empty()) << c.document;
    EXPECT_NE(loader.LastErrors().front().find(c.expected), std::string::npos)
        << c.document << "\n  got: " << loader.LastErrors().front();
    // The same text must reach the log as well as LastErrors.
    EXPECT_TRUE(capture.Contains(c.expected));
  }
}

TEST_F(TemplateTest, ATemplateMayReferToItselfAndToOtherTemplates) {
  engine::DataLoader loader(world, world.GetResources());
  auto root = loader.LoadTemplate(R"({"name":"Holder","components":[{"type":"Recorder","target":{"template":"Prefabs/Turret"},
                                      "partner":{"template":"Prefabs/Turret"}}]})",
                                  "holder.json");
  ASSERT_NE(root, nullptr);
  auto* r = root->GetComponent<Recorder>();
  // Loading the same path again gives the same object, so pointers can be compared. The reference
  // points at the shared template itself, not at a copy made for the holder.
  EXPECT_EQ(r->target.Get(), world.GetResources().LoadTemplate("Prefabs/Turret"));
  // The JSON is the same as for "target", but the field holds a component, so the reference
  // resolves to the Recorder on the template's root.
  EXPECT_EQ(r->partner.Get(), world.GetResources().LoadTemplate("Prefabs/Turret")->GetComponent<Recorder>());
}

TEST_F(TemplateTest, StructsEnumsAndListsOfStructsLoadAndCopy) {
  engine::DataLoader loader(world, world.GetResources());
  // "Anchor" is referred to before the children that define it appear, so references can only be
  // resolved once the whole tree has been built.
  auto root = loader.LoadTemplate(R"({"name":"Tuned Thing","components":[{"type":"Tuned","mood":"Sleepy","tint":"#ff000080",
      "tuning":{"amount":2.5,"mood":"Angry","steps":[1,2,3],"anchor":{"ref":"Anchor"}},
      "levels":[{"amount":1},{"amount":2,"anchor":{"ref":""}}]}],
      "children":[{"name":"Anchor"}]})",
                                  "tuned.json");
  ASSERT_NE(root, nullptr) << (loader.LastErrors().empty() ? "" : loader.LastErrors().front());
  auto* tuned = root->GetComponent<enginetest::Tuned>();
  EXPECT_EQ(tuned->mood, enginetest::Mood::Sleepy);
  // The last two hex digits of the colour are alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(tuned->tint.a, 128.0f / 255.0f, 1e-3);
  EXPECT_FLOAT_EQ(tuned->tuning.amount, 2.5f);
  EXPECT_EQ(tuned->tuning.mood, enginetest::Mood::Angry);
  EXPECT_EQ(tuned->tuning.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tuned->tuning.anchor.Get(), root->FindChild("Anchor"));
  EXPECT_EQ(tuned->tuning.restored, 1);
  EXPECT_TRUE(tuned->tuning.anchorSeenOnRestore);  // restore hooks run after references resolve
  ASSERT_EQ(tuned->levels.size(), 2u);
  // An empty "ref" names the root of the document.
  EXPECT_EQ(tuned->levels[1].anchor.Get(), root.get());

  // Copying stores the original's structs and restores them in the new object. References that
  // point inside the original must then lead to the matching objects in the copy, or a copy would
  // act on its template.
  engine::SceneObject* copy = world.Instantiate(*root);
  auto* copied = copy->GetComponent<enginetest::Tuned>();
  EXPECT_EQ(copied->tuning.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(copied->tuning.anchor.Get(), copy->FindChild("Anchor"));  // remapped inside the copy
  EXPECT_EQ(copied->levels[1].anchor.Get(), copy);
  EXPECT_EQ(tuned->tuning.stored, 1);      // the original was stored once for the copy
  EXPECT_EQ(copied->tuning.restored, 1);   // and the copy restored once
  // The counters belong to each struct and are not carried over: the copy has been restored once
  // but never stored.
  EXPECT_EQ(copied->tuning.stored, 0);

  engine::LogCapture capture;
  EXPECT_EQ(loader.LoadTemplate(R"({"name":"X","components":[{"type":"Tuned","mood":"Furious"}]})", "bad.json"), nullptr);
  EXPECT_TRUE(capture.Contains("bad.json: object '<root>': field 'Tuned.mood': unknown value \"Furious\""));
  // A misspelt field inside a struct is an error too, and the message gives the full path through
  // the struct: Tuned.tuning.amont.
  EXPECT_EQ(loader.LoadTemplate(R"({"name":"X","components":[{"type":"Tuned","tuning":{"amont":1}}]})", "typo.json"), nullptr);
  EXPECT_TRUE(capture.Contains("typo.json: object '<root>': field 'Tuned.tuning.amont': unknown field"));
}


TEST_F(TemplateTest, UnreadableDocumentsAreDataErrorsThatNameTheFile) {
  engine::DataLoader loader(world, world.GetResources());
  struct Case {
    // A std::string, because a const char* would end at the NUL and the loader would never see
    // what follows. The object before the NUL takes up bytes 0 to 11, hence "at byte 12".
    std::string document;
    const char* expected;
  } cases[] = {
      {"{\"name\":\"A\"}\0{\"name\":\"B\"}"s, "test.json: holds a NUL byte (at byte 12)"},
      {R"({"name":"A","components":[{"type":"Recorder","number":1,"number":2}]})",
       "test.json: the key \"number\" appears twice in the object at /components/0"},
      {R"({"name":"A","children":[{"name":"B","name":"C"}]})", "test.json: the key \"name\" appears twice"},
  };
  for (const auto& c : cases) {
    engine::LogCapture capture;
    EXPECT_EQ(loader.LoadTemplate(c.document, "test.json"), nullptr) << c.expected;
    // A document that cannot be read yields exactly one error, with no follow-up errors about its
    // objects or fields.
    ASSERT_EQ(loader.LastErrors().size(), 1u) << c.expected;
    // Position 0 means that the message begins with the file name, where the field errors above
    // are only searched for a fragment.
    EXPECT_EQ(loader.LastErrors().front().find(c.expected), 0u) << "got: " << loader.LastErrors().front();
    // A scene is a list of objects, so the same text in brackets takes the bad document through
    // the scene loader.
    EXPECT_FALSE(loader.LoadScene("[" + c.document + "]", "test.json").has_value());
    EXPECT_TRUE(capture.Contains(c.expected));
  }
}

TEST(DataFiles, FilesWithANulByteAreRefusedNotReadInPart) {
  // Declared before the world, so the folder outlives the world that reads from it.
  testsupport::ScratchFolder data("velmorra-nul-data");
  enginetest::WriteDataFile(data.Path(), "scenes/index.json", R"(["Boot"])");
  // The s suffix keeps the bytes after the NUL. Without it the file would end at the NUL and be a
  // valid scene.
  enginetest::WriteDataFile(data.Path(), "scenes/Boot.json", "[{\"name\":\"Boot Thing\"}]\0[{\"name\":\"Hidden\"}]"s);
  enginetest::WriteDataFile(data.Path(), "resources/Prefabs/Truncated.json", "{\"name\":\"Truncated\"}\0garbage"s);
  engine::World::Options options;
  options.dataFolder = data.Path();
  engine::World world(std::move(options));
  engine::WorldScope scope(world);
  engine::LogCapture capture;
  // The part before the NUL is a complete scene, so a reader that stopped there would boot and
  // create "Boot Thing". Boot must fail and leave no such object behind.
  EXPECT_FALSE(world.Boot());
  EXPECT_EQ(world.FindActiveObject("Boot Thing"), nullptr);
  EXPECT_TRUE(capture.Contains("data: scenes/Boot.json: holds a NUL byte"));
  // Templates are read on request, so this file is checked only now, and the failed Boot does not
  // prevent that.
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/Truncated"), nullptr);
  EXPECT_TRUE(capture.Contains("data: resources/Prefabs/Truncated.json: holds a NUL byte"));
}

// A template whose objects nest `depth` levels deep: "Level 1" holds "Level 2" and so on.
std::string NestedTemplate(int depth) {
  std::string text;
  // Opens the objects from the outside in, and the second loop closes them from the inside out.
  // Depth 2 gives {"name":"Level 1","children":[{"name":"Level 2"}]}. The innermost object has no
  // children list, so it closes with a brace alone.
  for (int level = 1; level <= depth; ++level) {
    text += "{\"name\":\"Level " + std::to_string(level) + "\"";
    if (level < depth) text += ",\"children\":[";
  }
  for (int level = depth; level >= 1; --level) text += level < depth ? "]}" : "}";
  return text;
}

TEST_F(TemplateTest, ObjectsNestedTooDeeplyAreRefusedNotAStackOverflow) {
  // The expected messages below spell out 100, so changing the constant means changing them too.
  constexpr int limit = engine::DataLoader::kMaxObjectDepth;
  engine::DataLoader loader(world, world.GetResources());
  auto deepest = loader.LoadTemplate(NestedTemplate(limit), "deep.json");
  ASSERT_NE(deepest, nullptr) << (loader.LastErrors().empty() ? "" : loader.LastErrors().front());
  // Starts at 1 to count the root, then follows the only child of each level down. The limit is
  // inclusive: exactly this many levels still load.
  int levels = 1;
  for (const engine::SceneObject* o = deepest.get(); o->ChildCount() > 0; o = o->GetChild(0)) ++levels;
  EXPECT_EQ(levels, limit);

  engine::LogCapture capture;
  EXPECT_EQ(loader.LoadTemplate(NestedTemplate(limit + 1), "deeper.json"), nullptr);
  ASSERT_EQ(loader.LastErrors().size(), 1u);
  // Named at the last object allowed, whose path starts below the template's root.
  EXPECT_EQ(loader.LastErrors().front().find("deeper.json: object 'Level 2/Level 3/"), 0u) << loader.LastErrors().front();
  EXPECT_NE(loader.LastErrors().front().find("/Level 100': field 'children': objects nest deeper than 100 levels"),
            std::string::npos)
      << loader.LastErrors().front();
  // Deep enough to overflow the stack of a recursive reader.
  EXPECT_EQ(loader.LoadTemplate(NestedTemplate(30000), "abyss.json"), nullptr);
  EXPECT_TRUE(capture.Contains("abyss.json"));
}

}  // namespace
