// Dialogs drawn with Dear ImGui (SDL2 input back end, own SDL_Renderer drawing).
#include "platform/dialog/dialog.h"

#include "platform/dialog/dialog_renderer.h"
#include "platform/dialog/imgui_versions.h"
#include "platform/platform_internal.h"
#include "platform/events.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace driftmark {

namespace {

// The window size, control rectangles and centring all go through these two factors, so they have
// to change together. A 50 x 14 unit button is drawn 100 x 28 pixels.
constexpr float kPixelsPerUnitX = 2.0f;
constexpr float kPixelsPerUnitY = 2.0f;
constexpr float kFontPixels = 13.0f;
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Frames drawn after an event, so hover and press highlights settle.
constexpr int kFramesAfterEvent = 3;

// One control's template entry plus the state that changes while the dialog lives. One struct
// serves every kind: checked matters to radio buttons and check boxes, position to progress bars,
// picture to picture controls. The text pointer is copied, not the characters, so the template's
// strings must outlive the dialog.
struct ControlState {
    DialogControl control;
    bool checked = false;
    int position = 0;
    // Owned here: destroyed when a new picture replaces it and when the dialog is destroyed.
    SDL_Texture* picture = nullptr;
};

}  // namespace

// The drawing side of a dialog window. renderer and imgui stay null for a dialog created without a
// screen window, so code that uses them tests them first.
struct DialogView {
    PlatformWindow* owner = nullptr;
    DialogTemplate layout{};
    std::vector<ControlState> controls;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* imgui = nullptr;
    // Countdown of frames still to draw. Paint takes one off per frame and does nothing at zero,
    // so an idle dialog costs no drawing.
    int framesToDraw = 0;
};

namespace {

// Every dialog between PlatformCreateDialog and PlatformDestroyDialog, including those without a
// screen window. Event routing and painting walk this list.
std::vector<DialogView*> dialogs;

// Rejecting negative ids keeps the -1 of unaddressed controls from matching the first of them.
// With duplicate ids the first control wins. The returned pointer stays good for the dialog's
// life, because the vector does not grow after creation.
ControlState* FindControl(PlatformWindow* dialog, int id) {
    if (!dialog || !dialog->dialog || id < 0) return nullptr;
    for (ControlState& state : dialog->dialog->controls)
        if (state.control.id == id) return &state;
    return nullptr;
}

// Sets the count instead of adding to it, so a burst of ten events still leaves three frames to
// draw, not thirty.
void Redraw(DialogView* view) { view->framesToDraw = kFramesAfterEvent; }

// Auto radio buttons: selecting one clears every other radio button of the dialog
// (the dialogs here have a single group).
void SelectRadio(DialogView* view, int id) {
    for (ControlState& state : view->controls)
        if (state.control.kind == ControlKind::RadioButton) state.checked = state.control.id == id;
}

ImVec2 Pixels(float xUnits, float yUnits) {
    return ImVec2(xUnits * kPixelsPerUnitX, yUnits * kPixelsPerUnitY);
}

// Places the cursor so a widget of one frame's height sits centred in the control.
void PlaceCentred(const DialogControl& c) {
    // With 13 px text and 2 px of frame padding above and below, a frame is 17 px high. A 12 unit
    // control is 24 px, so the widget starts (24 - 17) / 2 = 3.5 px down. An 8 unit control gives
    // -0.5, which the clamp turns into 0 so the widget never starts above its control.
    float top = (c.height * kPixelsPerUnitY - ImGui::GetFrameHeight()) * 0.5f;
    ImGui::SetCursorPos(ImVec2(c.x * kPixelsPerUnitX, c.y * kPixelsPerUnitY + std::max(top, 0.0f)));
}

// Draws straight into the window's draw list, which takes screen coordinates, hence the window
// position added to each point. No widget is submitted, so the box takes no clicks from the
// controls inside it.
void DrawGroupBox(const DialogControl& c) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 base = ImGui::GetWindowPos();
    ImVec2 min = Pixels(static_cast<float>(c.x), static_cast<float>(c.y));
    ImVec2 max = Pixels(static_cast<float>(c.x + c.width), static_cast<float>(c.y + c.height));
    // Half the font height, 6.5 px, puts the top edge through the middle of the caption.
    float lineY = min.y + kFontPixels * 0.5f;
    draw->AddRect(ImVec2(base.x + min.x, base.y + lineY), ImVec2(base.x + max.x, base.y + max.y),
                  ImGui::GetColorU32(ImGuiCol_Border));
    ImVec2 textPos(base.x + min.x + 6.0f, base.y + min.y);
    ImVec2 textSize = ImGui::CalcTextSize(c.text);
    // Paints background over the border behind the caption, with 2 px to spare on each side. It
    // must come after the border and before the text, since the list draws in order.
    draw->AddRectFilled(ImVec2(textPos.x - 2.0f, textPos.y),
                        ImVec2(textPos.x + textSize.x + 2.0f, textPos.y + textSize.y),
                        ImGui::GetColorU32(ImGuiCol_WindowBg));
    draw->AddText(textPos, ImGui::GetColorU32(ImGuiCol_Text), c.text);
}

