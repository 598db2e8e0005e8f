/*
 * Stores the collectible as an engine reference, with its full type included.
 */
#include "battle/model/ActivatedCollectibleContext.h"

#include "battle/model/Collectible.h"

namespace velmorra {

void ActivatedCollectibleContext::SetCollectible(velmorra::Collectible* value) { collectible = value; }

}  // namespace velmorra
