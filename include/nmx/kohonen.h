// NMX_kohonen: the self-organising feature map and its XML files.
#pragma once

#include "nmx/kohonen/kohonen.h"
