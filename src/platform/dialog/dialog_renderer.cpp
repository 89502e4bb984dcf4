// ImGui triangles onto an SDL_Renderer with SDL_RenderGeometryRaw.
#include "platform/dialog/dialog_renderer.h"

#include "platform/dialog/imgui_versions.h"

#include <SDL.h>
#include <imgui.h>

#include <cstddef>

namespace driftmark {

// Turns ImGui's draw data into SDL_Renderer calls, with the font atlas as a texture.
// DialogRendererInit must run once the fonts are added and before the first draw, and
// DialogRendererShutdown while both the ImGui context and the renderer still exist. The texture is
// kept in the atlas of the current context, so each dialog has its own.
bool DialogRendererInit(SDL_Renderer* renderer) {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas if needed; the pixels stay the atlas's property and are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // ABGR8888 on a little-endian machine is R, G, B, A in memory, as ImGui packs it.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return false;
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SetFontTexture(io.Fonts, texture);
    return true;
}

void DialogRendererShutdown() {
    ImGuiIO& io = ImGui::GetIO();
    // The texture is null when its creation failed. Clearing it afterwards prevents a second
    // destroy.
    if (SDL_Texture* texture = FontTexture(io.Fonts)) SDL_DestroyTexture(texture);
    SetFontTexture(io.Fonts, nullptr);
}

void DialogRendererDraw(SDL_Renderer* renderer, ImDrawData* drawData) {
    const ImVec2 origin = drawData->DisplayPos;
    for (int list = 0; list < drawData->CmdListsCount; ++list) {
        const ImDrawList* cmdList = drawData->CmdLists[list];
        const ImDrawVert* vertices = cmdList->VtxBuffer.Data;
        const ImDrawIdx* indices = cmdList->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : cmdList->CmdBuffer) {
            if (cmd.UserCallback) {
                cmd.UserCallback(cmdList, &cmd);
                continue;
            }
            // ClipRect holds left, top, right and bottom: with origin 0, (10, 20, 110, 70) becomes
            // x 10, y 20, width 100, height 50.
            SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - origin.x),
                          static_cast<int>(cmd.ClipRect.y - origin.y),
                          static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                          static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(renderer, &clip);
            // The command's indices count from VtxOffset, so the vertex count passed below shrinks
            // with it: 1000 vertices at offset 400 leave 600.
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            const int stride = static_cast<int>(sizeof(ImDrawVert));
            SDL_RenderGeometryRaw(
                renderer, SdlTextureOf(cmd.GetTexID()),
                reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, pos)), stride,
                reinterpret_cast<const SDL_Color*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, col)), stride,
                reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, uv)), stride,
                cmdList->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
        }
    }
    // Lifts the last command's clip so it does not cut off later drawing.
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace driftmark
