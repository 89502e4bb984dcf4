// audiomeasure: decodes an Ogg Vorbis track and prints, per scene section, its RMS
// level, peak, spectral centroid and the onset at the cut into it against the
// section's average onset; optionally writes a spectrogram PNG with the cuts marked.
//   audiomeasure TRACK.ogg [SPECTROGRAM.png]
#include "music/analysis.h"
#include "sonogram_png.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Section starts of the show's timeline (seconds) and its end.
const std::vector<double> kBoundaries = {0, 27, 51, 75, 102, 126, 150, 177, 201, 225, 237, 264};
constexpr double kQuietFrom = 0.5;
constexpr double kQuietTo = 262.0;
constexpr float kSilenceDb = -60.0f;

void PrintReport(const std::string& path, const music::TrackStats& t) {
    std::printf("track        %s\n", path.c_str());
    std::printf("length       %.3f s, %d Hz, %d channels\n", t.seconds, t.sampleRate, t.channels);
    std::printf("peak         %.2f dBFS\n", t.peakDb);
    std::printf("dc offset   ");
    for (float dc : t.dcOffset) std::printf(" %.6f", dc);
    std::printf("\n\n");
    std::printf("scene  from    to      RMS dB  peak dB  centroid Hz  cut onset  mean onset  ratio\n");
    for (size_t i = 0; i < t.sections.size(); ++i) {
        const music::SectionStats& s = t.sections[i];
        std::printf("%5zu  %6.1f  %6.1f  %6.1f  %7.1f  %11.0f", i + 1, s.start, s.end, s.rmsDb,
                    s.peakDb, s.centroidHz);
        if (i == 0)
            std::printf("  %9s  %10.1f  %5s\n", "-", s.meanOnset, "-");
        else
            std::printf("  %9.1f  %10.1f  %5.1f\n", s.cutOnset, s.meanOnset,
                        s.meanOnset > 0 ? s.cutOnset / s.meanOnset : 0.0f);
    }
    std::printf("\nsilences below %.0f dBFS between %.1f s and %.1f s:", kSilenceDb, kQuietFrom, kQuietTo);
    if (t.silences.empty()) std::printf(" none");
    for (const auto& s : t.silences) std::printf(" [%.1f-%.1f]", s.first, s.second);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s TRACK.ogg [SPECTROGRAM.png]\n", argv[0]);
        return 2;
    }
    music::DecodedAudio audio;
    std::string error;
    if (!music::DecodeOggFile(argv[1], audio, error)) {
        std::fprintf(stderr, "audiomeasure: %s\n", error.c_str());
        return 1;
    }
    const music::TrackStats stats =
        music::Analyse(audio, kBoundaries, kQuietFrom, kQuietTo, kSilenceDb);
    PrintReport(argv[1], stats);
    if (argc == 3) {
        const music::Spectrogram sono = music::ComputeSpectrogram(audio, 4096, 2205);
        if (!WriteSpectrogramPng(sono, kBoundaries, argv[2], 1600, 600)) {
            std::fprintf(stderr, "audiomeasure: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("spectrogram  %s\n", argv[2]);
    }
    return 0;
}
