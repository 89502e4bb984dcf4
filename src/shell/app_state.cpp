// The one instance of each global record of the shell.
#include "shell/app_state.h"

StartupOptions startupOptions;
RunOptions runOptions;
AppState appState;
