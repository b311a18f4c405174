#pragma once

// The posts folder includes its model from here; other features use the public face.
#include "posts/public/Post.h"
