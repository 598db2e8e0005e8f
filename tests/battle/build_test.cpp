// Builders: turrets filled floor by floor from automatic templates, from picks and from the
// computer's list; the coordinator's ring, its reports and the single end of building.

#include "tests/battle/model_fixtures.h"

#include "battle/build/AlternateAutoTurretBuilder.h"
#include "battle/build/AlternateTurretBuilder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/InteractiveTurretBuilder.h"
#include "battle/build/NeutralZoneBuilder.h"
#include "battle/build/TurretBuilder.h"
#include "battle/model/Collectible.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"


namespace velmorratest {
namespace {

using namespace velmorra;

/// A builder whose Build and ring links are logged, and which finishes or progresses when
/// the test says so (a stand-in for a builder driven by a screen).
class LoggingBuilder : public Builder {
 public:
  // With no log set, Write does nothing, so a builder made without MakeLoggingBuilder stays
  // silent.
  CallLog* log = nullptr;
  // Logs the call and nothing else. Such a builder places no blocks and completes only when the
  // test calls Finish.
  void Build() override { Write("Build"); }
  void BeginListeningToPreviousBuilderEvents() override {
    // The link is logged before the base class subscribes, so the entry names the previous builder
    // as set at the moment of the call. "none" would show that listening began without a ring.
    Write("Listen(" + (PreviousBuilder() ? PreviousBuilder()->Name() : std::string("none")) + ")");
    Builder::BeginListeningToPreviousBuilderEvents();
  }
  void Finish() {
    // The flag is set before the event is raised, so a listener that asks BuilderCompleted inside
    // its handler already gets true.
    SetBuilderCompleted(true);
    NotifyBuildingFinished();
  }

 private:
  void Write(const std::string& what) {
    if (log != nullptr) log->Add(Name() + "." + what);
  }
};

/// A turret "Turret" to build, an inactive root holding block templates, and recorders.
class BuildTest : public ModelTest {
 protected:
  // Members are initialised in the order they are declared. The root has to stay first because
  // Template places each block below it.
  engine::SceneObject* templates = InactiveRoot();
  Turret* turret = Make<Turret>("Turret");
  Block* wall = Template("Wall", true);
  Block* gate = Template("Gate", true);
  Block* archers = Template("Archers");
  Block* mages = Template("Mages");
  Block* farm = Template("Farm");

