// Writes the game's sounds as WAV files: sound_generator <output folder>.
#include <filesystem>
#include <iostream>

#include "tools/sound_generator/sound_generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <output folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // With an error_code the call reports failure here instead of throwing. A folder that already
  // exists is no error.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "cannot create " << folder << ": " << error.message() << "\n";
    return 1;
  }
  // Stops at the first file that can't be written; the files written before it stay in the folder.
  for (const auto& clip : soundgen::GenerateGameSounds()) {
    const auto file = folder / (clip->name + ".wav");
    if (!engine::WriteWavFile(*clip, file)) {
      std::cerr << "cannot write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
