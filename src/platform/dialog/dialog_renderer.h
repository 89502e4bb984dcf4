// Draws Dear ImGui's output on an SDL_Renderer. The packaged ImGui library ships no
// back end for SDL_Renderer, and this one is short: triangles, clip rectangles and
// one font texture.
#pragma once

struct SDL_Renderer;
struct ImDrawData;

namespace driftmark {

// Uploads the current ImGui context's font atlas; false when the texture fails.
bool DialogRendererInit(SDL_Renderer* renderer);
// Frees the current context's font texture.
void DialogRendererShutdown();
void DialogRendererDraw(SDL_Renderer* renderer, ImDrawData* drawData);

}  // namespace driftmark