  engine::SceneObject* InactiveRoot() {
    engine::SceneObject* root = world.CreateObject("Templates");
    // The root is switched off before the first template is created below it, so no template is
    // active in the hierarchy even for a moment.
    root->SetActive(false);
    return root;
  }
  /// A block template: inert below the inactive root, so that only its copies take part.
  Block* Template(const std::string& name, bool isBase = false) {
    auto* block = Make<Block>(name, templates);
    block->SetToughness(100);
    block->SetIsBaseBlock(isBase);
    return block;
  }
  // The turret may be null, which some tests use on purpose. Both template lists are replaced as a
  // whole, so leaving out the picks gives an empty pick list.
  template <typename B>
  B* MakeBuilder(const std::string& name, Turret* target, std::vector<Block*> autos, std::vector<Block*> picks = {}) {
    B* builder = Make<B>(name);
    builder->SetTurret(target);
    builder->AutoBlockPrefabs().assign(autos.begin(), autos.end());
    builder->InteractiveBlockPrefabs().assign(picks.begin(), picks.end());
    return builder;
  }
  LoggingBuilder* MakeLoggingBuilder(const std::string& name) {
    auto* builder = Make<LoggingBuilder>(name);
    builder->log = &log;
    return builder;
  }
  /// Writes the builder's five events into the log as "<label>.<event>".
  void Record(Builder* builder, const std::string& label) {
    // The label is captured by copy because the handlers outlive this call. Handlers run in the
    // order they were added, and the expected logs depend on that: a recorder added before the
    // coordinator links the ring writes its entry ahead of the reactions of the ring and the
    // coordinator.
    builder->BuildingProgressed.AddFunction(this, [=, this](Builder&) { log.Add(label + ".Progressed"); });
    builder->BuildingFinished.AddFunction(this, [=, this](Builder&) { log.Add(label + ".Finished"); });
    builder->AutoBuildingFinished.AddFunction(this, [=, this](Builder&) { log.Add(label + ".AutoFinished"); });
    builder->ZoneChanged.AddFunction(this, [=, this](Builder&) { log.Add(label + ".ZoneChanged"); });
    builder->BuilderReady.AddFunction(this, [=, this](Builder&) { log.Add(label + ".Ready"); });
  }
  void Record(BuilderCoordinator* coordinator) {
    coordinator->BuildingProgressed.AddFunction(this, [this](BuilderCoordinator&) { log.Add("Coordinator.Progressed"); });
    coordinator->BuildingZoneChanged.AddFunction(this, [this](BuilderCoordinator&) { log.Add("Coordinator.ZoneChanged"); });
    coordinator->BuildingFinished.AddFunction(this, [this](BuilderCoordinator&) { log.Add("Coordinator.Finished"); });
  }
  // Binds the coordinator to the fixture's controller but builds nothing yet. A test starts
  // building with RaiseReadyForBuilding or with a direct Build, and can still change the builders
  // or clear the log before that.
  BuilderCoordinator* MakeCoordinator(std::vector<Builder*> ordered, std::vector<Builder*> extra = {}) {
    auto* coordinator = Make<BuilderCoordinator>("Builder Coordinator");
    coordinator->SetOrderedBuilders({ordered.begin(), ordered.end()});
    coordinator->SetExtraBuilders({extra.begin(), extra.end()});
    coordinator->SetGameplayController(controller);
    Record(coordinator);
    return coordinator;
  }
  /// The object names of the turret's blocks by floor.
  static std::string Floors(Turret* target) {
    std::string text;
    for (Block* block : target->SortedBlocks()) text += (text.empty() ? "" : " ") + block->Name();
    return text;
  }
  /// Steps frames until `seconds` of scaled time have passed (choose off the 0.5 s marks).
  void Advance(float seconds) {
    // Whole frames are stepped, so a call can run past its target by up to one frame, and the next
    // call starts from there. Checks placed exactly on a mark could therefore fall on either side
    // of it.
    const float until = world.Time().time + seconds;
    while (world.Time().time < until) world.Step();
  }
};

// --- automatic blocks ---------------------------------------------------------------------------

TEST_F(BuildTest, AutomaticBlocksGoFloorByFloorEveryHalfSecondThenTheBuilderFinishes) {
  // Two blocks give three marks: Wall at 0 s, Archers at 0.5 s and the finish at 1.0 s. The checks
  // fall near 0.45, 0.55, 0.95 and 1.05 s, just before and just after the later two marks.
  auto* builder = MakeBuilder<TurretBuilder>("Builder", turret, {wall, archers});
  Record(builder, "B");
  builder->Build();
  EXPECT_EQ(Floors(turret), "Wall") << "the first block is placed within Build";
  EXPECT_EQ(log.Take(), "B.Progressed");

  Advance(0.45f);
  EXPECT_EQ(Floors(turret), "Wall");
  Advance(0.1f);
  EXPECT_EQ(Floors(turret), "Wall Archers");
  EXPECT_EQ(log.Take(), "B.Progressed");
  Advance(0.4f);
  EXPECT_EQ(log.Take(), "") << "the last block is followed by its own half second";
  EXPECT_FALSE(builder->BuilderCompleted());
  Advance(0.1f);
  // The end of the automatic blocks is reported before the end of the builder. For a plain
  // TurretBuilder both come in the same frame.
  EXPECT_EQ(log.Take(), "B.AutoFinished B.Finished");
  EXPECT_TRUE(builder->BuilderCompleted());

  // Copies of the templates under the turret, named as their templates.
  Block* placed = turret->SortedBlocks()[1];
  EXPECT_NE(placed, archers);
  // The copy remembers the template it came from, which tells apart blocks whose names are equal.
  EXPECT_EQ(placed->Prefab(), archers);
  EXPECT_EQ(placed->GetSceneObject().Parent(), &turret->GetSceneObject());
  // The template lies below an inactive root, but its copy hangs under the turret and is therefore
  // active.
  EXPECT_TRUE(placed->GetSceneObject().ActiveInHierarchy());
  // Blocks is keyed by floor, counted from 0, so the second block stands at key 1.
  EXPECT_EQ(turret->Blocks().at(1).Get(), placed);
}

TEST_F(BuildTest, TheWaitsCountScaledTime) {
  auto* builder = MakeBuilder<TurretBuilder>("Builder", turret, {wall, archers});
  // At a quarter of normal speed the half-second wait takes two real seconds. After 130 frames
  // about 2.17 s real and 0.54 s scaled have passed, which is just enough for the second block.
  world.SetTimeScale(0.25f);
  builder->Build();
  for (int frame = 0; frame < 100; ++frame) world.Step();  // 1.67 s real, 0.42 s scaled
  EXPECT_EQ(Floors(turret), "Wall");
  for (int frame = 0; frame < 30; ++frame) world.Step();
  EXPECT_EQ(Floors(turret), "Wall Archers");
}

TEST_F(BuildTest, WithoutATurretNothingIsBuiltAndTheBuilderNeverFinishes) {
  // A builder without a turret has no zone. Two seconds would be ample for the wait after a single
  // block, so the empty log shows that nothing was armed either.
  auto* builder = MakeBuilder<TurretBuilder>("Builder", nullptr, {wall});
  Record(builder, "B");
  builder->Build();
  Advance(2);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(builder->Zone(), nullptr);
}

TEST_F(BuildTest, TemplatesThatAreNoBlocksAndNullTemplatesAreRefused) {
  // The unit lies below the same inactive root as the block templates, so it is refused for its
  // type and not for where it is.
  auto* unitTemplate = Make<Unit>("Soldier", templates);
  auto* builder = MakeBuilder<TurretBuilder>("Builder", turret, {});
  Record(builder, "B");
  builder->AddActor(unitTemplate);
  builder->AddActor(nullptr);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(Floors(turret), "");
}

// --- removing -----------------------------------------------------------------------------------

TEST_F(BuildTest, RemovingABlockLetsTheBlocksAboveMoveDown) {
  auto* builder = MakeBuilder<TurretBuilder>("Builder", turret, {});
  // The three blocks are placed before Record, so the log holds the removal alone.
  builder->AddActor(wall);
  builder->AddActor(archers);
  builder->AddActor(mages);
  Record(builder, "B");
  // Both pointers are taken before the removal because the indices of SortedBlocks shift
  // afterwards.
  Block* removed = turret->SortedBlocks()[1];
  Block* top = turret->SortedBlocks()[2];

  // Wall, Archers and Mages stand on floors 0, 1 and 2. Taking Archers out moves Mages from 2 to
  // 1, and a single progress event covers the whole change.
  builder->RemoveActor(removed);
  EXPECT_EQ(log.Take(), "B.Progressed");
  EXPECT_EQ(Floors(turret), "Wall Mages");
  EXPECT_EQ(turret->Blocks().at(1).Get(), top) << "the former floor-2 block is on floor 1";
  // Whoever removes a block still has it afterwards and decides what becomes of it.
  EXPECT_TRUE(removed->IsAlive()) << "the builder does not destroy the removed block";

  // The next block goes on the floor after the last one, not into a gap.
  builder->AddActor(farm);
  // Two blocks are left on floors 0 and 1, so Farm goes to floor 2.
  EXPECT_EQ(Floors(turret), "Wall Mages Farm");
}

TEST_F(BuildTest, RemovingABlockOfAnotherTurretTakesNothingAway) {
  Turret* other = Make<Turret>("Other");
  auto* builder = MakeBuilder<TurretBuilder>("Builder", turret, {});
  auto* otherBuilder = MakeBuilder<TurretBuilder>("Other Builder", other, {});
  builder->AddActor(wall);
  builder->AddActor(archers);
  otherBuilder->AddActor(mages);
  Record(builder, "B");
  // The foreign block stands on floor 0 of its own turret. If removal went by floor number instead
  // of by the block itself, this builder would lose its Wall here.
  builder->RemoveActor(other->SortedBlocks()[0]);
  builder->RemoveActor(nullptr);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(Floors(turret), "Wall Archers");
  EXPECT_EQ(Floors(other), "Mages");
}

// --- the builders of picks, side by side ----------------------------------------------------------

class PickBuilderTest;

// One row for each kind of builder that takes picks. The tests loop over the rows, so behaviour
// the kinds share is written once and the differences in events stay in the two log texts.
struct PickBuilderCase {
  const char* kind;
  // A pointer to a member function picks the right instance of the Pick template at run time. That
  // is why PickBuilderTest is declared ahead of this struct.
  TurretBuilder* (PickBuilderTest::*make)(Turret*, std::vector<Block*>, int max);
  const char* placeLog;   // one accepted AddActor
  const char* removeLog;  // one accepted RemoveActor
};

class PickBuilderTest : public BuildTest {
 protected:
  /// A builder of kind B with automatic templates and a maximum.
  template <typename B>
  TurretBuilder* Pick(Turret* target, std::vector<Block*> autos, int max) {
    B* builder = MakeBuilder<B>("Builder", target, std::move(autos));
    // The maximum is set while the concrete type is still known. After that the tests see just a
    // TurretBuilder and rely on virtual calls for the behaviour of each kind.
    builder->SetMaxNumberOfBlocks(max);
    return builder;
  }
  // This overload hides the fixture's Make template inside this class, which is why the tests
  // below write BuildTest::Make when they create turrets and units.
  TurretBuilder* Make(const PickBuilderCase& c, Turret* target, std::vector<Block*> autos, int max) {
    return (this->*c.make)(target, std::move(autos), max);
  }
  // The order of the rows matters: the test of automatic blocks matches its expected texts to them
  // by index. An empty removeLog means that the kind takes a block back without raising any of the
  // recorded events.
  const std::vector<PickBuilderCase> cases = {
      {"AlternateTurretBuilder", &PickBuilderTest::Pick<AlternateTurretBuilder>, "B.ZoneChanged", ""},
      {"AlternateAutoTurretBuilder", &PickBuilderTest::Pick<AlternateAutoTurretBuilder>, "B.Progressed", "B.Progressed"},
      {"InteractiveTurretBuilder", &PickBuilderTest::Pick<InteractiveTurretBuilder>, "B.ZoneChanged B.Ready", ""},
  };
};

TEST_F(PickBuilderTest, StartingBlocksStayAndPicksCanBeTakenBack) {
  for (const PickBuilderCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Turret* target = BuildTest::Make<Turret>(std::string("Turret of ") + c.kind);
    TurretBuilder* builder = Make(c, target, {wall, gate}, 5);
    // Build is not called. The blocks are added by hand, so what protects Wall and Gate is their
    // names in the automatic list and not the way they were placed.
    builder->AddActor(wall);
    builder->AddActor(gate);
    builder->AddActor(archers);
    Record(builder, "B");
    builder->RemoveActor(target->SortedBlocks()[0]);
    // The first removal was refused, so Gate is still at index 1.
    builder->RemoveActor(target->SortedBlocks()[1]);
    EXPECT_EQ(log.Take(), "") << "a block named as an automatic template stays";
    EXPECT_EQ(Floors(target), "Wall Gate Archers");
    // Archers is not among the automatic templates, so it counts as a pick and can be taken back.
    builder->RemoveActor(target->SortedBlocks()[2]);
    EXPECT_EQ(log.Take(), c.removeLog);
    EXPECT_EQ(Floors(target), "Wall Gate");
  }
}

TEST_F(PickBuilderTest, TheMaximumCountsEveryBlockAndRefusesWhatIsOver) {
  for (const PickBuilderCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Turret* target = BuildTest::Make<Turret>(std::string("Turret of ") + c.kind);
    // The maximum of 3 includes the automatic Wall, which leaves room for two picks.
    TurretBuilder* builder = Make(c, target, {wall}, 3);
    Record(builder, "B");
    builder->AddActor(wall);
    builder->AddActor(archers);
    // Two accepted blocks give the placement text twice. For the interactive builder that is
    // "B.ZoneChanged B.Ready B.ZoneChanged B.Ready".
    EXPECT_EQ(log.Take(), std::string(c.placeLog) + " " + c.placeLog);
    EXPECT_FALSE(builder->BuilderCompleted());
    // Refused templates take up no place: Mages still fits as the third block afterwards.
    builder->AddActor(BuildTest::Make<Unit>("Soldier", templates));
    builder->AddActor(nullptr);
    EXPECT_EQ(log.Take(), "") << "refused silently";
    builder->AddActor(mages);
    EXPECT_TRUE(builder->BuilderCompleted());
    // The events of the completing block are dropped unchecked because the kinds differ there.
    // AlternateAutoTurretBuilder, for one, also reports its finish.
    log.Take();
    builder->AddActor(farm);
    EXPECT_EQ(log.Take(), "") << "a full turret takes nothing more";
    EXPECT_EQ(Floors(target), "Wall Archers Mages");
  }
}

TEST_F(PickBuilderTest, AutomaticBlocksRaiseTheEventsOfTheBuildersOwnPlacement) {
  const char* expected[] = {
      "B.ZoneChanged B.ZoneChanged",                      // alternate: then waits for its ring
      "B.Progressed B.Progressed",                        // automatic: finishes only at its maximum
      "B.ZoneChanged B.Ready B.ZoneChanged B.Ready",      // interactive: ready after each
  };
  std::size_t i = 0;
  for (const PickBuilderCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Turret* target = BuildTest::Make<Turret>(std::string("Turret of ") + c.kind);
    TurretBuilder* builder = Make(c, target, {wall, gate}, 5);
    Record(builder, "B");
    builder->Build();
    // The blocks come at 0 and 0.5 s and the automatic phase ends at 1.0 s, so 1.05 s covers all
    // three steps. Two blocks of a possible five leave the builder uncompleted.
    Advance(1.05f);
    EXPECT_EQ(log.Take(), std::string(expected[i++]) + " B.AutoFinished") << "no builder of picks finishes by itself here";
    EXPECT_FALSE(builder->BuilderCompleted());
  }
}

TEST_F(BuildTest, StoredPicksPlacedAsAutomaticBlocksAreAllBuiltAndStay) {
  // A head-to-head turn replays a stored turret: its picks become the automatic templates.
  auto* builder = MakeBuilder<AlternateTurretBuilder>("Builder", turret, {wall, archers, mages, archers});
  builder->SetMaxNumberOfBlocks(4);
  Record(builder, "B");
  builder->Build();
  // The four blocks come at 0, 0.5, 1.0 and 1.5 s, and the automatic phase ends at 2.0 s.
  Advance(2.05f);
  EXPECT_EQ(Floors(turret), "Wall Archers Mages Archers");
  EXPECT_EQ(log.Take(), "B.ZoneChanged B.ZoneChanged B.ZoneChanged B.ZoneChanged B.AutoFinished");
  // The fourth block reaches the maximum, so the builder is completed although it has raised no
  // Finished event. This kind leaves that event to its caller.
  EXPECT_TRUE(builder->BuilderCompleted());
  // Mages was once a pick, but its name now stands in the automatic list, so the removal is
  // refused.
  builder->RemoveActor(turret->SortedBlocks()[2]);
  EXPECT_EQ(Floors(turret), "Wall Archers Mages Archers");
}

// Fields and methods are looked up here by their names as strings, so renaming one in C++ without
// its registration compiles and fails only at run time. This test catches that. IsInvoking takes
// such method names too.
TEST(BuilderTypes, DesignerFieldsAndNamedMethodsAreRegistered) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> methods;
  };
  const Expect expected[] = {
      {"Builder", {}, {"NotifyBuilderIsReady"}},
      {"TurretBuilder", {"turret", "autoBlockPrefabs", "interactiveBlockPrefabs"}, {}},
      {"AlternateTurretBuilder", {"turret", "maxNumberOfBlocks"}, {}},
      {"AlternateAutoTurretBuilder", {"autoBlockPrefabs", "maxNumberOfBlocks", "delay"}, {"AddNextBlock", "NotifyBuilderIsReady"}},
      {"InteractiveTurretBuilder", {"interactiveBlockPrefabs", "maxNumberOfBlocks"}, {"NotifyBuilderIsReady"}},
      {"NeutralZoneBuilder", {"zone", "actorPrefabs"}, {}},
      {"BuilderCoordinator", {"orderedBuilders", "extraBuilders"}, {"FinishBuildingIfNeeded"}},
      {"CombatGoldConfig", {"unitBaseReward", "unitPerLevelReward", "blockBaseReward", "blockPerLevelReward", "turretLevelFactorDenominator"}, {}},
      {"CombatGoldGenerator", {"team", "config"}, {}},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.type);
    const engine::TypeInfo* type = engine::Reflection::Find(e.type);
    // An assertion, not an expectation, because the lines below use the pointer.
    ASSERT_NE(type, nullptr);
    for (const char* field : e.fields) EXPECT_NE(type->FindField(field), nullptr) << field;
    for (const char* method : e.methods) EXPECT_NE(type->FindMethod(method), nullptr) << method;
  }
}

