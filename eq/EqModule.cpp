// What makes a module the Tolvenar EQ: its product constants and its factory,
// built and entered in the module's registry when the module loads. Compiled
// straight into every deliverable of the equaliser (and its test programs),
// never through a static library, whose unreferenced objects the linker drops.
#include "core/IFxFactory.h"
#include "core/IFxMaker.h"
#include "eq/EqProduct.h"
#include "eq/rovaneEQ.h"

const IFxProductInfo& ThisProduct() {
    static const IFxProductInfo info = {eq_product::kEffectName, eq_product::kProductCode,
                                        eq_product::kCategoryWord, maker::kName,
                                        maker::kCode,            maker::kVersion,
                                        maker::kChannelConfig,   maker::kWebAddress,
                                        maker::kEmailAddress};
    return info;
}

IFX_REGISTER_FACTORY(rovaneEQ, eq_product::kProductCode, eq_product::kEffectName, maker::kRegistryKey,
                     maker::kRegistryValueName, eq_product::kLayoutFile)
