// Arranger. Walks the sections bar by bar; each lane looks up its bar's pattern and
// turns steps into notes, resolving chord tones against the chord sounding at that
// step. Held notes carry across bars and sections, so a lane can tie over a bar line.
#include "music/sequence.h"

#include "music/oscillators.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace music {
namespace {

struct TrackName {
    const char* name;
    Instrument instrument;
};

// Lanes are matched against these names, and automation keys such as "pad.tone" use the same names
// before the dot. An instrument without a row here cannot be reached from a score.
constexpr TrackName kTracks[] = {
    {"pad", Instrument::Pad},       {"bass", Instrument::Bass},   {"lead", Instrument::Lead},
    {"bell", Instrument::Bell},     {"pluck", Instrument::Pluck}, {"arp", Instrument::Arp},
    {"kick", Instrument::Kick},     {"snare", Instrument::Snare}, {"hat", Instrument::ClosedHat},
    {"ohat", Instrument::OpenHat},  {"crash", Instrument::Crash}, {"riser", Instrument::Riser},
    {"boom", Instrument::Boom},
};

// On failure `out` keeps its old value, so callers must test the result before relying on it.
bool FindTrack(const std::string& name, Instrument& out) {
    for (const TrackName& t : kTracks)
        if (name == t.name) {
            out = t.instrument;
            return true;
        }
    return false;
}

// Depends on the order of the enum: Kick and everything after it is read as a drum grid,
// everything before it as melodic tokens. A new melodic instrument must go before Kick.
bool IsDrum(Instrument i) { return int(i) >= int(Instrument::Kick); }

// Runs of spaces count as one separator, so tables can be padded into columns. Blank text gives an
// empty list.
std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// MIDI note numbers. The voices keep the order of the chord table, which is what the tokens 0 to 3
// index.
struct Voicing {
    int bass = 0;
    int voices[4] = {};
};

// A chord has no stored end: it lasts until the next slot starts. ChordAt and NextSlotStart stop
// at the first later slot, so slots must stay in time order.
struct ChordSlot {
    double start;
    Voicing voicing;
};

// Open (held) notes of one track: indices into the arrangement's note list.
struct TrackState {
    // Indices rather than pointers, because the note list may reallocate as it grows.
    std::vector<size_t> open;
    // Counts tokens other than rests and holds, and is not reset at bar lines, so the left-right
    // alternation runs on from bar to bar.
    int tokenCount = 0;  // for alternating pans
};

// Good for one Run: the constructor loads the pattern and chord tables, Run walks the sections and
// then moves the result out. The caller's error list is held by reference and must outlive the
// object.
class Arranger {
public:
    Arranger(const std::vector<Pattern>& patterns, const std::vector<ChordShape>& chords,
             std::vector<std::string>& errors, double barSeconds)
        : errors_(errors), barSeconds_(barSeconds) {
        // When two patterns share a name, the later one replaces the earlier.
        for (const Pattern& p : patterns) patterns_[p.name] = p.steps;
        for (const ChordShape& c : chords) ParseChord(c);
    }

    Arrangement Run(const std::vector<Section>& sections) {
        double start = 0.0;
        for (const Section& s : sections) {
            section_ = s.title;
            // Chords come before the lanes, since chord tones and pad bars are resolved against
            // the slots this adds.
            ReadChords(s, start);
            HoldAutomation(start);
            for (const Lane& lane : s.lanes) ReadLane(s, lane, start);
            // Advances by the declared bar count even when lanes were rejected, so a mistake in
            // one section does not shift the later ones.
            start += s.bars * barSeconds_;
        }
        for (auto& [key, points] : automation_) StoreAutomation(key, points);
        // Must wait until every section is read: a later "-" bar can still lengthen a note, and
        // the trim depends on the final length.
        FinishGates();
        arrangement_.seconds = start + kTailSeconds;
        return std::move(arrangement_);
    }

private:
    void Error(const std::string& what) { errors_.push_back(section_ + ": " + what); }