// --- the interactive builder ----------------------------------------------------------------------

TEST_F(BuildTest, InteractiveBuilderIsReadyHalfASecondAfterEachConfirmationUntilCompleted) {
  auto* builder = MakeBuilder<InteractiveTurretBuilder>("Builder", turret, {wall});
  builder->SetMaxNumberOfBlocks(3);
  Record(builder, "B");
  // Two of three blocks are placed, so the builder is one short of completion while the timing is
  // tested.
  builder->AddActor(wall);
  builder->AddActor(archers);
  log.Take();

  // The first confirmation sets the notice for 0.5 s. The second, at about 0.3 s, moves it to 0.8
  // s. At 0.7 s nothing has come yet, and by 0.9 s there is one notice.
  builder->NotifyBuildingProgressed();
  EXPECT_EQ(log.Take(), "B.Progressed");
  Advance(0.3f);
  builder->NotifyBuildingProgressed();  // a second confirmation within the half second
  EXPECT_EQ(log.Take(), "B.Progressed");
  Advance(0.4f);
  EXPECT_EQ(log.Take(), "") << "the pending notice moved on with the second confirmation";
  Advance(0.2f);
  EXPECT_EQ(log.Take(), "B.Ready");
  Advance(1);
  EXPECT_EQ(log.Take(), "") << "one notice only";

  builder->AddActor(mages);
  // Placing a block reports ready at once, even for the block that completes the turret. Just the
  // delayed notice after a confirmation is held back on completion.
  EXPECT_EQ(log.Take(), "B.ZoneChanged B.Ready");
  EXPECT_TRUE(builder->BuilderCompleted());
  builder->NotifyBuildingProgressed();
  Advance(1);
  EXPECT_EQ(log.Take(), "B.Progressed") << "no notice once completed";
  // The wait is over and no call is pending, so the notice was not armed at all, rather than being
  // late.
  EXPECT_FALSE(builder->IsInvoking("NotifyBuilderIsReady"));
}

