/*
 * Converts clips to and from WAV bytes and files. Writing builds the header and samples by hand in
 * memory, then stores them in one go. Reading takes the whole file into memory, lets SDL parse it
 * and converts the result to 16-bit samples. Failures come back as null with a text for the
 * caller, and Fail lets callers pass no error string at all.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cstring>
#include <fstream>

namespace engine {
namespace {

// Lowest byte first, as WAV requires, whatever the machine's own order: 0x01020304 is written as
// 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
// `tag` must hold at least four characters; a terminator is not written.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  // Byte by byte: GCC 12 at -O3 misreads a ranged insert after reserve() as an overflow.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
void Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
  const auto channels = static_cast<std::uint16_t>(clip.channels);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. A clip of 100
  // samples has 200 data bytes, a size of 236 here and 244 bytes in all.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, channels);
  PutU32(out, rate);
  // Bytes per second, two per sample: 88200 for mono at 44100 Hz.
  PutU32(out, rate * channels * 2);
  PutU16(out, static_cast<std::uint16_t>(channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (std::int16_t sample : clip.samples) PutU16(out, static_cast<std::uint16_t>(sample));
  return out;
}

std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string name,
                                     std::string* error) {
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) {
    Fail(error, SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close `source` itself, on failure too, so no path here frees it.
  if (!SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length)) {
    Fail(error, std::string("not a readable WAV: ") + SDL_GetError());
    return nullptr;
  }
  SDL_AudioCVT convert;
  // Channels and rate are the same on both sides, so just the sample format changes. The result is
  // negative on failure, 0 when the samples already fit and 1 when a conversion is needed.
  const int prepared = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq,
                                         AUDIO_S16SYS, spec.channels, spec.freq);
  if (prepared < 0) {
    SDL_FreeWAV(buffer);
    Fail(error, std::string("unsupported WAV format: ") + SDL_GetError());
    return nullptr;
  }
  // SDL converts in place, so the buffer must have room for the growth: 1000 bytes of 8-bit sound
  // need 2000 as 16-bit.
  std::vector<std::uint8_t> work(static_cast<std::size_t>(length) * convert.len_mult);
  std::memcpy(work.data(), buffer, length);
  // Freed once copied, so the later exits have nothing of SDL's to release.
  SDL_FreeWAV(buffer);
  std::size_t converted = length;
  if (prepared > 0) {
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&convert) < 0) {
      Fail(error, std::string("WAV conversion failed: ") + SDL_GetError());
      return nullptr;
    }
    converted = static_cast<std::size_t>(convert.len_cvt);
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = spec.freq;
  clip->channels = spec.channels;
  // The division drops an odd trailing byte, and the copy below uses the rounded size so it stays
  // within `samples`.
  clip->samples.resize(converted / 2);
  std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * 2);
  return clip;
}

std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Fail(error, "cannot open " + file.string());
    return nullptr;
  }
  // One read of the whole file: byte by byte, loading the sounds took a quarter of the time of
  // a level check under the sanitizers.
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
  // On error file_size returns the largest possible value, which must not reach the allocation.
  std::vector<std::uint8_t> bytes(sizeError ? 0 : size);
  // A read that comes up short sets the stream's fail state, so a file that shrank after it was
  // measured is reported as unreadable.
  if (sizeError ||
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    Fail(error, "cannot read " + file.string());
    return nullptr;
  }
  // Collected separately so that the file's path can be put in front of the decoder's message.
  std::string why;
  auto clip = DecodeWav(bytes, file.stem().string(), &why);
  if (!clip) Fail(error, file.string() + ": " + why);
  return clip;
}

// Replaces an existing file; returns false if it could not be opened.
bool WriteWavFile(const AudioClip& clip, const std::filesystem::path& file) {
  const auto bytes = EncodeWav(clip);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace engine
