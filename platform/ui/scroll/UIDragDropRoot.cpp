/*
 * Defines the shared root transform, null until a root is enabled.
 */
#include "platform/ui/scroll/UIDragDropRoot.h"

namespace eng {

Ref<Transform> UIDragDropRoot::root;

}  // namespace eng
