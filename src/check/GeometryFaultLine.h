#pragma once
// The tools' English words for a fault of the geometry file's walk, made
// from the same facts as the loader's Czech text (GeometryFaultText), so
// `korvel-scene info`, `check` and the program name the same field.

#include <string>

#include "load/GeometryFile.h"

std::string DescribeGeometryFault(const GeometryFileFault& fault);
