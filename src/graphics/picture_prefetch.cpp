// The prefetch queue: one worker thread, slots in request order, a bounded look-ahead.
#include "graphics/picture_prefetch.h"

#include "graphics/decoders/bmp_reader.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "platform/thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace driftmark {

namespace {

// Finished or in-hand pictures the worker may hold beyond the next one to be taken: a
// 1024 x 512 chain is about 2 MB.
constexpr size_t kLookAhead = 3;

enum class SlotState { Waiting, Working, Ready, Failed, Dropped };

struct Slot {
    PictureRequest request;
    SlotState state = SlotState::Waiting;
    PreparedPicture picture;
};

// The mutex guards the slots, both indexes and stopping. The slot list gets its full size before
// the worker starts and never changes size afterwards, so a Slot reference stays valid while the
// lock is released.
struct Prefetch {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Slot> slots;
    size_t nextToPrepare = 0;
    size_t nextToTake = 0;  // every slot before it was taken or dropped
    int maxSide = 0;
    bool stopping = false;
    std::thread worker;
};

// Never destroyed while its thread runs: a fatal error may end the process mid-stage.
Prefetch* active = nullptr;

void Work(Prefetch* prefetch) {
    std::unique_lock<std::mutex> lock(prefetch->mutex);
    for (;;) {
        // With nextToTake at 0 the worker prepares slots 0, 1 and 2, then sleeps before slot 3
        // until a take moves nextToTake to 1. An exhausted list also ends the wait, so the thread
        // can finish.
        prefetch->changed.wait(lock, [prefetch] {
            return prefetch->stopping || prefetch->nextToPrepare >= prefetch->slots.size() ||
                   prefetch->nextToPrepare < prefetch->nextToTake + kLookAhead;
        });
        if (prefetch->stopping || prefetch->nextToPrepare >= prefetch->slots.size()) return;
        Slot& slot = prefetch->slots[prefetch->nextToPrepare++];
        if (slot.state == SlotState::Dropped) continue;
        slot.state = SlotState::Working;
        PictureRequest request = slot.request;
        // Reading and decoding run unlocked, so the GL thread can take finished slots meanwhile.
        lock.unlock();
        PreparedPicture picture;
        bool prepared = PreparePicture(request, prefetch->maxSide, &picture);
        lock.lock();
        // A take that skipped ahead may have dropped this slot while the lock was released; its
        // picture is then discarded instead of bringing the slot back to life.
        if (slot.state == SlotState::Working) {
            slot.picture = std::move(picture);
            slot.state = prepared ? SlotState::Ready : SlotState::Failed;
        }
        prefetch->changed.notify_all();
    }
}

void Drop(Slot& slot) {
    slot.state = SlotState::Dropped;
    slot.picture = PreparedPicture();
}

}  // namespace

bool PreparePicture(const PictureRequest& request, int maxSide, PreparedPicture* picture) {
    std::vector<uint8_t> pixels;
    if (request.decoder == PictureDecoder::Bitmap) {
        BmpImage image;
        if (!ReadBMPFile(request.path.c_str(), &image, nullptr)) return false;
        picture->width = image.width;
        picture->height = image.height;
        pixels = std::move(image.rgb);
    } else {
        JpegImage image;
        if (!ReadJPEGFile(request.path.c_str(), &image, nullptr)) return false;
        picture->width = image.width;
        picture->height = image.height;
        pixels = std::move(image.pixels);
    }
    picture->chain = BuildMipChain(std::move(pixels), picture->width, picture->height, 3, maxSide);
    return true;
}

// The pointer active is not guarded by the mutex, so starting, taking and stopping belong on one
// thread.
void StartPicturePrefetch(std::vector<PictureRequest> requests, int maxSide) {
    StopPicturePrefetch();
    active = new Prefetch;
    active->slots.resize(requests.size());
    for (size_t i = 0; i < requests.size(); ++i) active->slots[i].request = std::move(requests[i]);
    active->maxSide = maxSide;
    // Started last, because the worker reads the slots and maxSide as soon as it runs.
    active->worker = PlatformStartThread("dm-prefetch", [prefetch = active] { Work(prefetch); });
}

bool TakePrefetchedPicture(const std::string& path, PictureDecoder decoder, PreparedPicture* picture) {
    if (!active) return false;
    std::unique_lock<std::mutex> lock(active->mutex);
    size_t at = active->nextToTake;
    while (at < active->slots.size() &&
           (active->slots[at].request.path != path || active->slots[at].request.decoder != decoder))
        ++at;
    // An unlisted picture, or one already passed, returns before anything is dropped, so the queue
    // stays as it was.
    if (at == active->slots.size()) return false;
    for (size_t skipped = active->nextToTake; skipped < at; ++skipped) Drop(active->slots[skipped]);
    // The window must move before the wait. If slot 5 were wanted with nextToTake still 0, the
    // worker would sleep before slot 3 and this wait would never end.
    active->nextToTake = at;
    active->changed.notify_all();
    Slot& slot = active->slots[at];
    active->changed.wait(lock, [&slot] {
        return slot.state == SlotState::Ready || slot.state == SlotState::Failed;
    });
    bool ready = slot.state == SlotState::Ready;
    if (ready) *picture = std::move(slot.picture);
    Drop(slot);
    active->nextToTake = at + 1;
    active->changed.notify_all();
    return ready;
}

void StopPicturePrefetch() {
    if (!active) return;
    {
        std::lock_guard<std::mutex> lock(active->mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        active->stopping = true;
    }
    active->changed.notify_all();
    // The worker looks at stopping only between pictures, so this waits for the one in hand;
    // deleting earlier would pull the state from under it.
    active->worker.join();
    delete active;
    active = nullptr;
}

}  // namespace driftmark
