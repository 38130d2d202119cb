// Vectors and 4x4 matrices (row vectors, left-handed, y up).
#pragma once
