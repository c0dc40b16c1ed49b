/*
 * Drives one song at a time through a shared Voice: Open builds it at the output's rate, and Play
 * and Stop add it to or remove it from the output.
 */
#include "platform/audio/media_player.h"

#include "platform/audio/sound_decoder.h"

namespace qv::audio {

void MediaPlayer::Open() {
    // Closing first takes the old voice off the output; if OpenSoundFile throws, the player stays
    // closed.
    Close();
    voice_ = std::make_shared<Voice>(OpenSoundFile(fileName_), output_->Rate());
}

void MediaPlayer::Play() {
    if (voice_) output_->Add(voice_);
}

void MediaPlayer::Stop() {
    if (voice_) output_->Remove(voice_.get());
}

void MediaPlayer::Close() {
    Stop();
    voice_.reset();
}

uint32_t MediaPlayer::Length() const {
    return voice_ ? voice_->LengthMs() : 0;
}

uint32_t MediaPlayer::Position() {
    if (!voice_) return 0;
    // The output updates the voice before its position is read.
    output_->Update(*voice_);
    return voice_->PositionMs();
}

}  // namespace qv::audio
