// Stand-in for the device property keys header. quillfen defines the keys it reads itself,
// so nothing beyond the property key type (in windows.h) is needed here.
#pragma once

#include <windows.h>
