// Pictures of a show run for people to scan in a minute: for every scene a strip of
// one frame a second, each labelled with its show time, and a plot of the whole show's
// mean brightness per second with the share of near-black pixels between the frame
// rails, plus those figures as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace review {

// Text in a 3 x 5 pixel font (digits, ':', '%', '.', space and the letters of
// "SCENE"), white on black, `scale` pixels a font pixel; rows top first.
void DrawLabel(std::vector<uint8_t>* rgb, int width, int x, int y, const std::string& text, int scale = 2);

// A frame as read back from OpenGL: RGB rows, bottom row first.
struct Frame {
    const uint8_t* rgb;
    int width, height;
};

// Mean luma (0..255) of the whole frame, and the share of pixels below luma 20
// between the frame rails (the full-width rails at 7.5 % and 94 % of the height).
struct Brightness {
    double meanLuma = 0, darkShare = 0;
};
Brightness Measure(const Frame& frame);

class Recorder {
public:
    explicit Recorder(std::string dir) : dir_(std::move(dir)) {}
    bool active() const { return !dir_.empty(); }

    // Every drawn frame of the show, with the scene playing and the show time (s).
    void AddFrame(int scene, double time, const Frame& frame);

    // scene-NN.png, brightness.png and brightness.txt in the directory. False, with the
    // reason on stderr, when one cannot be written.
    bool Write() const;

private:
    struct Thumb {
        int scene;
        double time;
        std::vector<uint8_t> rgb;  // kThumbWidth x kThumbHeight, top row first
    };
    struct Second {
        int scene = 0, frames = 0;
        double luma = 0, dark = 0;  // sums over the frames
    };
    std::string dir_;
    std::vector<Thumb> thumbs_;
    std::vector<Second> seconds_;
    double nextThumb_ = 0;
};

}  // namespace review
