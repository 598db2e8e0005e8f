/*
 * Ties renderers to their world's registry and exposes mesh, material, name and colour to
 * reflection; enabling puts a renderer in the list that drawing passes walk, disabling takes it
 * out.
 */
#include "engine/render/Renderer.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

static Registration<Renderer> rendererRegistration("Renderer");
static Registration<MeshRenderer> meshRendererRegistration("MeshRenderer");
static Registration<SkinnedMeshRenderer> skinnedRendererRegistration("SkinnedMeshRenderer");

void Material::Reflect(StructBuilder<Material>& type) { type.Field("name", &Material::name).Field("color", &Material::color); }

void Renderer::Reflect(TypeBuilder<Renderer>& type) { type.Field("mesh", &Renderer::mesh).Field("material", &Renderer::material); }

void Renderer::OnEnable() { RenderRegistry::Of(GetWorld()).renderers.Add(*this, registryIndex_); }

// Removal goes by the slot Add stored in registryIndex_; at -1 it does nothing, so a repeated
// disable is harmless.
void Renderer::OnDisable() { RenderRegistry::Of(GetWorld()).renderers.Remove(registryIndex_); }

RenderRegistry& RenderRegistry::Of(World& world) { return world.State<RenderRegistry>(); }

}  // namespace engine
