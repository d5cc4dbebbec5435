// Anchors the model library; the error type itself is header-only.
#include "model/RuntimeError.h"
