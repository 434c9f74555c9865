// What makes a module the Tolvenar Compressor: its product constants and its
// factory, built and entered in the module's registry when the module loads.
// Compiled straight into every deliverable of the compressor (and its test
// programs), never through a static library, whose unreferenced objects the
// linker drops.
#include "compressor/CompProduct.h"
#include "compressor/rovane.h"
#include "core/IFxFactory.h"
#include "core/IFxMaker.h"

const IFxProductInfo& ThisProduct() {
    static const IFxProductInfo info = {comp_product::kEffectName, comp_product::kProductCode,
                                        comp_product::kCategoryWord, maker::kName,
                                        maker::kCode,              maker::kVersion,
                                        maker::kChannelConfig,     maker::kWebAddress,
                                        maker::kEmailAddress};
    return info;
}

IFX_REGISTER_FACTORY(rovane, comp_product::kProductCode, comp_product::kEffectName, maker::kRegistryKey,
                     maker::kRegistryValueName, comp_product::kLayoutFile)
