#pragma once
// The fixture of the timing tests (delayed calls, routines, messages): a world of 0.1 s
// frames, and a frame step that reports what the recorders did apart from starts and updates.

#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <string>

namespace enginetest {

inline engine::World::Options TenthOfASecond() {
  engine::World::Options options;
  options.fixedDelta = 0.1f;
  return options;
}

struct TimingTest : ::testing::Test {
  CallLog log;  // outlives the world, whose teardown still logs
  // 0.1 s frames keep the arithmetic readable.
  engine::World world{TenthOfASecond()};
  engine::WorldScope scope{world};

  Recorder* Make(const std::string& name) {
    auto* r = world.CreateObject(name)->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  // Steps one frame and returns what the recorders did apart from updates and starts.
  std::string Frame() {
    world.Step();
    std::string all = log.Take(), kept;
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find(' ', start);
      std::string entry = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (entry.find(".Update") == std::string::npos && entry.find(".Start") == std::string::npos) {
        kept += (kept.empty() ? "" : " ") + entry;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return kept;
  }
};

}  // namespace enginetest
