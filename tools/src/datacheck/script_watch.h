#pragma once
// Watches a mission script run in the real level: each command as it starts and as it finishes, and the
// units it drove once they have come to rest. A command the shipped data turns into a no-op is a fault as
// much as one that fails: a name that names no unit, a spawn that cannot move off its hex, a pickup whose
// carrier never reaches its passenger, a move that ends short of its hex, a drop that never lets go, a
// landing while orders still run or on a hex another unit holds.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/hex_coord.h"
#include "game/level/script_block.h"

namespace game {
class Game;
class ScriptManager;
class Unit;
}  // namespace game

namespace datacheck {

// One command line as written: its line number, its keyword upper-cased and its arguments as the script's
// tokeniser splits them.
struct ScriptCommandText {
    int line = 0;
    std::string keyword;
    std::vector<std::string> args;
};
// The command lines of each block, by upper-cased block name.
using ScriptText = std::map<std::string, std::vector<ScriptCommandText>>;

class ScriptWatch final : public game::ScriptObserver {
public:
    // Watches every block of the level's script manager.
    ScriptWatch(game::Game& game, const ScriptText& text);
    ~ScriptWatch() override;
    ScriptWatch(const ScriptWatch&) = delete;
    ScriptWatch& operator=(const ScriptWatch&) = delete;

    void BeforeCommand(const game::ScriptBlock& block, int command) override;
    void AfterCommand(const game::ScriptBlock& block, int command, int result) override;

    // Judges the moves and drops whose units have come to rest; called once a frame.
    void Settle();
    // Names whatever is still unjudged, and every block that no day or reached trigger started.
    void Finish();
    // The trigger hexes set so far that no unit has been sent onto yet; each is handed out once.
    std::vector<game::HexCoord> TakeNewTriggers();

    // (line, message) of each fault found, in the order found.
    const std::vector<std::pair<int, std::string>>& Faults() const { return faults_; }

private:
    struct Expectation {
        int unitId = 0;
        int passengerId = 0;  // drops: the unit that must be let go
        game::HexCoord target{-1, -1};  // moves: the hex the unit must end on
        int line = 0;
        std::string name;
        std::string block;  // "block [NAME]: "
    };

    const ScriptCommandText* Command(const game::ScriptBlock& block, int command) const;
    game::Unit* Named(const std::string& name) const;
    void Fault(int line, const std::string& message) { faults_.emplace_back(line, message); }
    // Whether any unit other than this one stands on its hex.
    bool HexShared(const game::Unit& unit) const;

    game::Game& game_;
    game::ScriptManager& scripts_;
    const ScriptText& text_;
    std::vector<Expectation> moves_;
    std::vector<Expectation> drops_;
    std::vector<game::HexCoord> newTriggers_;
    std::set<std::uint32_t> triggersSet_;
    std::set<const game::ScriptBlock*> ran_;
    std::vector<std::pair<int, std::string>> faults_;
};

}  // namespace datacheck
