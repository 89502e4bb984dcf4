// The GL-free half of the 3DS loader: path rules and the chunk walk.
//
// ParseModel3DS turns the bytes of a .3ds file into a model's materials and objects,
// finished up to the point where textures are needed: Y-up vertices, unit normals,
// one (u, v) per vertex, material indices resolved. VKModel3DS::Load adds the GL work.
//
// Rules for untrusted files. A file breaking any of them is refused as a whole (the
// parser returns false with a reason, the loader makes that fatal), so a model is
// either complete or not loaded at all:
// - every chunk is at least its 6-byte header long and lies inside its parent and
//   the file; a body too short for a chunk header where one must start is refused;
// - every count fits the bytes left in its chunk (count x record size);
// - face vertex indices are below the object's vertex count, group face numbers below
//   its face count;
// - a texture map name may not be absolute or contain a ".." component, so a model
//   only names files under its own directory.
// Handled without refusing:
// - mapping coordinates whose count differs from the vertex count are cut to the
//   vertex count or padded with (0, 0);
// - names without a NUL in their first 80 bytes keep 79 bytes; the rest of the name
//   up to its NUL (or the end of the chunk) is skipped;
// - colour floats outside 0..1 are clamped to 0..255;
// - several 0x3D3D blocks are all read, their materials and objects appended in file
//   order; a group names a material of its own or an earlier block;
// - a second 0x4100 in an object replaces the first mesh whole.
// Nesting is bounded by construction: only the fixed chunk path of the format is
// entered (at most five levels); any other chunk is skipped by its length, never
// walked into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

class VKModel3DS;

// Fills model's materials (hasTexture false, mapName and colour set), objects and
// counts from bytes. On failure returns false, sets error and leaves model unchanged.
bool ParseModel3DS(const std::vector<uint8_t>& bytes, VKModel3DS& model,
                   std::string& error);

// A path containing a double quote becomes its first token split at double quotes:
// "\"a.3ds\"" gives "a.3ds", "a\"b" gives "a".
std::string StripModelPathQuotes(const std::string& path);

// The path up to and including its last '/' or '\', or empty without a separator.
std::string ModelDirectory(const std::string& path);

}  // namespace driftmark