    void ParseChord(const ChordShape& c) {
        // A chord is stored only if its bass and exactly four voices parse. A rejected one is
        // reported here, and again as unknown in each bar that names it.
        Voicing v;
        const std::vector<std::string> notes = Split(c.voicing);
        bool ok = ParseNoteName(c.bass, v.bass) && notes.size() == 4;
        // `ok` is already false when there are not four notes, which keeps the index in range.
        for (size_t i = 0; ok && i < 4; ++i) ok = ParseNoteName(notes[i], v.voices[i]);
        if (!ok) {
            // Written directly rather than through Error, because no section title is set yet
            // while the tables load.
            errors_.push_back(std::string("chord ") + c.name + ": bad notes");
            return;
        }
        chords_[c.name] = v;
    }

    void ReadChords(const Section& s, double start) {
        const std::vector<std::string> bars = Split(s.chords);
        // A wrong count is reported but the entries are still read, whereas ReadLane drops a lane
        // whose count is wrong.
        if (int(bars.size()) != s.bars) Error("chord lane has " + std::to_string(bars.size()) +
                                               " bars, section has " + std::to_string(s.bars));
        for (size_t b = 0; b < bars.size(); ++b) {
            std::vector<std::string> halves;
            std::string part;
            for (std::istringstream in(bars[b]); std::getline(in, part, '>');) halves.push_back(part);
            for (size_t h = 0; h < halves.size(); ++h) {
                auto found = chords_.find(halves[h]);
                if (found == chords_.end()) {
                    Error("unknown chord " + halves[h]);
                    // No slot is added, so chord tones at this point resolve against the chord
                    // before it.
                    continue;
                }
                // The parts of a bar share it equally. With 3 s bars and a section starting at 27
                // s, "A7sus>A7" in the third bar gives slots at 27 + 2 * 3 = 33 s and 27 + 2.5 * 3
                // = 34.5 s.
                const double at = start + (double(b) + double(h) / double(halves.size())) *
                                              barSeconds_;
                slots_.push_back({at, found->second});
            }
        }
    }

    const Voicing* ChordAt(double time) const {
        const Voicing* v = nullptr;
        for (const ChordSlot& slot : slots_) {
            // Step times and slot times are summed in different ways, so the microsecond of slack
            // keeps a note right on a chord change from picking the old chord. Before the first
            // slot the result is null.
            if (slot.start > time + 1e-6) break;
            v = &slot.voicing;
        }
        return v;
    }

    void ReadLane(const Section& s, const Lane& lane, double start) {
        const std::string track = lane.track;
        const std::vector<std::string> bars = Split(lane.bars);
        const bool automation = track.find('.') != std::string::npos;
        // Only automation lanes may have one entry more than the section has bars. Its index
        // equals the bar count, so its point falls exactly on the section's end.
        const int extra = automation && int(bars.size()) == s.bars + 1 ? 1 : 0;
        if (int(bars.size()) != s.bars + extra) {
            Error("lane " + track + " has " + std::to_string(bars.size()) + " bars, section has " +
                  std::to_string(s.bars));
            return;
        }
        if (automation) return ReadAutomation(track, bars, start);
        Instrument instrument = Instrument::Pad;
        if (!FindTrack(track, instrument)) return Error("unknown track " + track);
        for (size_t b = 0; b < bars.size(); ++b) {
            const double barStart = start + double(b) * barSeconds_;
            // Pad entries are strike and hold marks, not pattern names, and the lane's velocity is
            // not applied to them.
            if (instrument == Instrument::Pad) ReadPadBar(bars[b], barStart);
            else ReadBar(instrument, bars[b], barStart, lane.velocity);
        }
    }

    // --- patterns -------------------------------------------------------------------

    void ReadBar(Instrument instrument, const std::string& entry, double barStart, float velocity) {
        // The state belongs to the instrument, not the lane: two lanes naming the same track share
        // their held notes and pan count.
        TrackState& state = states_[int(instrument)];
        if (entry == "-") return Extend(state, barSeconds_);
        // Only forgets the open notes. Those already written keep their length, and a following
        // "-" has nothing to extend.
        if (entry == ".") return state.open.clear();
        auto found = patterns_.find(entry);
        if (found == patterns_.end()) return Error("unknown pattern " + entry);
        if (IsDrum(instrument)) ReadDrumSteps(instrument, found->second, barStart, velocity);
        else ReadMelodicSteps(instrument, found->second, barStart, velocity);
    }

