/*
 * Pulls sound from the mixer at the pace of elapsed time instead of from hardware. Advance renders
 * the frames owed in chunks and passes each to Consume; the capture device's Consume writes them
 * as 16-bit samples to a WAV file. Its header goes out on opening and again on destruction, when
 * the frame count is final.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/audio/Mixer.h"

namespace engine {

void NullAudioDevice::Advance(Mixer& mixer, double realSeconds) {
  // Also rejects NaN, for which the comparison is false.
  if (!(realSeconds > 0)) return;
  // The fraction is carried over: at 48000 Hz, 1/144 s owes 333.33 frames, so calls render 333 and
  // about every third 334.
  owed_ += realSeconds * rate_;
  const double whole = std::floor(owed_);
  owed_ -= whole;
  constexpr int kChunk = 1024;
  float buffer[kChunk * 2];
  for (int64_t left = static_cast<int64_t>(whole); left > 0;) {
    const int n = static_cast<int>(std::min<int64_t>(kChunk, left));
    mixer.Render(buffer, n);
    Consume(buffer, n);
    left -= n;
  }
}

namespace {

void Put16(unsigned char* at, uint32_t v) {
  // Low byte first, as WAV requires, whatever the host's byte order.
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* at, uint32_t v) {
  Put16(at, v & 0xffff);
  Put16(at + 2, v >> 16);
}

}  // namespace

std::unique_ptr<WavCaptureDevice> WavCaptureDevice::Open(const std::string& path, std::string* error, int sampleRate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<WavCaptureDevice> device(new WavCaptureDevice(f, path, sampleRate));
  // Reserves the first 44 bytes so that samples follow the header.
  device->WriteHeader();
  return device;
}

WavCaptureDevice::WavCaptureDevice(std::FILE* file, std::string path, int sampleRate)
    : NullAudioDevice(sampleRate), file_(file), path_(std::move(path)) {}

WavCaptureDevice::~WavCaptureDevice() {
  WriteHeader();
  std::fclose(file_);
}

// The canonical 44-byte header of 16-bit PCM stereo; rewritten with the final sizes on close.
void WavCaptureDevice::WriteHeader() {
  // Capped so that adding 36 below still fits in 32 bits.
  const uint32_t dataBytes = static_cast<uint32_t>(std::min<int64_t>(frames_ * 4, 0xffffffffll - 36));
  const uint32_t rate = static_cast<uint32_t>(sampleRate());
  unsigned char h[44];
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);        // format chunk size
  Put16(h + 20, 1);         // PCM
  Put16(h + 22, 2);         // channels
  Put32(h + 24, rate);
  Put32(h + 28, rate * 4);  // bytes per second
  Put16(h + 32, 4);         // bytes per frame
  Put16(h + 34, 16);        // bits per sample
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fseek(file_, 0, SEEK_END);
}

void WavCaptureDevice::Consume(const float* stereo, int frames) {
  unsigned char bytes[2048 * 2 * 2];
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, 2048);
    for (int i = 0; i < n * 2; ++i) {
      const float s = std::clamp(stereo[2 * done + i], -1.0f, 1.0f);
      // -1 becomes -32767 and 0.5 becomes 16384; without the clamp, 1.2 would overflow 16 bits.
      Put16(bytes + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    }
    std::fwrite(bytes, 1, static_cast<size_t>(n) * 4, file_);
    done += n;
  }
  frames_ += frames;
}

}  // namespace engine