void DrawControl(DialogView* view, ControlState& state) {
    const DialogControl& c = state.control;
    ImVec2 size = Pixels(static_cast<float>(c.width), static_cast<float>(c.height));
    // Begin and end must pair up within the frame, so the cases below leave by break and not by
    // return.
    if (c.disabled) ImGui::BeginDisabled();
    switch (c.kind) {
        case ControlKind::PushButton:
            ImGui::SetCursorPos(Pixels(static_cast<float>(c.x), static_cast<float>(c.y)));
            if (ImGui::Button(c.text, size)) PlatformPostMessage(view->owner, MessageType::Command, c.id);
            break;
        case ControlKind::RadioButton:
            PlaceCentred(c);
            // ImGui only reports the click here; SelectRadio changes the state. The check box
            // below differs: ImGui flips its flag through the pointer.
            if (ImGui::RadioButton(c.text, state.checked)) SelectRadio(view, c.id);
            break;
        case ControlKind::CheckBox:
            PlaceCentred(c);
            ImGui::Checkbox(c.text, &state.checked);
            break;
        case ControlKind::GroupBox:
            DrawGroupBox(c);
            break;
        case ControlKind::StaticText:
            PlaceCentred(c);
            ImGui::TextUnformatted(c.text);
            break;
        case ControlKind::Picture:
            // Stays empty until PlatformSetDialogPicture has made a texture.
            if (state.picture) {
                ImGui::SetCursorPos(Pixels(static_cast<float>(c.x), static_cast<float>(c.y)));
                ImGui::Image(ImGuiTextureId(state.picture), size);
            }
            break;
        case ControlKind::ProgressBar:
            ImGui::SetCursorPos(Pixels(static_cast<float>(c.x), static_cast<float>(c.y)));
            ImGui::ProgressBar(static_cast<float>(state.position) / 100.0f, size, "");
            break;
    }
    if (c.disabled) ImGui::EndDisabled();
}

void Paint(DialogView* view) {
    // This returns before the countdown, so a hidden dialog keeps its pending frames and draws
    // them once it is visible.
    if (!view->renderer || !view->owner->visible || view->framesToDraw <= 0) return;
    --view->framesToDraw;
    // ImGui works on one global current context and each dialog has its own, so it is selected
    // before any other ImGui call.
    ImGui::SetCurrentContext(view->imgui);
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The ImGui window covers the whole dialog window, so control positions count from its top
    // left corner.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(view->layout.title, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    for (size_t i = 0; i < view->controls.size(); ++i) {
        // ImGui derives widget identity from the label. The index keeps two controls with the same
        // text apart, and also works for controls sharing the id -1.
        ImGui::PushID(static_cast<int>(i));
        DrawControl(view, view->controls[i]);
        ImGui::PopID();
    }
    ImGui::End();
    ImGui::Render();
    SDL_SetRenderDrawColor(view->renderer, 240, 240, 240, 255);
    SDL_RenderClear(view->renderer);
    DialogRendererDraw(view->renderer, ImGui::GetDrawData());
    // Where the picture reaches the screen through a GL context of SDL's (Wayland), the
    // context current before (the main window's, while loading) is current again after.
    SDL_Window* currentWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext currentContext = SDL_GL_GetCurrentContext();
    {
        // The braces end this object's life right after the present, before the GL context is
        // given back.
        DisplayCall call("presenting the dialog");
        AwaitDisplayAnswer(view->owner->window);
        SDL_RenderPresent(view->renderer);
    }
    // Nothing is restored if no context was current before, or if presenting left it alone.
    if (currentContext && SDL_GL_GetCurrentContext() != currentContext)
        SDL_GL_MakeCurrent(currentWindow, currentContext);
}

