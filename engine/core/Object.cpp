#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <vector>

// Under AddressSanitizer (GCC names it one way, clang another) returned tokens are poisoned.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POISONS_TOKENS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POISONS_TOKENS 1
#endif
#endif
#ifdef ENGINE_POISONS_TOKENS
#include <sanitizer/asan_interface.h>
#define ENGINE_POISON_TOKEN(token) ASAN_POISON_MEMORY_REGION((token), sizeof(LifeToken))
#define ENGINE_UNPOISON_TOKEN(token) ASAN_UNPOISON_MEMORY_REGION((token), sizeof(LifeToken))
#else
#define ENGINE_POISON_TOKEN(token) ((void)(token))
#define ENGINE_UNPOISON_TOKEN(token) ((void)(token))
#endif

namespace engine {
namespace {
// Ids only need to be unique and ordered by creation; they never identify anything saved.
std::uint64_t nextInstanceId = 1;

// Tokens are handed out from blocks in order, and a returned token is handed out again
// first. A returned token is marked unreadable under AddressSanitizer, so a stray read of
// one is still caught.
class LifeTokenPool {
 public:
  LifeToken* Take() {
    LifeToken* token = nullptr;
    if (!returned_.empty()) {
      token = returned_.back();
      returned_.pop_back();
      ENGINE_UNPOISON_TOKEN(token);
    } else {
      if (blocks_.empty() || used_ == kBlockSize) {
        blocks_.push_back(std::make_unique<LifeToken[]>(kBlockSize));
        used_ = 0;
      }
      token = &blocks_.back()[used_++];
    }
    *token = LifeToken{1, true};
    return token;
  }

  void Return(LifeToken* token) {
    returned_.push_back(token);
    ENGINE_POISON_TOKEN(token);
  }

 private:
  static constexpr std::size_t kBlockSize = 4096;
  std::vector<std::unique_ptr<LifeToken[]>> blocks_;
  std::size_t used_ = 0;
  std::vector<LifeToken*> returned_;
};

// Made on first use and never destroyed: objects and references in static storage may let
// go of their tokens after every other static has gone.
LifeTokenPool& Pool() {
  static LifeTokenPool* pool = new LifeTokenPool;
  return *pool;
}
}  // namespace

LifeTokenRef LifeTokenRef::Make() {
  LifeTokenRef made;
  made.token_ = Pool().Take();
  return made;
}

void LifeTokenRef::Release(LifeToken* token) { Pool().Return(token); }

Object::Object() : token_(LifeTokenRef::Make()), id_(nextInstanceId++) {}

Object::~Object() {
  token_.token_->alive = false;
  ++LifeTokenDeaths::count_;
}

}  // namespace engine
