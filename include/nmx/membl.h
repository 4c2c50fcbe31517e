// NMX_membl: the memory-based (nearest-neighbour) learner and its model files.
#pragma once

#include "nmx/membl/mem_learner.h"
