// The one instance of the shell's record.
#include "core/app_state.h"

namespace driftmark {

AppState appState;

}  // namespace driftmark
