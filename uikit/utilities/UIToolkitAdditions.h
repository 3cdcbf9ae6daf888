#pragma once
// Puts the game's additions into the UI toolkit: the labels' language hooks (fonts, Persian
// shaping, ByLanguage alignment) and the game's panel spring for every spring start. The
// toolkit's hooks are plain statics of the platform, so this is called once at start-up,
// before the first scene is built; calling it again changes nothing.
class UIToolkitAdditions {
 public:
  static void Install();
};
