#pragma once
/// Input written as a script, for tests: taps, widget presses, drags, typing, the back key,
/// waits and application pauses. The script feeds the world's input router at the start of
/// every frame, so its input takes exactly the paths a player's does (hit tests, modal
/// windows, drag threshold, focus).
///
///     engine::ScriptedInput input(world);
///     input.PressWidget("HUD/Pause Button").Wait(0.5f).Back();
///     ASSERT_TRUE(input.Run());
///
/// Steps run one after the other, each beginning in the frame after the previous one ended:
/// a press or tap takes two frames (down, then up), a drag one frame more than its moves, the
/// back key two, typing and pauses one, a wait until that many real seconds have passed (real
/// time: a paused game still gets its input). Objects are named by path, the first name being
/// a root of the loaded scene or of the kept-alive set ("UI Root/Menu/Play Button"), and are
/// looked up when their step begins. A step that cannot run (no such object, nothing of it on
/// the screen) is skipped with an error in Errors() and in the log.

#include "engine/input/InputRouter.h"
#include "engine/math/Vector.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class World;

/// The object at a path whose first name is a root of the loaded scene or of the kept-alive
/// set, or null.
SceneObject* FindObjectByPath(World& world, std::string_view path);

class ScriptedInput final : public InputSource {
 public:
  /// Feeds the router of `world` from now until the script is destroyed.
  explicit ScriptedInput(World& world);
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  /// Presses and releases the centre of the visible part of a widget's collider.
  ScriptedInput& PressWidget(std::string path);
  /// Presses and releases an object: a widget where it has a collider on the screen, else the
  /// point where the battlefield picker sees it.
  ScriptedInput& TapObject(std::string path);
  /// Presses and releases a screen point (screen pixels).
  ScriptedInput& TapAt(Vector2 screenPoint);
  /// Presses on one object (as TapObject finds it), moves in `moves` even steps to another
  /// and releases there.
  ScriptedInput& Drag(std::string fromPath, std::string toPath, int moves = 4);
  /// The same between two screen points.
  ScriptedInput& DragBetween(Vector2 from, Vector2 to, int moves = 4);
  /// Types text into the focused object.
  ScriptedInput& Type(std::string text);
  /// Presses and releases the back key.
  ScriptedInput& Back();
  /// Lets `seconds` of real time pass.
  ScriptedInput& Wait(float seconds);
  /// Sends the application to the background (as minimising the window does).
  ScriptedInput& PauseApplication();
  /// Brings it back.
  ScriptedInput& ResumeApplication();

  /// True when every step has run.
  bool Done() const { return steps_.empty(); }
  /// Steps the world until the script is done or `maxFrames` have run; true when done.
  bool Run(int maxFrames = 100000);
  /// The steps that could not run, one line each.
  const std::vector<std::string>& Errors() const { return errors_; }

  void Feed(InputRouter& router) override;

 private:
  struct Step {
    enum class Kind { Press, Tap, TapPoint, Drag, DragPoints, Type, Back, Wait, Pause, Resume };
    explicit Step(Kind k) : kind(k) {}
    Kind kind;
    std::string path;
    std::string toPath;
    Vector2 from;
    Vector2 to;
    int moves = 1;
    std::string text;
    float seconds = 0;
    int phase = 0;
    double until = 0;
  };

  /// Runs one frame of the front step; true when the step has ended.
  bool Advance(Step& step, InputRouter& router);
  bool Resolve(Step& step, InputRouter& router);
  std::optional<Vector2> PointOf(const std::string& path, bool widgetOnly, InputRouter& router);
  void Fail(std::string message);

  World& world_;
  std::deque<Step> steps_;
  std::vector<std::string> errors_;
};

}  // namespace engine
