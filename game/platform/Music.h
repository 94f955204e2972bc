#pragma once
#include <string>
#include <string_view>

namespace orv {

// The engine's music channel: one track at a time, never looping. The host streams the file.
class IMusicChannel {
 public:
  virtual ~IMusicChannel() = default;
  // Loads a track from the data folder's "Music/" path; false when it cannot be loaded.
  virtual bool Load(std::string_view path) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void UnPause() = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(float volume) = 0;  // 0..1
  virtual float Volume() const = 0;
  virtual double Length() const = 0;    // seconds of the loaded track, 0 when none
  virtual double Position() const = 0;  // seconds played of the loaded track
};

// Process-wide music channel; nullptr (the default) plays nothing.
void SetMusicChannel(IMusicChannel* channel);
IMusicChannel* MusicChannel();

}  // namespace orv
