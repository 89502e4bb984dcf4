// Frame clock: performance counter or fixed step.
#include "shell/frame_clock.h"

#include "platform/system.h"
#include "shell/app_state.h"

void StartFrameClock() {
    appState.counterFrequency = PlatformPerformanceFrequency();
    appState.startCounter = PlatformPerformanceCounter();
    appState.frameCounter = appState.startCounter;
    appState.frameNumber = -1;
    appState.frameTime = 0.0f;
}

void AdvanceFrameClock() {
    ++appState.frameNumber;
    if (runOptions.fixedFps > 0) {
        // Computed from the frame number, never accumulated: no drift over a long run.
        appState.frameTime = static_cast<float>(static_cast<double>(appState.frameNumber) /
                                                runOptions.fixedFps);
        return;
    }
    appState.frameCounter = PlatformPerformanceCounter();
    appState.frameTime = static_cast<float>(
        static_cast<double>(appState.frameCounter - appState.startCounter) /
        static_cast<double>(appState.counterFrequency));
}
