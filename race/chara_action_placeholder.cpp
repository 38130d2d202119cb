// PLACEHOLDER for the special rival actions: goes when the real code lands.
#include "race/chara_action.h"

void StepCharaAction() {}
