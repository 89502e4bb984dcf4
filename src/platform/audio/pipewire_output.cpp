// A PipeWire playback stream over libpipewire: a thread loop for the stream's events,
// and the fill run in the graph's real-time thread (PW_STREAM_FLAG_RT_PROCESS).
#include "platform/audio/pipewire_output.h"

#include <pipewire/pipewire.h>
#include <pthread.h>
#include <spa/param/audio/format-utils.h>

#include <atomic>
#include <cerrno>

namespace driftmark {

namespace {

constexpr int kStartSeconds = 2;  // how long Open waits for the stream to run

struct Output {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};
    int frameBytes = 0;
    PipeWireFill fill = nullptr;
    // Starts unconnected at each open and follows OnStateChanged from there; ConnectStream reads
    // it to learn whether the stream runs.
    pw_stream_state state = PW_STREAM_STATE_UNCONNECTED;  // thread loop's lock
    std::atomic<bool> stopped{false};
    // Written in the graph's thread and read from others without a lock. It is a lone number that
    // orders nothing else, so relaxed access is enough.
    std::atomic<int> cycleFrames{0};
    // Held while the fill runs; made once, the first time a stream opens.
    pthread_mutex_t fillLock;
    bool fillLockMade = false;
};

// One stream at a time: a non-null `loop` marks it open. The callbacks reach it here, as their
// user data is registered as null.
Output output;

// With priority inheritance, a slower thread holding the lock runs at the waiting real-time
// thread's priority until it lets go, so threads in between cannot hold up the cycle. The mutex
// outlives each stream and is not made again on reopening.
void MakeFillLock() {
    if (output.fillLockMade) return;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&output.fillLock, &attributes);
    pthread_mutexattr_destroy(&attributes);
    output.fillLockMade = true;
}

// The graph's cycle: one buffer of the frames it asked for, all written by the fill.
void OnProcess(void*) {
    pw_buffer* buffer = pw_stream_dequeue_buffer(output.stream);
    if (!buffer) return;
    spa_data& data = buffer->buffer->datas[0];
    if (!data.data) {
        pw_stream_queue_buffer(output.stream, buffer);
        return;
    }
    // Whole frames only. With 4-byte frames, a `maxsize` of 8192 holds 2048 frames; a request for
    // 1024 gives 1024 frames, or 4096 bytes. A request of 0 fills the whole buffer.
    uint64_t frames = data.maxsize / output.frameBytes;
    if (buffer->requested > 0 && buffer->requested < frames) frames = buffer->requested;
    int length = static_cast<int>(frames) * output.frameBytes;
    // Stored before the fill runs, so a fill that asks for the cycle's size gets that of its own
    // buffer.
    output.cycleFrames.store(static_cast<int>(frames), std::memory_order_relaxed);
    pthread_mutex_lock(&output.fillLock);
    output.fill(static_cast<uint8_t*>(data.data), length);
    pthread_mutex_unlock(&output.fillLock);
    data.chunk->offset = 0;
    data.chunk->stride = output.frameBytes;
    data.chunk->size = static_cast<uint32_t>(length);
    pw_stream_queue_buffer(output.stream, buffer);
}

// Each change wakes the wait in ConnectStream, which checks again. `stopped` stays set until the
// next open, whatever state follows.
void OnStateChanged(void*, pw_stream_state, pw_stream_state state, const char*) {
    output.state = state;
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) output.stopped = true;
    pw_thread_loop_signal(output.loop, false);
}

// The server's socket closed (it was killed or restarted).
void OnCoreError(void*, uint32_t id, int, int result, const char*) {
    // Errors on other objects, or of another kind, wake the waiter but do not count as a stop.
    if (id == PW_ID_CORE && result == -EPIPE) output.stopped = true;
    pw_thread_loop_signal(output.loop, false);
}

// The listener keeps a pointer to this table, so it has to outlive the stream. Events not set here
// stay null and are not delivered.
const pw_stream_events kStreamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = OnStateChanged;
    events.process = OnProcess;
    return events;
}();

const pw_core_events kCoreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = OnCoreError;
    return events;
}();

pw_properties* StreamProperties(int rate, int latencyFrames) {
    pw_properties* properties =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Music",
                          PW_KEY_APP_NAME, "driftmark", PW_KEY_NODE_NAME, "driftmark", PW_KEY_NODE_DESCRIPTION,
                          "driftmark", nullptr);
    // A wish, written as a fraction of a second: 1024 frames at 48000 is about 21 ms. The cycle
    // that results is what OnProcess records.
    pw_properties_setf(properties, PW_KEY_NODE_LATENCY, "%d/%d", latencyFrames, rate);
    pw_properties_setf(properties, PW_KEY_NODE_RATE, "1/%d", rate);
    return properties;
}

