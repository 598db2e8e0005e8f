/*
 * Registers the two test networks as engine component types during static initialization.
 */
#include "tests/multiplayer/MatchTestSupport.h"

namespace mptest {

static engine::Registration<TestNetwork> testNetworkRegistration("TestNetwork");
static engine::Registration<TestPlayerNetwork> testPlayerNetworkRegistration("TestPlayerNetwork");

}  // namespace mptest
