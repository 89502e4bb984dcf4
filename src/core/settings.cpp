// The one instance of the run's settings.
#include "core/settings.h"

namespace driftmark {

namespace {

Settings settings;

}  // namespace

const Settings& CurrentSettings() { return settings; }

void FreezeSettings(const Settings& frozen) { settings = frozen; }

}  // namespace driftmark
