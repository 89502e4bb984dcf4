// The one instance of each global record of the shell.
#include "core/app_state.h"

StartupOptions startupOptions;
RunOptions runOptions;
AppState appState;
