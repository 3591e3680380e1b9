#pragma once
#include "novalue.h"
