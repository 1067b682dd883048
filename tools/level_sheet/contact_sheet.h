#pragma once
// One mode's levels on one picture: for each level its start and its win side by side, scaled
// down, under the level's number and design note, five levels to a row.

#include <filesystem>
#include <string>
#include <vector>

namespace level_sheet {

struct SheetLevel {
  int level = 0;
  std::string design;
  // Full-size frames as PNG files; an empty `win` shows that the level was not won.
  std::filesystem::path start;
  std::filesystem::path win;
};

// Writes the sheet as a PNG; false with `error` set when a frame cannot be read or the sheet
// cannot be written.
bool WriteContactSheet(const std::string& title, const std::vector<SheetLevel>& levels,
                       const std::filesystem::path& out, std::string& error);

}  // namespace level_sheet
