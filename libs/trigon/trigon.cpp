#include "trigon.h"
