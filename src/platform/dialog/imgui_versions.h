// The few places where the Dear ImGui releases the dialog is built against differ,
// from 1.86 (Debian 12) to 1.92, chosen at compile time from ImGui's own version
// number: the SDL2 back end's header and set-up call, how an SDL texture is named to
// ImGui, and how the font atlas's texture is handed over. Everything else the dialog
// uses reads alike in all of them.
#pragma once

#include <SDL.h>
#include <imgui.h>

// 1.89.3 renamed the SDL2 back end's files (imgui_impl_sdl.h to imgui_impl_sdl2.h).
#if IMGUI_VERSION_NUM >= 18930
#include <backends/imgui_impl_sdl2.h>
#else
#include <backends/imgui_impl_sdl.h>
#endif

#include <cstdint>
#include <type_traits>

namespace driftmark {

// The SDL2 back end for a window drawn by an SDL_Renderer; 1.87 added the renderer
// (the back end then reads the output size from it).
inline bool ImGuiSdlInit(SDL_Window* window, SDL_Renderer* renderer) {
#if IMGUI_VERSION_NUM >= 18700
    return ImGui_ImplSDL2_InitForSDLRenderer(window, renderer);
#else
    (void)renderer;
    return ImGui_ImplSDL2_InitForSDLRenderer(window);
#endif
}

// ImTextureID was a pointer and is a 64-bit integer since 1.91.4: an SDL texture is
// carried in either.
template <typename Id = ImTextureID>
Id ImGuiTextureId(SDL_Texture* texture) {
    if constexpr (std::is_pointer_v<Id>)
        return static_cast<Id>(texture);
    else
        return static_cast<Id>(reinterpret_cast<std::uintptr_t>(texture));
}

template <typename Id = ImTextureID>
SDL_Texture* SdlTextureOf(Id id) {
    if constexpr (std::is_pointer_v<Id>)
        return static_cast<SDL_Texture*>(id);
    else
        return reinterpret_cast<SDL_Texture*>(static_cast<std::uintptr_t>(id));
}

// The font atlas's texture: a field of its own until 1.92 made it a texture
// reference (TexRef) that the atlas may also own.
inline void SetFontTexture(ImFontAtlas* atlas, SDL_Texture* texture) {
    atlas->SetTexID(ImGuiTextureId(texture));
}

inline SDL_Texture* FontTexture(const ImFontAtlas* atlas) {
#if IMGUI_VERSION_NUM >= 19200
    return SdlTextureOf(atlas->TexRef.GetTexID());
#else
    return SdlTextureOf(atlas->TexID);
#endif
}

}  // namespace driftmark
