// The whole window layer.
#pragma once
#include "dialog.h"
#include "frame.h"
#include "gdi.h"
#include "modal.h"
#include "resource.h"
#include "window.h"
#include "wintypes.h"
