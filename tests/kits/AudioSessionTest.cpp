#include "media/AudioSession.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

namespace {

using AudioSessionTest = velmora::test::VelmoraTest;

TEST_F(AudioSessionTest, ANewProcessStartsAmbientAndInactive)
{
    media::AudioSession::shared().setCategory("playback");
    media::AudioSession::shared().setActive(true);
    restartProcess();
    EXPECT_EQ(media::AudioSession::shared().category(), "ambient");
    EXPECT_FALSE(media::AudioSession::shared().isActive());
}

} // namespace
