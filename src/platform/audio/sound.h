// Sound layer: one streamed Ogg Vorbis track played through SDL2 audio.
//
// The operations the music module needs from a sound library, under our own names:
// output selection, buffer size, start-up, driver name, and a stream that can be
// opened, played, timed, paused, moved, stopped and closed. A decoder thread per stream
// decodes with libvorbisfile well ahead of the device; nothing is loaded whole.
//
// Play time is what the listener hears: device output counts the frames the device has
// consumed, minus what the device and sound server still hold, smoothed over the
// callbacks and never going backwards. The silent output opens no device; its time
// advances in real time. Time keeps running after the track's last sample
// (silence follows). When the device goes away mid-play (the sound server dies, the
// card is unplugged), one line says so on stderr and the time runs on in real time
// from the last heard position.
#pragma once

namespace driftmark {

// Where the layer plays.
enum class SoundOutput {
    Silent,  // no device, real-time position
    Device,  // the SDL audio device
};

// Open states of a stream.
enum class SoundOpenState { Ready, Opening, Failed };

struct SoundStream;

// Settings taken by SoundInit; false once the layer is started.
bool SoundSetOutput(SoundOutput output);
bool SoundSetBufferSize(int milliseconds);

// Starts the layer at the given mixing rate (opens the device for device output, and
// returns once the device has taken its first buffer of silence, or after a second).
bool SoundInit(int mixRate);

// Name of the output in use: the SDL audio driver, or "nosound" for the silent output.
const char* SoundGetDriverName();

// The device buffer in frames (0 without a device): the power of two nearest to the
// buffer size asked for.
int SoundGetDeviceBufferFrames();

// Device buffers since SoundInit that found no decoded audio ready (each one a gap).
long long SoundGetUnderruns();

// Stops any stream and the device; the layer can be started again afterwards.
void SoundClose();

// Opens a stream; never null once the layer is started. The open state tells whether
// the file could be read as Ogg Vorbis.
SoundStream* SoundStreamOpen(const char* path);
SoundOpenState SoundStreamGetOpenState(const SoundStream* stream);

bool SoundStreamPlay(SoundStream* stream);

// Play time in milliseconds (0 before play).
int SoundStreamGetTime(SoundStream* stream);

// Moves playback and the play time to the given position; 0 restarts the track.
bool SoundStreamSetPosition(SoundStream* stream, int milliseconds);

// Pauses or resumes playback. While paused a device stream's time runs on to the audio
// already handed to the device and stands there; the silent output's time stands still.
bool SoundStreamSetPaused(SoundStream* stream, bool paused);

bool SoundStreamStop(SoundStream* stream);

// Frees the stream (stopping it first); the pointer is invalid afterwards.
bool SoundStreamClose(SoundStream* stream);

}  // namespace driftmark
