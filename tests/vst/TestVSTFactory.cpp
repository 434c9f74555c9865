// The test product's factory, registered at module load like a product's.
#include "core/IFxFactory.h"
#include "tests/vst/TestVSTProduct.h"

IFX_REGISTER_FACTORY(TestVSTProduct, FourCC("tvts"), "Tolvenar Test", "Software\\Brenvolta\\Tolvenar", "InstallDir",
                     "")
