/*
 * Gives storage to the static root, one reference for the whole program.
 */
#include "platform/ui/UIDragDropRoot.h"

namespace eng {

Ref<Transform> UIDragDropRoot::root;

}  // namespace eng
