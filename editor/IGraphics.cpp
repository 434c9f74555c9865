// PLACEHOLDER: replaced by the full drawing surface.
#include "editor/IGraphics.h"

void IGraphics::DeliverParamValue(int32_t, bool, double) {}
void IGraphics::DeliverRawParamValue(int32_t, double) {}
