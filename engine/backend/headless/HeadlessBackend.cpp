/*
 * Steps a world and, only on request, draws it into one image that is reused, so the reference
 * Render returns shows the newest picture, not a kept copy.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"

namespace engine {

HeadlessBackend::HeadlessBackend(World& world, int width, int height) : world_(world) { Canvas2D::Of(world).SetSize(width, height); }

void HeadlessBackend::Step() { world_.Step(); }

const Image& HeadlessBackend::Render() {
  WorldScope scope(world_);
  renderer_.Render(world_, image_);
  return image_;
}

bool HeadlessBackend::SaveScreenshot(const std::filesystem::path& path) { return Render().SavePng(path); }

}  // namespace engine