// Each SDL event type keeps its window id in a different union member, so the type must be checked
// before reading. SDL window ids start at 1, which leaves 0 free to mean that the event belongs to
// no window.
Uint32 WindowIdOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        case SDL_WINDOWEVENT: return event.window.windowID;
        default: return 0;
    }
}

// Writes to the current context's style, so the dialog's context must be current.
void StyleDialog() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 1.0f;   // the thin border of a caption-less popup
    style.WindowPadding = ImVec2(0, 0);
    style.FrameRounding = 0.0f;
    style.FrameBorderSize = 1.0f;
    style.FramePadding = ImVec2(3, 2);
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.94f, 0.94f, 0.94f, 1.0f);
    // ImGui fills progress bars with the histogram colour.
    style.Colors[ImGuiCol_PlotHistogram] = ImVec4(0.26f, 0.59f, 0.98f, 1.0f);
}

// On failure this leaves whatever it has already made in window and view; PlatformCreateDialog
// then has PlatformDestroyDialog free it.
bool OpenScreenWindow(DialogView* view, PlatformWindow* window) {
    int width = static_cast<int>(view->layout.width * kPixelsPerUnitX);
    int height = static_cast<int>(view->layout.height * kPixelsPerUnitY);
    BeginDisplayCall("creating the dialog's window");
    window->window = SDL_CreateWindow(view->layout.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    EndDisplayCall();
    if (!window->window) {
        std::fprintf(stderr, "driftmark: no window for the dialog: %s (%s)\n", SDL_GetError(),
                     DisplayDescription().c_str());
        return false;
    }
    // Software drawing keeps the dialog away from OpenGL: the main window's context
    // stays current while loading stages run between dialog repaints. Under X11 SDL
    // would still present the software picture through a GL context of its own, made
    // current at every repaint, unless framebuffer acceleration is off. SDL's Wayland
    // driver has no other way to show a software picture: there it stays on, and each
    // repaint gives the previous context back (Paint).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, OnWaylandDriver() ? "1" : "0");
    view->renderer = SDL_CreateRenderer(window->window, -1, SDL_RENDERER_SOFTWARE);
    if (!view->renderer) return false;
    view->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(view->imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Without these nulls ImGui would use its default file names and write its settings to the
    // working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Opened once just to see whether it exists: ImGui asserts on a font file it cannot load,
    // while a missing font here falls back to the built-in one.
    SDL_RWops* font = SDL_RWFromFile(kFontFile, "rb");
    if (font) {
        SDL_RWclose(font);
        io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
    } else {
        io.Fonts->AddFontDefault();
    }
    StyleDialog();
    ImGuiSdlInit(window->window, view->renderer);
    // Comes last because it uploads the font atlas, so the font must already have been added.
    return DialogRendererInit(view->renderer);
}

}  // namespace

// Returns true when the event was for a dialog's window, whether or not a control reacted to it.
bool DialogHandleEvent(const SDL_Event& event) {
    Uint32 id = WindowIdOf(event);
    if (id == 0) return false;
    for (DialogView* view : dialogs) {
        PlatformWindow* owner = view->owner;
        // A dialog without a screen window can receive no events.
        if (!owner->window || SDL_GetWindowID(owner->window) != id) continue;
        ImGui::SetCurrentContext(view->imgui);
        ImGui_ImplSDL2_ProcessEvent(&event);
        Redraw(view);
        if (event.type == SDL_KEYDOWN) {
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
                PlatformPostMessage(owner, MessageType::Command, view->layout.defaultButton);
            else if (key == SDLK_ESCAPE)
                PlatformPostMessage(owner, MessageType::Command, view->layout.cancelButton);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // Only posts the request; the dialog exists until PlatformDestroyDialog is called.
            PlatformPostMessage(owner, MessageType::Close);
        }
        return true;
    }
    return false;
}

void PaintDialogs() {
    for (DialogView* view : dialogs) Paint(view);
}

PlatformWindow* PlatformCreateDialog(const DialogTemplate& dialogTemplate, bool onScreen) {
    auto* window = new PlatformWindow;
    auto* view = new DialogView;
    view->owner = window;
    view->layout = dialogTemplate;
    for (int i = 0; i < dialogTemplate.controlCount; ++i)
        view->controls.push_back(ControlState{dialogTemplate.controls[i]});
    window->dialog = view;
    // Listed and registered before the screen window is opened, so a failure below can be undone
    // by the ordinary destroy function.
    dialogs.push_back(view);
    RegisterWindow(window);
    if (onScreen && !OpenScreenWindow(view, window)) {
        PlatformDestroyDialog(window);
        return nullptr;
    }
    Redraw(view);
    return window;
}

// Tears down in reverse order of dependence: ImGui's back ends while their context is current,
// then the context, textures, renderer and window. Parts that were never created are skipped.
void PlatformDestroyDialog(PlatformWindow* dialog) {
    if (!dialog || !dialog->dialog) return;
    DialogView* view = dialog->dialog;
    if (view->imgui) {
        ImGui::SetCurrentContext(view->imgui);
        DialogRendererShutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(view->imgui);
    }
    // Must precede the renderer, because SDL frees a renderer's textures along with it and these
    // pointers would then dangle.
    for (ControlState& state : view->controls)
        if (state.picture) SDL_DestroyTexture(state.picture);
    if (view->renderer) SDL_DestroyRenderer(view->renderer);
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), view), dialogs.end());
    UnregisterWindow(dialog);
    if (dialog->window) SDL_DestroyWindow(dialog->window);
    delete view;
    delete dialog;
}