// --- the computer's builder -----------------------------------------------------------------------

class ComputerBuilderTest : public BuildTest {
 protected:
  LoggingBuilder* player = MakeLoggingBuilder("Player");
  // The maximum of 5 set below equals one automatic Wall plus the four picks, so the last pick is
  // also the block that completes the computer.
  AlternateAutoTurretBuilder* computer = MakeBuilder<AlternateAutoTurretBuilder>("Computer", turret, {wall}, {archers, mages, farm, archers});

  void SetUp() override {
    computer->SetMaxNumberOfBlocks(5);
    computer->SetDelay(0.25f);
    // The two builders are linked directly, without a coordinator. The player's events still reach
    // the computer.
    computer->SetPreviousBuilder(player);
    computer->Build();
    // Recording begins after Build, so the placement of Wall is not in the log.
    Record(computer, "C");
    Advance(0.55f);
    log.Take();  // its automatic block's half second is over
  }
  // Raises the progress event without placing a block, which is all that the computer reacts to.
  void PlayerConfirms() { player->NotifyBuildingProgressed(); }
};

TEST_F(ComputerBuilderTest, EachProgressOfThePreviousBuilderPlacesTheNextPickAfterTheDelay) {
  EXPECT_FALSE(computer->BuilderCompleted()) << "its automatic blocks done, it does not finish";
  // With a delay of 0.25 s, nothing may happen at 0.2 s and the pick must stand at 0.3 s. Three
  // turns bring the turret from one block to four.
  for (int turn = 1; turn <= 3; ++turn) {
    SCOPED_TRACE(turn);
    PlayerConfirms();
    Advance(0.2f);
    EXPECT_EQ(log.Take(), "");
    Advance(0.1f);
    EXPECT_EQ(log.Take(), "C.Progressed");
  }
  EXPECT_EQ(Floors(turret), "Wall Archers Mages Farm");
  PlayerConfirms();
  Advance(0.3f);
  // Reaching the maximum makes this kind raise Finished by itself, directly after the progress
  // event of the same block.
  EXPECT_EQ(log.Take(), "C.Progressed C.Finished") << "the fifth block completes it";
  EXPECT_TRUE(computer->BuilderCompleted());
  EXPECT_EQ(turret->SortedBlocks().size(), 5u);

  PlayerConfirms();
  EXPECT_FALSE(computer->IsInvoking("AddNextBlock")) << "no pick left: nothing is armed";
}