    void Extend(TrackState& state, double seconds) {
        for (size_t i : state.open) arrangement_.notes[i].length += seconds;
    }

    void ReadDrumSteps(Instrument instrument, const std::string& text, double barStart,
                       float velocity) {
        std::string steps;
        for (char c : text)
            if (c != ' ') steps += c;
        TrackState& state = states_[int(instrument)];
        // The character count sets the grid: 16 steps in a 3 s bar are 0.1875 s each. In
        // "riser.cut" the x on step 8 starts at 1.5 s, and its seven holds stretch it to 1.5 s,
        // ending on the bar line.
        const double step = barSeconds_ / double(steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            const char c = steps[i];
            if (c == '-') {
                Extend(state, step);
                continue;
            }
            // A rest closes the previous hit just as a new hit does, so "-" after "." extends
            // nothing.
            state.open.clear();
            float v = 0.0f;
            if (c == 'x') v = 1.0f;
            else if (c == 'o') v = 0.65f;
            else if (c == 'g') v = 0.35f;
            else if (c >= '1' && c <= '9') v = float(c - '0') / 10.0f;
            else if (c != '.') Error(std::string("bad drum step '") + c + "'");
            if (v <= 0.0f) continue;
            Note n;
            n.instrument = instrument;
            n.start = barStart + double(i) * step;
            n.length = step;
            n.velocity = v * velocity;
            n.pan = DrumPan(instrument);
            Humanise(n);
            state.open.push_back(arrangement_.notes.size());
            arrangement_.notes.push_back(n);
        }
    }

    static float DrumPan(Instrument i) {
        switch (i) {
        case Instrument::ClosedHat: return 0.25f;
        case Instrument::OpenHat: return 0.3f;
        case Instrument::Snare: return -0.05f;
        default: return 0.0f;
        }
    }

    // Hats get a few milliseconds and a little level of seeded wobble: a machine that breathes.
    void Humanise(Note& n) {
        // Returning before any random draw means that editing kicks or snares leaves the hats'
        // wobble unchanged, while adding a hat changes it for the hats read after it.
        if (n.instrument != Instrument::ClosedHat && n.instrument != Instrument::OpenHat) return;
        // Moves the hit by up to 3 ms either way. The clamp keeps a hat on the very first step
        // from starting before time zero.
        n.start = std::max(0.0, n.start + 0.003 * double(wobble_.Next()));
        n.velocity *= 1.0f + 0.12f * wobble_.Next();
    }

    void ReadMelodicSteps(Instrument instrument, const std::string& text, double barStart,
                          float velocity) {
        const std::vector<std::string> tokens = Split(text);
        if (tokens.empty()) return Error("empty pattern");
        TrackState& state = states_[int(instrument)];
        // "bell.title" has 16 tokens, so in a bar starting at 9 s its eleventh falls at 9 + 10 *
        // 0.1875 = 10.875 s.
        const double step = barSeconds_ / double(tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            if (token == "-") {
                Extend(state, step);
                continue;
            }
            // Cleared once per token, before the comma-joined notes are added, so a following "-"
            // holds all of them together.
            state.open.clear();
            if (token == ".") continue;
            const double at = barStart + double(i) * step;
            std::string part;
            for (std::istringstream in(token); std::getline(in, part, ',');)
                AddNote(instrument, part, at, step, velocity, state);
            // Counted after the whole token, so notes joined by a comma land on the same side.
            ++state.tokenCount;
        }
    }

