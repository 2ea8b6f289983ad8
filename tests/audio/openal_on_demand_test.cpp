// OpenAL is opened with the first sound output: a run that plays nothing (headless, not
// recording) never loads it, nor the sound server libraries it brings.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio_system.h"
#include "tests/fixtures/LoadedLibraries.h"

namespace {

bool openal_is_loaded() { return quendal::testing::library_is_loaded("libopenal"); }

}  // namespace

TEST(OpenAlOnDemand, NothingIsLoadedUntilASoundOutputOpens) {
  {
    engine::AudioSystem::Options silent;
    silent.headless = true;
    silent.force_null = true;
    engine::AudioSystem nobody_listens(silent);
    EXPECT_EQ(nobody_listens.mode(), engine::AudioSystem::Mode::null);
  }
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_EQ(alGetError(), AL_INVALID_OPERATION) << "as OpenAL answers without a context";
  ALuint source = 0;
  alGenSources(1, &source);
  EXPECT_EQ(source, 0u);
  ASSERT_FALSE(openal_is_loaded());

  engine::AudioSystem::Options recording;
  recording.headless = true;
  recording.force_loopback = true;
  engine::AudioSystem mixer(recording);
  ASSERT_EQ(mixer.mode(), engine::AudioSystem::Mode::loopback);
  EXPECT_TRUE(openal_is_loaded());
  EXPECT_NE(alcGetCurrentContext(), nullptr);
  alGenSources(1, &source);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_NE(source, 0u);
  alDeleteSources(1, &source);
}
