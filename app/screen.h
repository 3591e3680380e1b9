// The size of the screen the program runs on, in pixels.
#pragma once
#include "wintypes.h"

TSize ScreenSize();
