// NMX_matrix: the matrix components.
#pragma once

#include "nmx/matrix/errors.h"
#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix_files.h"
#include "nmx/matrix/matrix.h"
#include "nmx/matrix/matrix_base.h"
