#include "angle.h"
