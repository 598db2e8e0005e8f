#include "engine/core/Object.h"

namespace engine {
namespace {
// Ids only need to be unique and ordered by creation; they never identify anything saved.
std::uint64_t nextInstanceId = 1;
}  // namespace

Object::Object() : token_(std::make_shared<LifeToken>()), id_(nextInstanceId++) {}

Object::~Object() { token_->alive = false; }

}  // namespace engine