// Does nothing for a dialog without a renderer. The old texture goes first, so if the new one
// cannot be created the control turns blank.
void PlatformSetDialogPicture(PlatformWindow* dialog, int controlId, int width, int height,
                              const uint8_t* rgb) {
    ControlState* state = FindControl(dialog, controlId);
    if (!state || !dialog->dialog->renderer || width <= 0 || height <= 0 || !rgb) return;
    if (state->picture) SDL_DestroyTexture(state->picture);
    state->picture = SDL_CreateTexture(dialog->dialog->renderer, SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
    // Rows are tightly packed at three bytes a pixel: a 320 pixel wide picture has 960 bytes per
    // row.
    if (state->picture) SDL_UpdateTexture(state->picture, nullptr, rgb, width * 3);
    Redraw(dialog->dialog);
}

void PlatformCheckRadioButton(PlatformWindow* dialog, int first, int last, int checkedId) {
    if (!dialog || !dialog->dialog) return;
    // With ids 10 to 12 and checkedId 11, only 11 ends up checked. A checkedId outside the range
    // clears them all.
    for (ControlState& state : dialog->dialog->controls)
        if (state.control.id >= first && state.control.id <= last)
            state.checked = state.control.id == checkedId;
    Redraw(dialog->dialog);
}

// Changes this one control only; unlike SelectRadio it does not clear other radio buttons.
void PlatformSetButtonChecked(PlatformWindow* dialog, int controlId, bool checked) {
    if (ControlState* state = FindControl(dialog, controlId)) {
        state->checked = checked;
        Redraw(dialog->dialog);
    }
}

bool PlatformIsButtonChecked(const PlatformWindow* dialog, int controlId) {
    // The const_cast only lets the lookup be shared; nothing is written. An unknown id reads as
    // unchecked.
    ControlState* state = FindControl(const_cast<PlatformWindow*>(dialog), controlId);
    return state && state->checked;
}

void PlatformSetProgressPosition(PlatformWindow* dialog, int controlId, int position) {
    if (ControlState* state = FindControl(dialog, controlId)) {
        // Keeps the fraction handed to ImGui within 0 to 1: a position of 130 is stored as 100.
        state->position = std::clamp(position, 0, 100);
        Redraw(dialog->dialog);
    }
}

int PlatformProgressPosition(const PlatformWindow* dialog, int controlId) {
    ControlState* state = FindControl(const_cast<PlatformWindow*>(dialog), controlId);
    // An unknown id gives 0, the same as an empty bar.
    return state ? state->position : 0;
}

// Follows the same paths as a real click in DrawControl, but needs no screen window, since the
// state lives in the controls. Disabled controls ignore it.
void PlatformClickDialogControl(PlatformWindow* dialog, int controlId) {
    ControlState* state = FindControl(dialog, controlId);
    if (!state || state->control.disabled) return;
    switch (state->control.kind) {
        case ControlKind::PushButton: PlatformPostMessage(dialog, MessageType::Command, controlId); break;
        case ControlKind::RadioButton: SelectRadio(dialog->dialog, controlId); break;
        case ControlKind::CheckBox: state->checked = !state->checked; break;
        default: break;
    }
    Redraw(dialog->dialog);
}

}  // namespace driftmark
