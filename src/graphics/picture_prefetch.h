// Pictures prepared ahead on a second core. The loading stages upload one picture after
// another on the GL thread; meanwhile a worker thread reads, decodes and builds the mip
// chain of the next ones, in the order the loaders will ask for them, keeping at most a
// few finished chains waiting so memory stays flat.
//
// The worker never reports an error: a picture it cannot prepare is simply not handed
// over, and the loader reads it itself, failing with its usual message.
#pragma once

#include "graphics/mipmap.h"

#include <string>
#include <vector>

namespace driftmark {

enum class PictureDecoder { Bitmap, Jpeg };

struct PictureRequest {
    std::string path;  // exactly as the loader will name it
    PictureDecoder decoder = PictureDecoder::Jpeg;
};

struct PreparedPicture {
    int width = 0;   // the file's own size, before any rescale
    int height = 0;
    MipChain chain;  // RGB, rows in the order the loader uploads them
};

// Reads, decodes and builds the mip chain of one picture, on any thread. False when the
// file cannot be read or decoded; never fatal.
bool PreparePicture(const PictureRequest& request, int maxSide, PreparedPicture* picture);

// Starts preparing the requests in order on a worker thread; mip chains are limited to
// maxSide (see BuildMipChain). Any earlier prefetch is stopped first.
void StartPicturePrefetch(std::vector<PictureRequest> requests, int maxSide);

// Hands over the picture prepared for (path, decoder), waiting while the worker still
// has it in hand. Requests listed before it and not taken are dropped: the loaders left
// them out. False when it was never requested or could not be prepared.
bool TakePrefetchedPicture(const std::string& path, PictureDecoder decoder, PreparedPicture* picture);

// Stops the worker and drops whatever it has not handed over. Safe to call at any time.
void StopPicturePrefetch();

}  // namespace driftmark
