#pragma once

// The point-file formats are read by the readers of text/ until they live
// beside the writers here; one enum serves both.
#include "text/point_files.h"