TEST_F(ComputerBuilderTest, TwoQuickProgressesArmTwoCallsThatBothPlace) {
  // The calls fall due at 0.25 s and about 0.35 s, and both have run by 0.4 s. This differs from
  // the interactive builder, where a second confirmation moves the one pending notice.
  PlayerConfirms();
  Advance(0.1f);
  PlayerConfirms();  // within the delay: the pending call is not cancelled
  Advance(0.3f);
  EXPECT_EQ(log.Take(), "C.Progressed C.Progressed");
  EXPECT_EQ(Floors(turret), "Wall Archers Mages");
  EXPECT_EQ(computer->ActualInteractiveIndex(), 2);
}

TEST_F(ComputerBuilderTest, OnlyItsPreviousBuilderGivesItATurn) {
  LoggingBuilder* stranger = MakeLoggingBuilder("Stranger");
  stranger->NotifyBuildingProgressed();
  // Calling the handler directly shows that it checks the sender itself and does not rely on being
  // subscribed to the right builder alone.
  computer->ListenedBuilderBuildingProgressed(*stranger);
  Advance(0.5f);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(computer->ActualInteractiveIndex(), 0);
}

TEST_F(ComputerBuilderTest, APickThatIsNoBlockIsSkipped) {
  // A null pick uses up a turn: the first confirmation places nothing, and the second goes on with
  // Mages at index 1. If the index stayed, the computer would be stuck on this entry.
  computer->InteractiveBlockPrefabs()[0] = nullptr;
  PlayerConfirms();
  Advance(0.3f);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(computer->ActualInteractiveIndex(), 1) << "the index moves on also when nothing was placed";
  PlayerConfirms();
  Advance(0.3f);
  EXPECT_EQ(Floors(turret), "Wall Mages");
}

