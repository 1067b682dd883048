/*
 * Plays each level's recorded solution on the other levels of its mode, gathers the outcomes in a
 * square table and lays that table out as text. CrossCheck needs the proofs of all the levels
 * beforehand, since they decide which runs are worth starting. FormatCrossTable shows the cells
 * and own stars but not the faults, which are left to its caller.
 */
#include "tools/level_checker/cross_check.h"

#include <algorithm>

namespace level_checker {

CrossTable CrossCheck(const LevelRunner& runner, const engine::Resources& resources,
                      game::GameMode mode, const std::vector<LevelProof>& proofs) {
  const int levels = static_cast<int>(proofs.size());
  CrossTable table;
  table.mode = mode;
  // Pairs that are skipped, or whose run fails, keep this NotRun and print as "-".
  table.cells.assign(levels, std::vector<CrossCell>(levels, CrossCell::NotRun));
  table.ownStars.assign(levels, -1);
  for (int s = 1; s <= levels; ++s) {
    const LevelProof& own = proofs[s - 1];
    table.cells[s - 1][s - 1] = CrossCell::Own;
    table.ownStars[s - 1] = own.solutionWins ? own.solution.stars : -1;
    if (!own.played) continue;
    const std::string solution = SolutionOf(resources, {mode, s}).string();
    for (int l = 1; l <= levels; ++l) {
      if (l == s || !proofs[l - 1].played) continue;
      game::SessionResult result;
      if (!runner.Play({mode, l}, solution, kStrayInputFrames, result)) {
        table.faults.push_back(
            {l, "with Level " + std::to_string(s) + "'s solution: " + result.error});
      } else if (result.result != game::LevelResult::Win) {
        table.cells[s - 1][l - 1] = CrossCell::NoWin;
      } else {
        table.cells[s - 1][l - 1] = CrossCell::Win;
        // The fault is filed under the level that was won, not the one the solution belongs to: if
        // solution 1 wins level 2, cells[0][1] becomes Win and level 2 gets "Level 1's solution
        // wins it too".
        table.faults.push_back({l, "Level " + std::to_string(s) + "'s solution wins it too"});
      }
    }
  }
  return table;
}

std::string FormatCrossTable(const CrossTable& table) {
  const int levels = static_cast<int>(table.cells.size());
  std::string text = std::string(game::ModeName(table.mode)) +
                     ": each level's solution (rows) played on each level (columns)\n";
  const auto column = [](std::string cell) {
    // At least 8 wide and always one space after the text: "3 star" gets two, a 9-letter cell
    // would grow to 10.
    cell.resize(std::max<std::size_t>(cell.size() + 1, 8), ' ');
    return cell;
  };
  // Cells are padded; a line ends where its last cell's text does.
  const auto endLine = [&text] {
    text.erase(text.find_last_not_of(' ') + 1);
    text += '\n';
  };
  text += column("");
  for (int l = 1; l <= levels; ++l) text += column(std::to_string(l));
  endLine();
  for (int s = 1; s <= levels; ++s) {
    text += column(std::to_string(s));
    for (int l = 1; l <= levels; ++l) {
      switch (table.cells[s - 1][l - 1]) {
        case CrossCell::Own: {
          const int stars = table.ownStars[s - 1];
          text += column(stars >= 0 ? std::to_string(stars) + " star" : "no win");
          break;
        }
        case CrossCell::NoWin:
          text += column(".");
          break;
        case CrossCell::Win:
          text += column("WINS");
          break;
        case CrossCell::NotRun:
          text += column("-");
          break;
      }
    }
    endLine();
  }
  return text;
}

}  // namespace level_checker
