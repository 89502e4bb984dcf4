// What the driver behind the layer is and offers, and waiting for it.
#pragma once

#include "graphics/render/types.h"

#include <cstdint>
#include <string>

namespace driftmark::render {

// The driver's version string ("4.5 (Compatibility Profile) Mesa ..."); empty without
// a context.
std::string DriverVersion();
// Its extensions, space-separated.
std::string DriverExtensions();
// The major version the driver reports; 0 without a context.
int DriverMajorVersion();

// Returns once everything issued so far has been drawn.
void Finish();
// Sends what is queued to the driver without waiting.
void Flush();

// Fences: a mark after everything issued so far. 0 where the driver has no fences
// (then Finish is the only way to wait). WaitFence returns once the work before the
// fence is done; DeleteFence forgets it (0 is ignored).
FenceId InsertFence();
void WaitFence(FenceId fence);
void DeleteFence(FenceId fence);
// Forgets the fence calls looked up for the context before (after a new context).
void ForgetFenceCalls();

// How many of the handles 1 .. probed - 1 name a live texture, mesh or buffer (for
// leak statistics, never per frame).
struct ObjectCounts {
    int textures = 0;
    int meshes = 0;
    int buffers = 0;
};
ObjectCounts CountObjects(uint32_t probed);

}  // namespace driftmark::render
