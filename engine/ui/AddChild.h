#pragma once
/// The UI's way of making a widget from a template: a copy of the template as the last child
/// of `parent`, standing at the parent's origin (local position zero, no rotation, scale one).
/// The copy's creation and enable hooks have run when it returns, as with World::Instantiate.

namespace engine {

class SceneObject;

/// The copy, or null when it cannot be made (no template, a parent inside a template).
SceneObject* AddChild(SceneObject& parent, const SceneObject* templateObject);

}  // namespace engine
