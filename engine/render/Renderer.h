#pragma once
/// Renderers: what the battlefield pass draws. A renderer draws its object's mesh with its own
/// material instance; `MeshRenderer` and `SkinnedMeshRenderer` (the figures of characters)
/// draw the same way here, but the game tells them apart.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer : public Component {
 public:
  /// This renderer's own material (changing it changes this renderer only).
  Material& GetMaterial() { return material; }
  const Material& GetMaterial() const { return material; }
  /// Replaces this renderer's material with a copy of `other`.
  void SetMaterial(const Material& other) { material = other; }
  /// The colour of this renderer's material.
  Color GetColor() const { return material.color; }
  void SetColor(Color color) { material.color = color; }

  const Mesh* GetMesh() const { return mesh; }
  /// The mesh drawn (null draws nothing).
  void SetMesh(const Mesh* value) { mesh = value; }

  static void Reflect(TypeBuilder<Renderer>& type);

 protected:
  Renderer() = default;
  ~Renderer() override = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  const Mesh* mesh = nullptr;
  Material material;
  int registryIndex_ = -1;
};

/// A renderer of a still mesh (blocks, turrets, props).
class MeshRenderer : public Renderer {};

/// A renderer of an animated figure; drawn like a mesh renderer.
class SkinnedMeshRenderer : public Renderer {};

}  // namespace engine
