// Writes a spectrogram as a PNG picture: time left to right, a logarithmic frequency
// axis bottom to top (30 Hz .. 20 kHz), level as colour, section starts as lines.
#pragma once

#include <string>
#include <vector>

#include "music/analysis.h"

bool WriteSpectrogramPng(const music::Spectrogram& spectrogram, const std::vector<double>& marks,
                         const std::string& path, int width, int height);
