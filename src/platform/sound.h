// Sound layer: one streamed Ogg Vorbis track played through SDL2 audio.
//
// The operations the music module needs from a sound library, under our own names:
// output selection, buffer size, start-up, driver name, and a stream that can be
// opened, played, timed, rewound, stopped and closed. The stream is decoded on the fly
// with libvorbisfile inside the audio callback; nothing is loaded whole.
//
// Play time is what the listener hears: device output counts the samples the device
// has consumed, minus the device latency, interpolated between callbacks and never
// going backwards. The silent output opens no device; its time advances in real time.
// An external clock (SoundSetClockSource) replaces both, so fixed-step runs are
// frame-exact. Time keeps running after the track's last sample (silence follows).
#pragma once

// Output types, numbered as the music module passes them.
enum SoundOutputType {
    kSoundOutputNone = 0,    // silent: no device, real-time position
    kSoundOutputDevice = 2,  // the SDL audio device
};

// Open states of a stream.
enum SoundOpenState {
    kSoundStreamReady = 0,
    kSoundStreamOpening = -2,
    kSoundStreamFailed = -3,
};

struct SoundStream;

// Settings taken by SoundInit; false once the layer is started.
bool SoundSetOutput(int output);
bool SoundSetBufferSize(int milliseconds);

// Starts the layer at the given mixing rate (opens the device for device output).
bool SoundInit(int mixRate);

// Name of the output in use: the SDL audio driver, or "nosound" for the silent output.
const char* SoundGetDriverName();

// Stops any stream and the device; the layer can be started again afterwards.
void SoundClose();

// Seconds of an outside clock; while set, stream time = (clock now − clock when play
// or the last rewind began) in milliseconds, whatever the output.
using SoundClockSource = double (*)();
void SoundSetClockSource(SoundClockSource clock);

// Opens a stream; never null once the layer is started. The open state tells whether
// the file could be read as Ogg Vorbis.
SoundStream* SoundStreamOpen(const char* path);
int SoundStreamGetOpenState(const SoundStream* stream);

bool SoundStreamPlay(SoundStream* stream);

// Play time in milliseconds (0 before play).
int SoundStreamGetTime(SoundStream* stream);

// Moves playback and the play time to the given position; 0 restarts the track.
bool SoundStreamSetPosition(SoundStream* stream, int milliseconds);

bool SoundStreamStop(SoundStream* stream);

// Frees the stream (stopping it first); the pointer is invalid afterwards.
bool SoundStreamClose(SoundStream* stream);
