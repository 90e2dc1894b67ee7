/*
 * Each interaction credits coinNum again through PlayerPrefsKey; the object itself is left as it
 * is.
 */
#include "Script/Items/ItemCoins.h"

#include "Script/PlayerPrefsKey.h"

namespace game {

void ItemCoins::OnInteract() { PlayerPrefsKey::AddGameCoins(coinNum); }

}  // namespace game
