// The song control over a plain set of controls, with real songs playing on
// the silent device and time moved only by the fake host's clock.

#include <gtest/gtest.h>

#include "platform/audio/output.h"
#include "platform/audio/wave_volume.h"
#include "platform/host/fake_host.h"
#include "playback/song_control.h"
#include "tests/audio/song_fixtures.h"

namespace qv::playback {
namespace {

using test::SongFolder;
using test::WaveLayout;

// Records every setter in plain fields, so each test sets the list, selection, replay and slider
// directly and reads back what the control showed.
struct FakeControls : SongControls {
    std::vector<std::string> songs;
    // -1 means no song is selected; PlayButtonWithoutSelectionOrAfterStop relies on that start.
    int selected = -1;
    bool playDown = false;
    std::string caption = "Play";
    bool buttonsEnabled = true;
    std::string lengthLabel = "0", nameLabel;
    bool progressVisible = false;
    uint32_t progressMax = 0, progressPosition = 0;
    bool replay = false;
    int volume = 20;

    int SongCount() const override { return static_cast<int>(songs.size()); }
    std::string SongPath(int index) const override { return songs.at(index); }
    int SelectedSong() const override { return selected; }
    void SelectSong(int index) override { selected = index; }
    bool PlayDown() const override { return playDown; }
    void SetPlayDown(bool down) override { playDown = down; }
    void SetPlayCaption(const std::string& text) override { caption = text; }
    void SetSongButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    void SetSongLengthLabel(const std::string& text) override { lengthLabel = text; }
    void SetSongNameLabel(const std::string& text) override { nameLabel = text; }
    void SetProgressVisible(bool visible) override { progressVisible = visible; }
    void SetProgress(uint32_t maximum, uint32_t position) override {
        progressMax = maximum;
        progressPosition = position;
    }
    bool ReplayOn() const override { return replay; }
    int VolumePosition() const override { return volume; }
};

class SongControlTest : public testing::Test {
  protected:
    // The wave volume is a global setting, so each test restores both channels to full level and
    // the next test starts from the same state.
    ~SongControlTest() override { SetWaveVolume(0xFFFFFFFFu); }

    std::string Song(const std::string& name, int ms) {
        // At 8000 samples per second, ms * 8 samples make a song lasting ms milliseconds.
        return folder.WriteWav(name, WaveLayout{8000, 1, 16, false, static_cast<uint64_t>(ms) * 8});
    }
    // What the user does: the click toggles the button down, then the handler runs.
    void PressPlay() {
        // The toggle must come first because the handler reads PlayDown to choose between starting
        // and stopping.
        controls.playDown = !controls.playDown;
        songs.PlayClick();
    }
    void ExpectStopped() {
        EXPECT_FALSE(controls.playDown);
        EXPECT_EQ(controls.caption, "Play");
        EXPECT_TRUE(controls.buttonsEnabled);
        EXPECT_FALSE(songs.SongTimer().Enabled());
        EXPECT_FALSE(songs.MediaPlayer().IsOpen());
    }
    void ExpectPlaying(int index) {
        EXPECT_EQ(controls.selected, index);
        EXPECT_TRUE(controls.playDown);
        EXPECT_EQ(controls.caption, "Stop");
        EXPECT_FALSE(controls.buttonsEnabled);
        EXPECT_TRUE(songs.SongTimer().Enabled());
        EXPECT_EQ(songs.MediaPlayer().FileName(), controls.songs.at(index));
    }

