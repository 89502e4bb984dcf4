// The show in use: one pointer, set by the entry point (tests set their own).
#include "timeline/show.h"

namespace driftmark {

namespace {

const Show kNoShow;
const Show* current = &kNoShow;

}  // namespace

void UseShow(const Show& show) {
    current = &show;
}

const Show& CurrentShow() {
    return *current;
}

const SceneKind* SceneKindOf(int type) {
    if (type < 1 || type > current->scenes.count) return nullptr;
    return &current->scenes[type - 1];
}

}  // namespace driftmark
