#pragma once

// The start-up code names the tool here; features use the public face.
#include "posts/public/KRPostJumpTool.h"
