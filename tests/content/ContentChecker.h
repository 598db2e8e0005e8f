#pragma once
// The content checker: everything wrong with the data of a world's data folder that a player
// would meet as a broken battle. First every template and scene must load (the loader refuses
// unknown types and fields, dangling references and values out of range); then the rules the
// loader cannot see: a missing ability or effect, a level configuration out of natural order,
// a weight of 0 or less, a builder that can never finish, a stat that nobody has, a pick-up
// ability its peasants do not carry. Each problem names the file or scene, the object and
// what is wrong.

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace velmorratest {

/// Every problem of the data `world` reads, in a stable order; empty when the data is sound.
std::vector<std::string> CheckContent(engine::World& world);

}  // namespace velmorratest
