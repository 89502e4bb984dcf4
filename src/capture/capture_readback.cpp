// A copy of the last picture, and a ring of pixel-pack buffers, each free, read into,
// or mapped.
#include "capture/capture_readback.h"

#include "graphics/render/driver.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"
#include "graphics/screen_target.h"

#include <algorithm>
#include <cstring>

namespace driftmark {

namespace {

enum class BufferUse { Free, Read, Mapped };

struct Readback {
    // The picture copied at the end of its frame, read a frame later.
    render::TargetId copy = 0;
    bool copyHeld = false;
    render::PixelOrder readOrder = render::PixelOrder::Bgra;
    render::ReadbackId buffers[kMaxFrameReads] = {};
    BufferUse use[kMaxFrameReads] = {};
    int count = 0;
    int width = 0, height = 0;
    int next = 0;   // where the search for a free buffer starts: reads go round in turn
};

Readback readback;

int FreeBuffer() {
    for (int i = 0; i < readback.count; ++i) {
        int buffer = (readback.next + i) % readback.count;
        if (readback.use[buffer] == BufferUse::Free) return buffer;
    }
    return -1;
}

bool ValidBuffer(int buffer) { return buffer >= 0 && buffer < readback.count; }

// The framebuffer bindings a copy or a read changes, put back afterwards: the frame
// goes on with the overlay and the present step.
struct TargetBindings {
    render::TargetId read = render::CurrentReadTarget();
    render::TargetId draw = render::CurrentDrawTarget();
    ~TargetBindings() { Restore(); }
    void Restore() const {
        render::BindReadTarget(read);
        render::BindDrawTarget(draw);
    }
};

void MakeCopy() {
    TargetBindings keep;
    readback.copy = render::CreateTarget(readback.width, readback.height, 0, false);
    // Read in the order the driver keeps the pixels in, so a read copies rows.
    render::BindReadTarget(readback.copy);
    readback.readOrder = render::ReadTargetOrder();
}

void DeleteCopy() {
    render::DeleteTarget(&readback.copy);
    readback.copyHeld = false;
}

}  // namespace

void MakeFrameReads(int buffers, int width, int height) {
    DeleteFrameReads();
    readback.count = std::clamp(buffers, 1, kMaxFrameReads);
    readback.width = width;
    readback.height = height;
    const size_t size = static_cast<size_t>(width) * height * kFrameReadBytes;
    for (int i = 0; i < readback.count; ++i) readback.buffers[i] = render::CreateReadback(size);
    MakeCopy();
}

FrameReadOrder FrameReadFormat() {
    return readback.readOrder == render::PixelOrder::Rgba ? FrameReadOrder::Rgba : FrameReadOrder::Bgra;
}

void CopyFramePicture() {
    // Without the copy target a copy would land in the window; no copy is held then.
    if (!readback.copy) return;
    TargetBindings keep;
    // Pushed with the frame's targets bound, so the pop restores their state.
    render::PushState();
    // The picture may live in the screen target's framebuffer (scaled or multisampled).
    BindPictureForRead(readback.width, readback.height);
    render::BindDrawTarget(readback.copy);
    render::Disable(render::Feature::ScissorTest);
    render::SetColorWrite(true, true, true, true);
    const render::Rect whole{0, 0, readback.width, readback.height};
    render::CopyTarget(whole, whole, false);
    keep.Restore();
    render::PopState();
    readback.copyHeld = true;
}

bool FramePictureCopied() { return readback.copyHeld; }

bool FrameReadFree() { return FreeBuffer() >= 0; }

int StartFrameRead() {
    const int buffer = FreeBuffer();
    if (buffer < 0 || !readback.copyHeld) return -1;
    TargetBindings keep;
    render::BindReadTarget(readback.copy);
    render::StartReadback(readback.buffers[buffer], readback.width, readback.height, readback.readOrder);
    readback.copyHeld = false;
    readback.use[buffer] = BufferUse::Read;
    readback.next = (buffer + 1) % readback.count;
    return buffer;
}

const uint8_t* MapFrameRead(int buffer) {
    if (!ValidBuffer(buffer) || readback.use[buffer] != BufferUse::Read) return nullptr;
    const uint8_t* pixels = render::MapReadback(readback.buffers[buffer]);
    if (pixels) readback.use[buffer] = BufferUse::Mapped;
    return pixels;
}

void ReleaseFrameRead(int buffer) {
    if (!ValidBuffer(buffer)) return;
    if (readback.use[buffer] == BufferUse::Mapped) render::UnmapReadback(readback.buffers[buffer]);
    readback.use[buffer] = BufferUse::Free;
}

int FrameReadsInUse() {
    return static_cast<int>(std::count_if(readback.use, readback.use + readback.count,
                                          [](BufferUse use) { return use != BufferUse::Free; }));
}

void DeleteFrameReads() {
    DeleteCopy();
    for (int i = 0; i < readback.count; ++i) ReleaseFrameRead(i);
    for (int i = 0; i < readback.count; ++i) render::DeleteReadback(&readback.buffers[i]);
    readback = Readback();
}

// With height 3, target row 0 comes from source row 2. Bytes beyond each row's width * 3 stay
// untouched, so a picture can be placed inside a wider frame.
void FlipRows(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride) {
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(target + static_cast<size_t>(y) * targetStride,
                    bottomUp + static_cast<size_t>(height - 1 - y) * row, row);
}

void FlipFrameReadToRgb(const uint8_t* bottomUp, FrameReadOrder order, int width, int height, uint8_t* target,
                        size_t targetStride) {
    const size_t row = static_cast<size_t>(width) * kFrameReadBytes;
    const int red = order == FrameReadOrder::Rgba ? 0 : 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = bottomUp + static_cast<size_t>(height - 1 - y) * row;
        uint8_t* to = target + static_cast<size_t>(y) * targetStride;
        for (int x = 0; x < width; ++x, from += kFrameReadBytes, to += 3) {
            to[0] = from[red];
            to[1] = from[1];
            to[2] = from[2 - red];
        }
    }
}

std::vector<uint8_t> ReadPicture(int width, int height) {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
    render::Finish();
    BindPictureForRead(width, height);
    render::ReadPixelsRgb(width, height, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    FlipRows(bottomUp.data(), width, height, topDown.data(), static_cast<size_t>(width) * 3);
    return topDown;
}

}  // namespace driftmark
