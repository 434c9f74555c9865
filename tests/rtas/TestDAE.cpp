// A stand-in of the host's DAE.DLL for the glue's tests: the one function
// the glue looks up there, reporting a maximum quantum of 256 frames.
#include <cstdint>

extern "C" __declspec(dllexport) int32_t __stdcall TestMaximumQuantum() { return 256; }
