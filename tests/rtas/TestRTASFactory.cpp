// The test product's factory, registered at module load like a product's.
#include "core/IFxFactory.h"
#include "tests/rtas/TestRTASProduct.h"

IFX_REGISTER_FACTORY(TestRTASProduct, FourCC("tvts"), "Tolvenar Test", "Software\\Brenvolta\\Tolvenar", "InstallDir",
                     nullptr)
