// View-config registries: entries below a container, looked up by the element's object name.

#include "engine/core/DataLoader.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "foundation/BattlefieldViewConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The lookup goes by the name of the element's scene object, so empty component types are enough
// here.
class ViewTestElement : public engine::Component {};
class ViewTestView : public engine::Component {};

class ViewTestEntry : public velmorra::ElementViewConfig<ViewTestElement, ViewTestView> {
 public:
  // Writes the two fields inherited from the base, the same ones the JSON in the last test fills
  // as "element" and "elementComponent". A null element is allowed and gives an entry without a
  // name.
  void Configure(ViewTestElement* configuredElement, ViewTestView* view) {
    element = configuredElement;
    elementComponent = view;
  }
};

class ViewTestRegistry : public velmorra::BattlefieldViewConfig<ViewTestElement, ViewTestView, ViewTestEntry> {
 public:
  // Fills the field that authored data sets through "uiConfigContainer"; until then a registry has
  // no container.
  void SetContainer(engine::SceneObject* container) { uiConfigContainer = container; }
};

// The JSON in the last test uses these names as component types, so both must change together.
// Being static objects, they register before the tests run.
engine::Registration<ViewTestElement> elementRegistration("ViewTestElement");
engine::Registration<ViewTestView> viewRegistration("ViewTestView");
engine::Registration<ViewTestEntry> entryRegistration("ViewTestEntry");
engine::Registration<ViewTestRegistry> registryRegistration("ViewTestRegistry");

// The members depend on their order: the world exists before its scope, the scope before the
// objects, and the registry is added to an object created above it.
struct ViewConfigTest : ::testing::Test {
  engine::World world{{}};
  engine::WorldScope scope{world};
  engine::SceneObject* elements = world.CreateObject("Elements");
  engine::SceneObject* registryObject = world.CreateObject("Registry");
  engine::SceneObject* container = world.CreateObject("Entries", registryObject);
  ViewTestRegistry* registry = registryObject->AddComponent<ViewTestRegistry>();

  ViewConfigTest() { registry->SetContainer(container); }

  ViewTestElement* Element(const std::string& name) {
    return world.CreateObject(name, elements)->AddComponent<ViewTestElement>();
  }
  // The view goes on the entry's own object, so a test can find it again with GetComponent.
  // Without a parent the entry lands directly in the registry's container.
  ViewTestEntry* Entry(const std::string& name, ViewTestElement* element, engine::SceneObject* parent = nullptr) {
    engine::SceneObject* object = world.CreateObject(name, parent ? parent : container);
    auto* entry = object->AddComponent<ViewTestEntry>();
    entry->Configure(element, object->AddComponent<ViewTestView>());
    return entry;
  }
};

TEST_F(ViewConfigTest, LooksEntriesUpByTheElementsObjectName) {
  ViewTestElement* archer = Element("Archer");
  ViewTestElement* knight = Element("Knight");
  ViewTestElement* otherKnight = Element("Knight");
  ViewTestElement* archerCopy = Element("Archer");  // another object of the same name
  ViewTestElement* mage = Element("Mage");
  ViewTestElement* healer = Element("Healer");
  // Scene order is not list order: Entry 10 comes first here but sorts after Entry 2.
  ViewTestEntry* entry10 = Entry("Entry 10", otherKnight);
  ViewTestEntry* entry2 = Entry("Entry 2", knight);
  ViewTestEntry* entry1 = Entry("Entry 1", archer);
  ViewTestEntry* nested = Entry("Entry 3", healer, world.CreateObject("Support", container));
  Entry("Entry 4", nullptr);  // an unset element names nothing

  // The count takes in the nested Entry 3 and Entry 4 with its unset element. Numbers in names
  // sort by value: plain text order would put "Entry 10" at index 1, where Entry 2 is expected.
  ASSERT_EQ(registry->Configs().Count(), 5);
  EXPECT_EQ(registry->Configs()[0], entry1);
  EXPECT_EQ(registry->Configs()[1], entry2);

  // Entry 2 and Entry 10 both have an element called "Knight", so they share one key and the later
  // one in list order holds it. That is why even the knight given to Entry 2 finds Entry 10.
  struct Case {
    const char* label;
    ViewTestElement* element;
    ViewTestEntry* expected;
  } cases[] = {
      {"archer", archer, entry1},
      {"an equally named object", archerCopy, entry1},
      {"knight", knight, entry10},           // the entry whose own name sorts last wins
      {"other knight", otherKnight, entry10},
      {"below a group of entries", healer, nested},
      {"no entry", mage, nullptr},
      {"null", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registry->GetConfig(c.element), c.expected) << c.label;
  }
  EXPECT_EQ(entry2->ElementComponent(), entry2->GetSceneObject().GetComponent<ViewTestView>());
  // Five entries leave three names: Archer, Knight (shared by two entries) and Healer.
  EXPECT_EQ(registry->ConfigsForFoundation().size(), 3u);
  EXPECT_EQ(registry->UIConfigContainer(), &container->GetTransform());
}