// --- the coordinator --------------------------------------------------------------------------------

TEST_F(BuildTest, CoordinatorLinksTheRingBuildingEachBuilderBeforeTheNextIsLinked) {
  LoggingBuilder* a = MakeLoggingBuilder("A");
  LoggingBuilder* b = MakeLoggingBuilder("B");
  LoggingBuilder* c = MakeLoggingBuilder("C");
  LoggingBuilder* extra = MakeLoggingBuilder("Extra");
  BuilderCoordinator* coordinator = MakeCoordinator({a, b, c}, {extra});
  controller->RaiseReadyForBuilding();
  // A's previous builder is C, the last in the list, which closes the ring before C itself has
  // been built. The extra builder comes after the ring and is not linked to anyone.
  EXPECT_EQ(log.Take(), "A.Listen(C) A.Build B.Listen(A) B.Build C.Listen(B) C.Build Extra.Build");
  EXPECT_EQ(controller->builderCoordinator.Get(), coordinator);
  EXPECT_EQ(extra->PreviousBuilder(), nullptr);
  // Building is asked for again both directly and through the controller, since either way can
  // start it.
  coordinator->Build();
  controller->RaiseReadyForBuilding();
  EXPECT_EQ(log.Take(), "") << "building runs once";
}

TEST_F(BuildTest, ASingleBuilderFormsNoRing) {
  LoggingBuilder* only = MakeLoggingBuilder("Only");
  MakeCoordinator({only});
  controller->RaiseReadyForBuilding();
  EXPECT_EQ(log.Take(), "Only.Build");
  // With one ordered builder the previous one would be itself, and it would answer its own
  // progress. It is left unlinked instead.
  EXPECT_EQ(only->PreviousBuilder(), nullptr);
}

TEST_F(BuildTest, ReadinessOfAnotherControllerOrBeforeBindingBuildsNothing) {
  LoggingBuilder* a = MakeLoggingBuilder("A");
  // Made by hand because MakeCoordinator would bind it to the controller straight away.
  auto* coordinator = Make<BuilderCoordinator>("Builder Coordinator");
  coordinator->SetOrderedBuilders({a});
  controller->RaiseReadyForBuilding();
  StandInController* other = StandInController::Create(world);
  coordinator->SetGameplayController(other);
  // The coordinator is bound to the other controller now, so the signal of this one must pass
  // unheard.
  controller->RaiseReadyForBuilding();
  EXPECT_EQ(log.Take(), "");
  coordinator->SetGameplayController(controller);
  controller->RaiseReadyForBuilding();
  EXPECT_EQ(log.Take(), "A.Build");
  // This controller was bound for a while, but building did not start through it and it ends
  // without a coordinator.
  EXPECT_EQ(other->builderCoordinator.Get(), nullptr);
}