// Connects the stream (thread loop locked) and waits until it runs or fails.
bool ConnectStream(int rate, int channels, int latencyFrames) {
    // A failure at any step here leaves the earlier objects in `output`; the caller releases them
    // through PipeWireOutputClose.
    output.core = pw_context_connect(output.context, nullptr, 0);
    if (!output.core) return false;
    pw_core_add_listener(output.core, &output.coreListener, &kCoreEvents, nullptr);
    output.stream = pw_stream_new(output.core, "driftmark", StreamProperties(rate, latencyFrames));
    if (!output.stream) return false;
    pw_stream_add_listener(output.stream, &output.streamListener, &kStreamEvents, nullptr);

    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_S16;
    format.rate = static_cast<uint32_t>(rate);
    format.channels = static_cast<uint32_t>(channels);
    if (channels == 2) {
        format.position[0] = SPA_AUDIO_CHANNEL_FL;
        format.position[1] = SPA_AUDIO_CHANNEL_FR;
    } else {
        format.flags = SPA_AUDIO_FLAG_UNPOSITIONED;
    }
    uint8_t podSpace[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podSpace, sizeof podSpace);
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    // MAP_BUFFERS gives OnProcess a plain pointer to write through. RT_PROCESS calls it outside
    // the thread loop, so the loop's lock does not guard what it touches.
    auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                              PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(output.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) != 0) return false;

    // The deadline is fixed once, so wakes for states in between do not lengthen the wait.
    timespec until{};
    pw_thread_loop_get_time(output.loop, &until, kStartSeconds * SPA_NSEC_PER_SEC);
    while (output.state != PW_STREAM_STATE_STREAMING && !output.stopped) {
        // Waiting lets go of the loop's lock, which the events need in order to run; a non-zero
        // result means the deadline passed.
        if (pw_thread_loop_timed_wait_full(output.loop, &until) != 0) break;
    }
    return output.state == PW_STREAM_STATE_STREAMING && !output.stopped;
}

}  // namespace

bool PipeWireOutputOpen(int rate, int channels, int latencyFrames, PipeWireFill fill) {
    if (output.loop) return false;
    MakeFillLock();
    // Once: SDL's own PipeWire back end shares the library's global state.
    static bool initialised = (pw_init(nullptr, nullptr), true);
    (void)initialised;
    // Two bytes per 16-bit sample, so 4 for stereo. This and the fill are set before the loop
    // starts, as the callbacks use them.
    output.frameBytes = 2 * channels;
    output.fill = fill;
    output.state = PW_STREAM_STATE_UNCONNECTED;
    output.stopped = false;
    output.cycleFrames = 0;
    output.loop = pw_thread_loop_new("driftmark-sound", nullptr);
    if (!output.loop) return false;
    // client-rt.conf loads the real-time module: the graph's thread of this stream runs
    // at the real-time priority PipeWire gives its own.
    output.context = pw_context_new(pw_thread_loop_get_loop(output.loop),
                                    pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (!output.context || pw_thread_loop_start(output.loop) != 0) {
        PipeWireOutputClose();
        return false;
    }
    pw_thread_loop_lock(output.loop);
    bool running = ConnectStream(rate, channels, latencyFrames);
    pw_thread_loop_unlock(output.loop);
    // Closed only after unlocking: stopping the loop waits for its thread, which may need that
    // lock to finish.
    if (!running) PipeWireOutputClose();
    return running;
}

// Also undoes a half-finished open, hence the null checks. The loop stops first so that its events
// cease, then each object goes before the one it was made from, the loop last.
void PipeWireOutputClose() {
    if (!output.loop) return;
    pw_thread_loop_stop(output.loop);
    if (output.stream) pw_stream_destroy(output.stream);
    if (output.core) pw_core_disconnect(output.core);
    if (output.context) pw_context_destroy(output.context);
    pw_thread_loop_destroy(output.loop);
    output.stream = nullptr;
    output.core = nullptr;
    output.context = nullptr;
    output.loop = nullptr;
    output.coreListener = {};
    output.streamListener = {};
}

bool PipeWireOutputIsOpen() { return output.loop != nullptr; }

int PipeWireOutputCycleFrames() { return output.cycleFrames.load(std::memory_order_relaxed); }

bool PipeWireOutputStopped() { return output.stopped.load(); }

// Keeps the fill from running until unlocked, and the graph's thread waits meanwhile, so hold it
// briefly. It needs an earlier PipeWireOutputOpen, which makes the mutex, and must not be taken
// inside the fill, which already runs under it.
void PipeWireOutputLock() { pthread_mutex_lock(&output.fillLock); }

void PipeWireOutputUnlock() { pthread_mutex_unlock(&output.fillLock); }

}  // namespace driftmark