    void AddNote(Instrument instrument, std::string token, double at, double length,
                 float velocity, TrackState& state) {
        float accent = 0.8f;
        int octave = 0;
        // Suffixes are peeled from the end in any order: "1+?" gives accent 0.5, then one octave
        // up, and leaves "1". They belong to one note, so in "D5,A5!" only A5 is accented.
        while (!token.empty() && std::string("!?+_").find(token.back()) != std::string::npos) {
            const char c = token.back();
            token.pop_back();
            if (c == '!') accent = 1.0f;
            else if (c == '?') accent = 0.5f;
            else if (c == '+') octave += 12;
            else octave -= 12;
        }
        int pitch = 0;
        // Only this note is lost; others joined to it by commas still play.
        if (!ResolvePitch(token, at, pitch)) return Error("bad note '" + token + "'");
        Note n;
        n.instrument = instrument;
        n.start = at;
        n.length = length;
        n.pitch = float(pitch + octave);
        n.velocity = accent * velocity;
        n.pan = MelodicPan(instrument, state.tokenCount);
        state.open.push_back(arrangement_.notes.size());
        arrangement_.notes.push_back(n);
    }

    bool ResolvePitch(const std::string& token, double at, int& pitch) {
        // Note names need at least two characters, so a single digit or R cannot be mistaken for
        // one. The cast is needed because isdigit is undefined for negative char values.
        if (token.size() == 1 && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == 'R')) {
            const Voicing* v = ChordAt(at);
            if (!v) return false;
            // 5 means seven semitones above the bass, not a voice index. The digits 4 and 6 to 9
            // are rejected, as is any chord tone before the first chord.
            if (token[0] == 'R') pitch = v->bass;
            else if (token[0] == '5') pitch = v->bass + 7;
            else if (token[0] <= '3') pitch = v->voices[token[0] - '0'];
            else return false;
            return true;
        }
        return ParseNoteName(token, pitch);
    }

    static float MelodicPan(Instrument i, int count) {
        // An even count gives the left side, so a track's first token sounds there.
        const float side = (count % 2) ? 1.0f : -1.0f;
        switch (i) {
        case Instrument::Arp: return 0.45f * side;
        case Instrument::Pluck: return 0.3f * side;
        case Instrument::Bell: return 0.3f * side;
        default: return 0.0f;
        }
    }

    // --- pad ------------------------------------------------------------------------

    void ReadPadBar(const std::string& entry, double barStart) {
        TrackState& state = states_[int(Instrument::Pad)];
        if (entry == ".") return state.open.clear();
        if (entry != "P" && entry != "-") return Error("pad takes P, - or ., not " + entry);
        bool strike = entry == "P";
        for (const ChordSlot& slot : slots_) {
            // Takes the chords that start within this bar. Both limits are shifted by the same
            // slack, so a chord on a bar line belongs to exactly one bar despite rounding.
            if (slot.start < barStart - 1e-6 || slot.start >= barStart + barSeconds_ - 1e-6) continue;
            const double slotEnd = NextSlotStart(slot.start, barStart + barSeconds_);
            PadSlot(slot, slotEnd, strike, state);
            // Only the first chord of a P bar is struck; a second chord in the same bar ties the
            // notes it shares.
            strike = false;
        }
    }

    double NextSlotStart(double after, double limit) const {
        for (const ChordSlot& slot : slots_)
            if (slot.start > after + 1e-6) return std::min(slot.start, limit);
        // With no later chord read so far, the bar line ends the slot.
        return limit;
    }

    // Notes that the new chord shares with the sounding one are held, not struck again.
    void PadSlot(const ChordSlot& slot, double end, bool strike, TrackState& state) {
        std::vector<size_t> next;
        for (int pitch : slot.voicing.voices) {
            size_t held = SIZE_MAX;
            // The exact comparison works because pad pitches are set from whole MIDI numbers.
            // After a silent bar nothing is open, so even a "-" bar starts all four voices anew.
            if (!strike)
                for (size_t i : state.open)
                    if (int(arrangement_.notes[i].pitch) == pitch) held = i;
            if (held != SIZE_MAX) {
                Note& n = arrangement_.notes[held];
                // Measured from the note's own start rather than added on: a note begun at 0 s and
                // tied through the bar from 3 s to 6 s gets length 6.
                n.length = end - n.start;
                next.push_back(held);
                continue;
            }
            Note n;
            n.instrument = Instrument::Pad;
            n.start = slot.start;
            n.length = end - slot.start;
            n.pitch = float(pitch);
            n.velocity = 1.0f;
            next.push_back(arrangement_.notes.size());
            arrangement_.notes.push_back(n);
        }
        // Notes the new chord lacks drop out here and keep the end they were given for the
        // previous chord.
        state.open = next;
    }