TEST_F(ViewConfigTest, TheNameMapIsBuiltOnceAndForgetsDestroyedEntries) {
  ViewTestElement* archer = Element("Archer");
  ViewTestElement* mage = Element("Mage");
  ViewTestEntry* entry = Entry("Entry 1", archer);
  // This first lookup builds the name map, so it has to come before Entry 2 is created; otherwise
  // the mage would be found below.
  EXPECT_EQ(registry->GetConfig(archer), entry);

  Entry("Entry 2", mage);
  // Refreshing makes the list pick up Entry 2, while the name map stays as it was.
  registry->Configs().SetNeedsRefresh();
  EXPECT_EQ(registry->Configs().Count(), 2);
  EXPECT_EQ(registry->GetConfig(mage), nullptr);  // added after the map was built

  // The world is stepped before the lookup, so the test does not rely on destruction being
  // immediate. The archer itself still exists: the null comes from the lost entry.
  world.Destroy(&entry->GetSceneObject());
  world.Step();
  EXPECT_EQ(registry->GetConfig(archer), nullptr);
}

TEST_F(ViewConfigTest, ARegistryWithoutAContainerFindsNothing) {
  ViewTestRegistry* bare = world.CreateObject("Bare")->AddComponent<ViewTestRegistry>();
  ViewTestElement* archer = Element("Archer");
  // This entry goes below the fixture's container, so the bare registry has to ignore a matching
  // entry that belongs elsewhere.
  Entry("Entry 1", archer);
  EXPECT_EQ(bare->UIConfigContainer(), nullptr);
  EXPECT_EQ(bare->Configs().Count(), 0);
  EXPECT_EQ(bare->GetConfig(archer), nullptr);
}

TEST_F(ViewConfigTest, RegistriesAndEntriesComeFromData) {
  engine::DataLoader loader(world, world.GetResources());
  engine::SceneObjectPtr authored = loader.LoadTemplate(R"({"name":"Units Config",
      "components":[{"type":"ViewTestRegistry","uiConfigContainer":{"ref":"Entries"}}],
      "children":[
        {"name":"Models","children":[{"name":"Archer","components":[{"type":"ViewTestElement"}]}]},
        {"name":"Views","children":[{"name":"Archer View","components":[{"type":"ViewTestView"}]}]},
        {"name":"Entries","children":[{"name":"Archer","components":[{"type":"ViewTestEntry",
            "element":{"ref":"Models/Archer"},"elementComponent":{"ref":"Views/Archer View"}}]}]}]})",
                                                        "units.json");
  ASSERT_NE(authored, nullptr);
  // The checks below compare with children of the copy, so references such as "Models/Archer" must
  // point into the copy and not back into the authored template.
  engine::SceneObject* copy = world.Instantiate(*authored);
  auto* copied = copy->GetComponent<ViewTestRegistry>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->UIConfigContainer(), &copy->FindChild("Entries")->GetTransform());

  // The element passed in is a new one outside the copy; it matches by its name alone, and the
  // entry still reports the copy's own element.
  ViewTestEntry* entry = copied->GetConfig(Element("Archer"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(&entry->GetSceneObject(), copy->FindChild("Entries/Archer"));
  EXPECT_EQ(entry->Element(), copy->FindChild("Models/Archer")->GetComponent<ViewTestElement>());
  EXPECT_EQ(entry->ElementComponent(), copy->FindChild("Views/Archer View")->GetComponent<ViewTestView>());
}

}  // namespace