TEST_F(BuildTest, APlainBuilderWithoutTemplatesFinishesWithinBuildAndBuildingEndsATenthLater) {
  auto* builder = MakeBuilder<TurretBuilder>("Builder", turret, {});
  Record(builder, "B");
  MakeCoordinator({builder});
  controller->RaiseReadyForBuilding();
  // An empty template list has no block to wait for, so both events come inside Build without the
  // usual half second.
  EXPECT_EQ(log.Take(), "B.AutoFinished B.Finished");
  // The coordinator checks for the end a tenth of a second after a finish. The two looks fall at
  // about 0.05 and 0.15 s.
  Advance(0.05f);
  EXPECT_EQ(log.Take(), "");
  Advance(0.1f);
  EXPECT_EQ(log.Take(), "Coordinator.Finished");
}

TEST_F(BuildTest, FinishesCloseTogetherGiveOneEndATenthAfterTheLast) {
  LoggingBuilder* a = MakeLoggingBuilder("A");
  LoggingBuilder* b = MakeLoggingBuilder("B");
  LoggingBuilder* extra = MakeLoggingBuilder("Extra");
  MakeCoordinator({a, b}, {extra});
  controller->RaiseReadyForBuilding();
  log.Take();
  Advance(1);
  a->Finish();
  a->Finish();  // a second finish of the same builder is no longer heard
  // A's finish sets the check for 0.1 s. The finishes at 0.05 s move it to 0.15 s, so the look at
  // 0.1 s still finds nothing, and the later wait shows one end and not three.
  Advance(0.05f);
  b->Finish();
  extra->Finish();
  Advance(0.05f);
  EXPECT_EQ(log.Take(), "") << "the test armed by A's finish moved on with B's";
  Advance(2);
  EXPECT_EQ(log.Take(), "Coordinator.Finished");
}

TEST_F(BuildTest, BuildingNeverEndsWhileAnOrderedBuilderIsUnfinishedOrWithoutOrderedBuilders) {
  LoggingBuilder* a = MakeLoggingBuilder("A");
  LoggingBuilder* b = MakeLoggingBuilder("B");
  LoggingBuilder* extra = MakeLoggingBuilder("Extra");
  MakeCoordinator({a, b}, {extra});
  controller->RaiseReadyForBuilding();
  a->Finish();
  extra->Finish();
  Advance(1);
  // The log was not cleared after building started, so its entries appear here. What counts is
  // that no Coordinator.Finished follows: a finished extra builder does not make up for the
  // unfinished B.
  EXPECT_EQ(log.Take(), "A.Listen(B) A.Build B.Listen(A) B.Build Extra.Build");

  // A second battlefield whose coordinator has only an extra builder.
  LoggingBuilder* lone = MakeLoggingBuilder("Lone");
  auto* empty = Make<BuilderCoordinator>("Empty Coordinator");
  empty->SetExtraBuilders({lone});
  Record(empty);
  // This coordinator has no controller, and a direct Build works without one. Its events are
  // recorded, so the missing Coordinator.Finished means that the end was not raised.
  empty->Build();
  lone->Finish();
  Advance(1);
  EXPECT_EQ(log.Take(), "Lone.Build");
}

TEST_F(BuildTest, CoordinatorRelaysItsOrderedBuildersUntilTheyFinish) {
  LoggingBuilder* a = MakeLoggingBuilder("A");
  LoggingBuilder* extra = MakeLoggingBuilder("Extra");
  BuilderCoordinator* coordinator = MakeCoordinator({a}, {extra});
  a->NotifyBuildingProgressed();
  EXPECT_EQ(log.Take(), "") << "nothing is relayed before building";
  coordinator->Build();
  log.Take();
  a->NotifyBuildingProgressed();
  a->NotifyZoneChanged();
  a->NotifyBuilderIsReady();
  a->NotifyAutoBuildingFinished();
  extra->NotifyBuildingProgressed();
  extra->NotifyZoneChanged();
  // Of the six notices two are passed on: progress and zone change of the ordered builder. Ready
  // and the end of the automatic phase are not relayed, nor is anything from the extra builder.
  EXPECT_EQ(log.Take(), "Coordinator.Progressed Coordinator.ZoneChanged");
  a->Finish();
  a->NotifyBuildingProgressed();
  a->NotifyZoneChanged();
  // No frame has passed since the finish, so the end of building is not due yet and the log is
  // empty.
  EXPECT_EQ(log.Take(), "");
}