    // --- automation -----------------------------------------------------------------

    void ReadAutomation(const std::string& key, const std::vector<std::string>& bars,
                        double start) {
        Instrument instrument = Instrument::Pad;
        const std::string track = key.substr(0, key.find('.'));
        const std::string param = key.substr(key.find('.') + 1);
        if (!FindTrack(track, instrument) || (param != "tone" && param != "vol"))
            return Error("unknown automation " + key);
        // Keyed by the full name, such as "pad.tone", so every section that uses the lane appends
        // to one curve.
        auto& points = automation_[key];
        for (size_t b = 0; b < bars.size(); ++b) {
            // No point is written, so the ramp passes straight through: "0.2 ~ 0.6" with 3 s bars
            // has points at 0 s and 6 s and reaches 0.4 at 3 s.
            if (bars[b] == "~") continue;
            char* end = nullptr;
            const float value = std::strtof(bars[b].c_str(), &end);
            // The whole token must be a number, so "0.5x" is rejected as well as plain text.
            if (end == bars[b].c_str() || *end) {
                Error("bad automation value " + bars[b]);
                continue;
            }
            if (b == 0 && !points.empty() && points.back().first >= start - 1e-6) points.pop_back();
            points.emplace_back(start + double(b) * barSeconds_, value);
        }
    }

    // Lanes a section leaves out keep their last value through it (no ramp across it).
    void HoldAutomation(double start) {
        for (auto& [key, points] : automation_) {
            if (points.empty() || points.back().first >= start) continue;
            points.emplace_back(start, points.back().second);
        }
    }

    void StoreAutomation(const std::string& key, const std::vector<std::pair<double, float>>& points) {
        Instrument instrument = Instrument::Pad;
        // The result needs no test, since ReadAutomation creates keys only for known tracks with
        // "tone" or "vol".
        FindTrack(key.substr(0, key.find('.')), instrument);
        TrackSettings& t = arrangement_.tracks[int(instrument)];
        Automation& lane = key.substr(key.find('.') + 1) == "tone" ? t.tone : t.volume;
        for (const auto& p : points) lane.Add(p.first, p.second);
    }

    // Held melodic notes let go a little before the next one for articulation.
    void FinishGates() {
        for (Note& n : arrangement_.notes) {
            if (n.instrument == Instrument::Bass || n.instrument == Instrument::Lead)
                n.length -= std::min(0.04, 0.15 * n.length);
        }
    }

    std::vector<std::string>& errors_;
    const double barSeconds_;
    std::string section_;
    std::map<std::string, std::string> patterns_;
    std::map<std::string, Voicing> chords_;
    // Grows section by section, so while a lane is read it holds no chords from later sections.
    std::vector<ChordSlot> slots_;
    std::map<std::string, std::vector<std::pair<double, float>>> automation_;
    TrackState states_[kInstrumentCount];
    Arrangement arrangement_;
    // The fixed seed makes the same score give the same arrangement every time.
    Noise wobble_{0xd21f7u};
};

}  // namespace

bool ParseNoteName(const std::string& text, int& midi) {
    // Semitones above C, because octave numbers change at C: A and B are the highest notes of
    // their octave, not the lowest.
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
    int semitone = kSemitones[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#') ++semitone, ++i;
    else if (text[i] == 'b') --semitone, ++i;
    // Exactly one octave digit must end the name. The length test comes first, so "C#" fails
    // without reading past its end.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return false;
    // For "Bb4" this is 12 * (4 + 1) + 11 - 1 = 70. `midi` is written only on success.
    midi = 12 * (text[i] - '0' + 1) + semitone;
    return true;
}

Arrangement Arrange(const std::vector<Section>& sections, const std::vector<Pattern>& patterns,
                    const std::vector<ChordShape>& chords, std::vector<std::string>& errors,
                    double barSeconds) {
    return Arranger(patterns, chords, errors, barSeconds).Run(sections);
}

}  // namespace music
