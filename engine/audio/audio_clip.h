#pragma once
// A sound as decoded samples: 16-bit signed, interleaved by channel. Clips are named; the name is
// what game code and designer data play them by.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;

  std::size_t frameCount() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  // Seconds.
  double length() const {
    return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0;
  }
};

// RIFF/WAVE bytes of a clip (PCM, 16-bit).
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);
// Any WAV SDL reads, converted to 16-bit samples at its own rate and channel count. Returns
// null and fills `error` when the bytes are not a readable WAV.
std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string name,
                                     std::string* error = nullptr);
// Reads a WAV file; the clip is named after the file's stem ("sounds/star.wav" is "star").
std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file,
                                       std::string* error = nullptr);
bool WriteWavFile(const AudioClip& clip, const std::filesystem::path& file);

}  // namespace engine
