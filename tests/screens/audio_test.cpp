/*
 * Checks the music playlist, the volume of sound effects and the reading of the music catalogue,
 * all without real sound. The fixture installs a fake music channel and a recording sink as the
 * global outputs, and RunFor moves the playlist's timer. Tests then compare which track was
 * started, when, and how loud each sound arrived. Volumes come from an in-memory settings store,
 * so a test changes them by writing the setting.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/platform/Files.h"
#include "game/audio/AudioController.h"
#include "game/economy/DataCheck.h"

namespace orv::test {
namespace {

std::vector<MusicData> Tracks(int n) {
  std::vector<MusicData> out;
  for (int i = 0; i < n; ++i) out.push_back({"t" + std::to_string(i) + ".ogg", "A", "S" + std::to_string(i)});
  return out;
}

// The clock is declared before the scheduler that is built from it, as members are constructed in
// order of declaration.
struct AudioFixture : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ManualClock clock = SixtyHzClock();
  Scheduler sched{clock};
  FakeMusic music;
  RecordingAudio sfx;
  void SetUp() override {
    SetMusicChannel(&music);
    SetAudio(&sfx);
  }
  void TearDown() override {
    // The globals point at members of this fixture, so they are cleared before those members are
    // destroyed.
    SetMusicChannel(nullptr);
    SetAudio(nullptr);
  }
  // A source that never swaps keeps catalogue order, so tests can name tracks by index.
  std::unique_ptr<AudioController> Make(int n) {
    // A draw of 0 makes the shuffle swap each position with itself, which keeps t0, t1, t2 in
    // order.
    return std::make_unique<AudioController>(sched, Tracks(n), [] { return 0.0; }, false);
  }
};

TEST(AudioShuffle, ForwardFisherYatesDraws) {
  // r = 0.99 swaps each position with the last; r = 0.5 with the middle of what is left.
  struct Case {
    std::vector<double> draws;
    std::vector<std::string> order;
  };
  // Position i swaps with i plus the whole part of r times the number of entries left. With 0.5 on
  // S0 S1 S2 S3: position 0 takes 0+2, giving S2 S1 S0 S3; position 1 takes 1+1, giving S2 S0 S1
  // S3; position 2 takes 2+1, giving S2 S0 S3 S1.
  const Case cases[] = {
      {{0.0, 0.0, 0.0, 0.0}, {"S0", "S1", "S2", "S3"}},
      {{0.99, 0.99, 0.99, 0.99}, {"S3", "S0", "S1", "S2"}},
      {{0.5, 0.5, 0.5, 0.5}, {"S2", "S0", "S3", "S1"}},
      {{1.0, -0.5, 7.0, 0.0}, {"S0", "S1", "S2", "S3"}},  // draws outside [0, 1) read as 0
  };
  for (const auto& c : cases) {
    auto list = Tracks(4);
    size_t k = 0;
    // Each case supplies four draws for four tracks; a shuffle that asked for a fifth would read
    // past the end of the vector.
    AudioController::Shuffle(list, [&] { return c.draws[k++]; });
    std::vector<std::string> got;
    for (auto& t : list) got.push_back(t.SongName);
    EXPECT_EQ(got, c.order);
  }
}

TEST_F(AudioFixture, PlaylistAdvancesAfterTrackAndGapAndWrapsAround) {
  auto ac = Make(3);
  EXPECT_TRUE(ac->Popup().visible);  // the opening popup
  EXPECT_EQ(ac->Popup().songName, AudioController::OPENING_SONG);
  music.length = 10.0;
  ac->StartShuffling();
  EXPECT_EQ(music.loaded, "Music/t0.ogg");
  EXPECT_EQ(ac->Popup().songName, "S0");
  // A step takes the 10 second track plus a 3 second gap, so the change comes at 13: not yet at
  // 12.9, done at 13.1. The next run ends at 39.2, just past the third change at 39.
  RunFor(clock, sched, 12.9);
  EXPECT_EQ(ac->CurrentIndex(), 0u);  // still in the gap
  RunFor(clock, sched, 0.2);
  EXPECT_EQ(ac->CurrentIndex(), 1u);
  RunFor(clock, sched, 26.1);
  EXPECT_EQ(ac->CurrentIndex(), 0u);  // t2 then back to t0
  EXPECT_EQ(music.plays, (std::vector<std::string>{"Music/t0.ogg", "Music/t1.ogg", "Music/t2.ogg", "Music/t0.ogg"}));
}

TEST_F(AudioFixture, NextAndPreviousWrap) {
  auto ac = Make(3);
  ac->StartShuffling();
  // Going back from index 0 of three tracks leads to index 2, and going forward from there returns
  // to 0.
  ac->PlayPreviousSong();
  EXPECT_EQ(ac->CurrentIndex(), 2u);
  EXPECT_EQ(music.loaded, "Music/t2.ogg");
  ac->PlayNextSong();
  EXPECT_EQ(ac->CurrentIndex(), 0u);
  ac->PlayNextSong();
  EXPECT_EQ(ac->CurrentIndex(), 1u);
  EXPECT_EQ(ac->Popup().songName, "S1");
}

TEST_F(AudioFixture, ResumeWaitsForTheRestOfTheTrackThenTheGap) {
  auto ac = Make(2);
  music.length = 60.0;
  ac->StartShuffling();
  RunFor(clock, sched, 20.0);
  // The fake does not move its own position, so the 20 seconds already played are written in
  // before the pause.
  music.position = 20.0;
  ac->PauseSong();
  EXPECT_TRUE(music.paused);
  EXPECT_FALSE(ac->TimerRunning());
  // Far longer than the rest of the track; the index must stay, which shows that the pause stopped
  // the timer and not just the sound.
  RunFor(clock, sched, 100.0);
  EXPECT_EQ(ac->CurrentIndex(), 0u);
  ac->ResumeSong();
  EXPECT_FALSE(music.paused);
  RunFor(clock, sched, 42.9);  // 40 s left + 3 s gap
  EXPECT_EQ(ac->CurrentIndex(), 0u);
  RunFor(clock, sched, 0.2);
  EXPECT_EQ(ac->CurrentIndex(), 1u);
}

TEST_F(AudioFixture, EffectsVolumeScalesEverySoundAndZeroSilences) {
  settings.store.SetFloat("com.vantorel.sfxvolume", 0.5f);
  AudioController::PlayAudioSFX(SoundId::Cushion, 0.4f);
  AudioController::PlayUISFX(2);
  // An index without a sound plays nothing, so only two sounds are recorded. The first is 0.4
  // times the 0.5 setting, which gives 0.2.
  AudioController::PlayUISFX(99);
  ASSERT_EQ(sfx.played.size(), 2u);
  EXPECT_FLOAT_EQ(sfx.played[0].second, 0.2f);
  EXPECT_EQ(sfx.played[1].first, SoundId::MenuClick);
  EXPECT_FLOAT_EQ(sfx.played[1].second, 0.5f);
  settings.store.SetFloat("com.vantorel.sfxvolume", 0.0f);
  // At volume zero the sound is not passed on at all, so the count stays at 2 rather than growing
  // with silent entries.
  AudioController::PlayAudioSFX(SoundId::PocketDrop, 3.0f);
  AudioController::PlayUISFX(0);
  EXPECT_EQ(sfx.played.size(), 2u);
}

TEST_F(AudioFixture, TableSoundsFollowTheEffectsVolumeOnceInstalled) {
  settings.store.SetFloat("com.vantorel.sfxvolume", 0.5f);
  AudioController::InstallEffectsVolume(true);
  PlaySound(SoundId::BallToBall, 0.8f);      // the table's own call
  AudioController::PlayAudioSFX(SoundId::Cushion, 0.8f);  // scaled once, not twice
  settings.store.SetFloat("com.vantorel.sfxvolume", 0.0f);
  // Dropped because the setting is now zero. That leaves three recorded sounds: 0.8 times 0.5
  // twice, then the unscaled 1.0.
  PlaySound(SoundId::PocketDrop, 1.0f);
  AudioController::InstallEffectsVolume(false);
  PlaySound(SoundId::PocketDrop, 1.0f);      // uninstalled: unscaled again
  ASSERT_EQ(sfx.played.size(), 3u);
  EXPECT_FLOAT_EQ(sfx.played[0].second, 0.4f);
  EXPECT_FLOAT_EQ(sfx.played[1].second, 0.4f);
  EXPECT_FLOAT_EQ(sfx.played[2].second, 1.0f);
}

TEST_F(AudioFixture, SceneFadeThenRestartAtMusicVolume) {
  settings.store.SetFloat("com.vantorel.musicvolume", 0.3f);
  auto ac = Make(2);
  ac->StartShuffling();
  ac->SwitchSceneFade();
  // Half of the fade has run at 0.25 seconds, so the volume is near 0.5. By 0.55 the track has
  // been started a second time at the music setting of 0.3.
  RunFor(clock, sched, 0.25);
  EXPECT_NEAR(music.volume, 0.5f, 0.05f);
  RunFor(clock, sched, 0.3);
  EXPECT_FLOAT_EQ(music.volume, 0.3f);
  EXPECT_EQ(music.plays.size(), 2u);
}

TEST_F(AudioFixture, EmptyPlaylistAndUnloadableTrackDoNotStall) {
  auto none = Make(0);
  none->StartShuffling();
  none->PlayNextSong();
  none->PlayPreviousSong();
  EXPECT_FALSE(none->TimerRunning());
  // Even when no track will load, the timer must be running after the start, so the playlist still
  // has a next step to come.
  music.failLoad = true;
  auto ac = Make(2);
  ac->StartShuffling();
  EXPECT_TRUE(ac->TimerRunning());
}

TEST(MusicCatalogue, ShippedCatalogueParses) {
  std::vector<MusicData> tracks;
  std::string error;
  ASSERT_TRUE(ParseMusicCatalogue(ReadShippedTable("Music.json"), tracks, error)) << error;
  EXPECT_GE(tracks.size(), 2u);
}

TEST(MusicCatalogue, RejectsMalformedCatalogues) {
  // In order: text that is not JSON, an array at the top, an object where the list belongs, a
  // missing song name, a number as path, a path that climbs out of its folder, and an absolute
  // path.
  const char* bad[] = {
      "not json", "[]", "{\"Musics\":{}}", "{\"Musics\":[{\"musicPath\":\"a.ogg\",\"artistName\":\"x\"}]}",
      "{\"Musics\":[{\"musicPath\":3,\"artistName\":\"x\",\"songName\":\"y\"}]}",
      "{\"Musics\":[{\"musicPath\":\"../../etc/passwd\",\"artistName\":\"x\",\"songName\":\"y\"}]}",
      "{\"Musics\":[{\"musicPath\":\"/abs.ogg\",\"artistName\":\"x\",\"songName\":\"y\"}]}",
  };
  for (const char* text : bad) {
    // The list starts with one entry to show that a failed parse empties it, so a caller cannot go
    // on with old tracks.
    std::vector<MusicData> tracks{{"keep", "", ""}};
    std::string error;
    EXPECT_FALSE(ParseMusicCatalogue(text, tracks, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_TRUE(tracks.empty()) << text;
  }
}

}  // namespace
}  // namespace orv::test
