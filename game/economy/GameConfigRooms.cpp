// The room side of GameConfig: the room catalogue is built here, next to its parser.
#include "game/account/GameConfig.h"
#include "game/economy/RoomData.h"

namespace orv {

void GameConfig::InitRoom(std::string_view json) { roomData = RoomManagerFactory::Create(json); }

}  // namespace orv