TEST_F(BuildTest, GetBuilderFindsTheFirstOrderedBuilderOfThatZone) {
  Turret* other = Make<Turret>("Other");
  Turret* side = Make<Turret>("Side");
  auto* first = MakeBuilder<TurretBuilder>("First", turret, {});
  auto* second = MakeBuilder<TurretBuilder>("Second", turret, {});
  auto* otherBuilder = MakeBuilder<TurretBuilder>("Other Builder", other, {});
  auto* sideBuilder = MakeBuilder<TurretBuilder>("Side Builder", side, {});
  // Building is not started: the lookup works on the list of ordered builders alone.
  BuilderCoordinator* coordinator = MakeCoordinator({first, second, otherBuilder}, {sideBuilder});
  struct Case {
    ICombatZone* zone;
    // Two builders share the first turret and the earlier one wins. The side turret belongs to an
    // extra builder and is not found, and a null zone gives null.
    Builder* expected;
  } cases[] = {{turret, first}, {other, otherBuilder}, {side, nullptr}, {nullptr, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(coordinator->GetBuilder(c.zone), c.expected);
}

// --- the alternation of a player and the computer ---------------------------------------------------

TEST_F(BuildTest, PlayerAndComputerTakeTurnsThroughTheRing) {
  Turret* enemy = Make<Turret>("Enemy");
  auto* player = MakeBuilder<AlternateTurretBuilder>("Player", turret, {wall});
  player->SetMaxNumberOfBlocks(2);
  // The computer's starting blocks outlast the player's one: its progress after the player's
  // automatic blocks are placed makes the player ready.
  auto* computer = MakeBuilder<AlternateAutoTurretBuilder>("Computer", enemy, {wall, gate, wall}, {mages});
  computer->SetMaxNumberOfBlocks(4);
  computer->SetDelay(0.25f);
  // The recorders go in before the ring and the coordinator subscribe. That fixes the order in the
  // logs below: first the event itself, then the reaction of the other builder, then the
  // coordinator's relay.
  Record(player, "P");
  Record(computer, "C");
  MakeCoordinator({player, computer});
  controller->RaiseReadyForBuilding();
  // The computer's first block does not make the player ready, because the player's automatic
  // phase is still running.
  EXPECT_EQ(log.Take(), "P.ZoneChanged Coordinator.ZoneChanged C.Progressed Coordinator.Progressed");
  Advance(0.55f);
  // At 0.5 s the player's phase ends just before the computer's second block is placed. P.Ready is
  // raised from inside the handling of C.Progressed and so comes ahead of the relay.
  EXPECT_EQ(log.Take(), "P.AutoFinished C.Progressed P.Ready Coordinator.Progressed");
  Advance(0.5f);
  EXPECT_EQ(log.Take(), "C.Progressed P.Ready Coordinator.Progressed");

  // The screen places the pick and confirms it; the player's turret is then complete.
  player->AddActor(archers);
  EXPECT_TRUE(player->BuilderCompleted());
  player->NotifyBuildingProgressed();
  EXPECT_EQ(log.Take(), "P.ZoneChanged Coordinator.ZoneChanged P.Progressed Coordinator.Progressed");
  // The player's builder does not report its own finish, so the test does so in place of the
  // screen.
  player->NotifyBuildingFinished();
  Advance(0.3f);
  // The player's finish lets the coordinator check a tenth later, but the computer is still one
  // block short, so building goes on. Mages then comes as the fourth block and completes it.
  EXPECT_EQ(log.Take(), "P.Finished C.Progressed P.Ready Coordinator.Progressed C.Finished");
  Advance(0.2f);
  // The computer's third automatic block came at about 1.0 s, so its automatic phase ends near 1.5
  // s. By then the pick is already placed and building has ended near 1.4 s.
  EXPECT_EQ(log.Take(), "Coordinator.Finished C.AutoFinished") << "a tenth after the computer's last block";
  EXPECT_EQ(Floors(turret), "Wall Archers");
  EXPECT_EQ(Floors(enemy), "Wall Gate Wall Mages");
}

// --- neutral zones ----------------------------------------------------------------------------------

TEST_F(BuildTest, NeutralZoneBuilderPlacesEveryTemplateInOrderAndFinishesAtOnce) {
  NeutralZone* zone = MakeNeutralZone("Field");
  auto* gold = Make<Collectible>("Gold", templates);
  auto* gem = Make<Collectible>("Gem", templates);
  auto* builder = Make<NeutralZoneBuilder>("Field Builder");
  builder->SetZone(zone);
  // The null entry in the middle is skipped and does not stop the copies after it.
  builder->SetActorPrefabs({gold, nullptr, gem});
  Record(builder, "N");
  zone->ActorAdded.AddFunction(this, [this](ICombatZone&, Actor& a) { log.Add("Zone.Added(" + a.Name() + ")"); });
  builder->Build();
  // No frame is stepped, so everything happens within Build. This kind raises no progress, zone
  // change or automatic end, unlike the turret builders.
  EXPECT_EQ(log.Take(), "Zone.Added(Gold) Zone.Added(Gem) N.Finished");
  EXPECT_TRUE(builder->BuilderCompleted());
  ASSERT_EQ(zone->Actors().size(), 2u);
  EXPECT_NE(zone->Actors()[0].Get(), gold) << "a copy, not the template";
  EXPECT_EQ(builder->Zone(), zone);

  auto* without = Make<NeutralZoneBuilder>("Lost Builder");
  without->SetActorPrefabs({gold});
  Record(without, "L");
  without->Build();
  EXPECT_EQ(log.Take(), "");
  // Without a zone the builder stays uncompleted, so a coordinator that has it among its ordered
  // builders would not reach the end of building.
  EXPECT_FALSE(without->BuilderCompleted());
}

}  // namespace
}  // namespace velmorratest