    SongFolder folder;
    host::FakeHost host;
    // Playback position on the silent device follows the host's tick count, so only host.Advance
    // moves a song forward.
    std::unique_ptr<audio::Output> output =
        audio::OpenSilentOutput([this] { return host.TickCount(); });
    FakeControls controls;
    // Members are built in declaration order, so controls, host and output exist before
    // SongControl takes references to them; declaring songs earlier would hand it unbuilt objects.
    SongControl songs{controls, host, *output};
};

TEST_F(SongControlTest, AllSongsFigureSumsWholeSecondsOfEachSong) {
    controls.songs = {Song("a.wav", 1900), Song("b.wav", 1900)};
    // Each 1900 ms song counts as 1 whole second.
    EXPECT_EQ(songs.SumSongLengths(), 2u) << "1 + 1, not 3.8 rounded";
    controls.songs.push_back(folder.File("missing.mp3"));
    controls.songs.push_back(Song("c.wav", 999));
    controls.songs.push_back(Song("d.wav", 61000));
    // The missing file and the 999 ms song add 0 and d.wav adds 61, giving 1 + 1 + 0 + 0 + 61 =
    // 63.
    EXPECT_EQ(SumSongLengths(controls.songs), 63u);
    EXPECT_EQ(SumSongLengths({}), 0u);
}

TEST_F(SongControlTest, SongTimerWalksThroughTheListAndStopsAfterTheLast) {
    controls.songs = {Song("one.wav", 1500), Song("two.wav", 2200), Song("three.wav", 1000)};
    controls.selected = 0;
    PressPlay();
    ExpectPlaying(0);
    EXPECT_EQ(controls.nameLabel, "one.wav");
    EXPECT_EQ(controls.lengthLabel, "1");

    // The timer ticks every 1000 ms; a song still playing only updates the progress bar, with its
    // length as maximum.
    host.Advance(1000);  // first tick: progress only
    EXPECT_TRUE(controls.progressVisible);
    EXPECT_EQ(controls.progressMax, 1500u);
    EXPECT_NEAR(controls.progressPosition, 1000, 2);
    ExpectPlaying(0);
    // At 2000 ms the 1500 ms song has ended, so this tick starts the next one.
    host.Advance(1000);  // the tick at or after the end moves on
    ExpectPlaying(1);
    EXPECT_EQ(controls.nameLabel, "two.wav");
    EXPECT_EQ(controls.lengthLabel, "2");
    // two.wav starts at 2000 and ends at 4200. The ticks at 3000 and 4000 find it still playing,
    // and only the tick at 5000 moves on.
    host.Advance(2999);
    ExpectPlaying(1);
    host.Advance(1);
    ExpectPlaying(2);
    // three.wav ends before the tick at 6000; with replay off and no song after it, the music
    // stops.
    host.Advance(1000);
    ExpectStopped();
    EXPECT_EQ(controls.selected, 2) << "the last song stays selected";
    EXPECT_FALSE(controls.progressVisible);
    host.Advance(5000);
    ExpectStopped();
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SongControlTest, ReplayStartsTheFirstSongAgainAfterTheLast) {
    controls.songs = {Song("one.wav", 800), Song("two.wav", 800)};
    controls.selected = 1;
    controls.replay = true;
    // StartMusic begins the selected song without a button press.
    songs.StartMusic();
    ExpectPlaying(1);
    // Each 800 ms song has ended by the next tick, so every tick moves on, and replay wraps from
    // the last song to the first.
    host.Advance(1000);
    ExpectPlaying(0);
    host.Advance(1000);
    ExpectPlaying(1);
    host.Advance(1000);
    ExpectPlaying(0);
}

TEST_F(SongControlTest, SongThatCannotBeOpenedShowsFileErrorAndLeavesPlayStopped) {
    const std::string bad = folder.WriteBytes("bad.mp3", {'n', 'o', ' ', 's', 'o', 'n', 'g'});
    controls.songs = {Song("good.wav", 1000), bad, Song("after.wav", 1000)};
    controls.selected = 1;
    // A preset label value shows whether the failed open touched the labels.
    controls.lengthLabel = "7";
    PressPlay();
    ASSERT_EQ(host.messages, std::vector<std::string>{"File Error! " + bad});
    ExpectStopped();
    EXPECT_EQ(controls.lengthLabel, "7") << "the failed probe leaves the labels alone";

    // Moving on to the bad song: the message, and the music simply ends.
    host.messages.clear();
    // good.wav has ended by the first tick, which moves to the bad song. Its open fails, so one
    // message appears, the selection stays on it and the music stops. Later ticks add nothing
    // because the timer is off.
    controls.selected = 0;
    PressPlay();
    ExpectPlaying(0);
    host.Advance(1000);
    EXPECT_EQ(host.messages, std::vector<std::string>{"File Error! " + bad});
    EXPECT_EQ(controls.selected, 1);
    ExpectStopped();
    host.Advance(3000);
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(SongControlTest, VolumeSliderSetsBothChannels) {
    struct Case {
        int position;
        uint32_t level;
    };
    // 4, 20 and 200 are the slider's range and default; others come from
    // damaged preferences and stay in that range.
    for (Case c : {Case{4, 800}, Case{20, 4000}, Case{200, 40000}, Case{0, 800}, Case{-5, 800},
                   Case{328, 40000}}) {
        controls.volume = c.position;
        songs.VolumeBarChange();
        // Both channels get the same level, packed in the low and high 16 bits.
        EXPECT_EQ(audio::WaveVolume(), c.level | (c.level << 16)) << c.position;
    }
    // Every song start applies the slider.
    controls.songs = {Song("a.wav", 1000)};
    controls.selected = 0;
    controls.volume = 4;
    PressPlay();
    EXPECT_EQ(audio::WaveVolume(), 800u | (800u << 16));
}

TEST_F(SongControlTest, ClickingTheListStopsTheMusicAndShowsTheClickedSong) {
    controls.songs = {Song("a.wav", 3000), Song("b.wav", 4500), folder.File("gone.wav")};
    controls.selected = 0;
    PressPlay();
    ExpectPlaying(0);
    controls.selected = 1;
    // Clicking the list stops playback and shows the clicked song; 4500 ms appears as 4 whole
    // seconds.
    songs.PlayListClick();
    ExpectStopped();
    EXPECT_EQ(controls.nameLabel, "b.wav");
    EXPECT_EQ(controls.lengthLabel, "4");
    controls.selected = 2;
    // gone.wav was never written. The failed probe keeps b.wav's labels and shows no message box.
    songs.PlayListClick();
    EXPECT_EQ(controls.nameLabel, "b.wav") << "an unreadable song leaves the labels";
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SongControlTest, PlayButtonWithoutSelectionOrAfterStop) {
    // With nothing to play the handler undoes the toggle, so the button stays up.
    PressPlay();  // empty list, nothing selected
    ExpectStopped();
    controls.songs = {Song("a.wav", 3000)};
    PressPlay();  // a list, but nothing selected
    ExpectStopped();
    controls.selected = 0;
    PressPlay();
    ExpectPlaying(0);
    host.Advance(1000);
    PressPlay();  // up again: stop
    ExpectStopped();
    EXPECT_FALSE(controls.progressVisible);
    EXPECT_EQ(songs.MediaPlayer().FileName(), "");
}

TEST_F(SongControlTest, StartMusicRestartsTheSelectedSongAndNeedsASong) {
    songs.StartMusic();
    ExpectStopped();
    controls.songs = {Song("a.wav", 5000)};
    controls.selected = 0;
    songs.StartMusic();
    host.Advance(2000);
    EXPECT_NEAR(controls.progressPosition, 2000, 2);
    // After 2000 ms of play, a restart plus 1000 ms reads about 1000, not 3000.
    songs.StartMusic();  // a new run while the song plays: from its beginning
    ExpectPlaying(0);
    host.Advance(1000);
    EXPECT_NEAR(controls.progressPosition, 1000, 2);
}

TEST_F(SongControlTest, ListEmptiedWhileASongPlaysEndsTheMusic) {
    controls.songs = {Song("a.wav", 500)};
    controls.selected = 0;
    controls.replay = true;
    PressPlay();
    // Emptying the list mid-song leaves the next tick nothing to play, even with replay on, so the
    // music ends without an error message.
    controls.songs.clear();
    controls.selected = -1;
    host.Advance(1000);
    ExpectStopped();
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace qv::playback
