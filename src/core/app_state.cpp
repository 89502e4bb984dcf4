// The one instance of each global record of the shell.
#include "core/app_state.h"

namespace driftmark {

StartupOptions startupOptions;
RunOptions runOptions;
AppState appState;

}  // namespace driftmark
