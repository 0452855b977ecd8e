#pragma once
// Steps the walks that save and resume battles share: the pause menu's save screen, a surrender back to the
// main menu, and a slot loaded from the main menu's Load Game.
#include <string>

#include "e2e/program_driver.h"

namespace e2e {

// From the battle through the pause menu to the save screen, the slot picked and Overwrite tapped; pictures
// named after the walk when one is named.
void TapOverwrite(ProgramDriver& d, int slot, const std::string& walk = std::string());
// The pause menu's save screen: the slot written over, then the battle resumed; pictures named after the walk.
void SaveToSlot(ProgramDriver& d, int slot, const std::string& walk);
// Surrender, then whatever stands between the lost battle and the main menu.
void SurrenderToTheMainMenu(ProgramDriver& d);
// Main menu, Load Game, until its screen shows.
void OpenLoadGame(ProgramDriver& d);
// Main menu, Load Game, the slot: the battle it holds resumed until the human side may give orders.
void LoadFromTheMainMenu(ProgramDriver& d, int slot, const std::string& picture = std::string());

}  // namespace e2e
