// Dialogs: a borderless window, centred on the screen, laid out from a template in
// dialog units, with push buttons, radio buttons, check boxes, a group box, static
// text, a picture and a progress bar. Drawn with Dear ImGui on an SDL_Renderer.
//
// One dialog unit is 2 pixels across and 2 pixels down (the template's 8 pt font is
// drawn in DejaVu Sans at 13 px). The controls keep their own state, as desktop
// dialog controls do: the owner reads and sets it through the functions below, and a
// push button posts a Command message with its id when clicked. Enter clicks the
// default button, Escape the cancel button.
#pragma once

#include <cstdint>

namespace driftmark {

struct PlatformWindow;

enum class ControlKind { PushButton, RadioButton, CheckBox, GroupBox, StaticText, Picture, ProgressBar };

struct DialogControl {
    int id;              // -1 for controls nobody addresses
    ControlKind kind;
    const char* text;
    int x, y, width, height;   // dialog units
    bool disabled;
};

struct DialogTemplate {
    const char* title;
    int width, height;   // dialog units
    const DialogControl* controls;
    int controlCount;
    int defaultButton;   // Enter
    int cancelButton;    // Escape
};

// Creates a dialog from the template. With onScreen false (no display wanted) the
// dialog keeps its controls but has no window. Null when the screen window fails.
PlatformWindow* PlatformCreateDialog(const DialogTemplate& dialogTemplate, bool onScreen);
void PlatformDestroyDialog(PlatformWindow* dialog);

// Sets the picture of a picture control: width x height RGB pixels, top row first.
void PlatformSetDialogPicture(PlatformWindow* dialog, int controlId, int width, int height,
                              const uint8_t* rgb);

// Selects the radio button checkedId among the ids first..last and clears the others.
void PlatformCheckRadioButton(PlatformWindow* dialog, int first, int last, int checkedId);
void PlatformSetButtonChecked(PlatformWindow* dialog, int controlId, bool checked);
bool PlatformIsButtonChecked(const PlatformWindow* dialog, int controlId);

// Progress bar position (range 0..100; values outside are clamped).
void PlatformSetProgressPosition(PlatformWindow* dialog, int controlId, int position);
int PlatformProgressPosition(const PlatformWindow* dialog, int controlId);

// Acts as a click of the viewer on a control: toggles a check box, selects a radio
// button, or posts the Command of a push button.
void PlatformClickDialogControl(PlatformWindow* dialog, int controlId);

}  // namespace driftmark
