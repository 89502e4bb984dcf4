// What the score asks the synthesiser to play (a Note) and the sounding object that a
// note becomes (a Voice). Each instrument has its own voice type; a factory picks it.
#pragma once

#include <cstdint>
#include <memory>

namespace music {

enum class Instrument {
    Pad,        // detuned-saw stack through a slow low-pass
    Bass,       // sine plus filtered saw
    Lead,       // two detuned saws with delayed vibrato: the motif
    Bell,       // two-operator FM bell: the text lines
    Pluck,      // short filtered saw
    Arp,        // bright pulse pluck for arpeggios
    Kick,
    Snare,
    ClosedHat,
    OpenHat,
    Crash,
    Riser,      // noise swell that builds up to a cut and stops on it
    Boom,       // low impact for cuts into quiet sections
    Count
};

constexpr int kInstrumentCount = int(Instrument::Count);

struct Note {
    double start = 0.0;   // seconds from the top of the track
    double length = 0.0;  // gate length in seconds (the release comes after it)
    Instrument instrument = Instrument::Pad;
    float pitch = 60.0f;  // MIDI note number (ignored by most drums)
    float velocity = 1.0f;
    float pan = 0.0f;     // -1 left .. 1 right
};

// Live values that a track's automation writes once per block and its voices read.
struct TrackControls {
    float tone = 1.0f;  // 0 dark .. 1 bright: scales the voices' filter cutoffs
};

class Voice {
public:
    virtual ~Voice() = default;
    // Adds `frames` stereo samples to left/right; returns false once it has finished.
    virtual bool Render(float* left, float* right, int frames) = 0;
};

// Makes the voice for one note. `seed` varies per note so stacks and noise differ.
std::unique_ptr<Voice> CreateVoice(const Note& note, float sampleRate,
                                   const TrackControls& controls, uint32_t seed);

// Drum and effect voices live in drums.cpp; CreateVoice forwards to this.
std::unique_ptr<Voice> CreateDrumVoice(const Note& note, float sampleRate, uint32_t seed);

// Equal-power pan gains for pan -1..1.
void PanGains(float pan, float& left, float& right);

}  // namespace music
