/*
 * Asks the system for the primary screen's size at each call.
 */
#include "screen.h"

#include "window.h"

TSize ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
